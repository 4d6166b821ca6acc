/*
 * Turns the command line into a table of options and their values, checked against the caller's
 * rules. ParseArguments walks the words once from left to right, and an option takes its value
 * word along, so the next turn expects an option again. The lookups read the map it fills: Value
 * goes through Values, and Count is the number of strings stored, which is why even a flag stores
 * an empty one. A refused word raises EArgumentError, and nothing read before it is returned.
 */
#include "cli/Arguments.h"

#include <algorithm>

#include "platform/text/MessageText.h"

namespace jarheat::cli {
namespace {

using jarheat::text::QuoteInput;

const TOptionRule* Find(std::span<const TOptionRule> rules, std::string_view name) {
  const auto it = std::find_if(rules.begin(), rules.end(),
                               [name](const TOptionRule& rule) { return rule.Name == name; });
  return it == rules.end() ? nullptr : &*it;
}

// A word after an option with an optional value is taken as that value
// unless it looks like an option itself; "-1" or "-.5" is a number.
bool CanBeOptionalValue(std::string_view word) {
  // An empty word counts as a value. A lone "-" does not, and ParseArguments then refuses it on
  // its next turn.
  if (word.empty() || word[0] != '-') {
    return true;
  }
  return word.size() > 1 &&
         ((word[1] >= '0' && word[1] <= '9') || word[1] == '.' || word[1] == ',');
}

}  // namespace

std::size_t TArguments::Count(std::string_view name) const {
  const auto it = Given_.find(name);
  return it == Given_.end() ? 0 : it->second.size();
}

const std::vector<std::string>& TArguments::Values(std::string_view name) const {
  // Static, because the reference returned for an absent option must outlive the call.
  static const std::vector<std::string> kNone;
  const auto it = Given_.find(name);
  return it == Given_.end() ? kNone : it->second;
}

std::string TArguments::Value(std::string_view name, std::string_view otherwise) const {
  const std::vector<std::string>& values = Values(name);
  // An option given without a value has stored "", so it yields that and not `otherwise`.
  return values.empty() ? std::string(otherwise) : values.front();
}

TArguments ParseArguments(int argc, const char* const* argv, std::span<const TOptionRule> rules,
                          std::span<const std::string_view> stopAt) {
  TArguments arguments;
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    if (word.size() < 2 || word[0] != '-' || word == "--") {
      throw EArgumentError("unexpected argument " + QuoteInput(word) +
                           " (every value belongs to an option)");
    }
    // Only a long option is split, at its first "=": "--temp=a=b" gives the name "--temp" and the
    // value "a=b". Otherwise npos makes substr keep the whole word as the name.
    const std::size_t equals = word.rfind("--", 0) == 0 ? word.find('=') : std::string_view::npos;
    const std::string_view name = word.substr(0, equals);
    const TOptionRule* rule = Find(rules, name);
    if (rule == nullptr) {
      throw EArgumentError("unknown option " + QuoteInput(name));
    }
    std::string value;
    if (equals != std::string_view::npos) {
      if (rule->Kind == TArgKind::Flag) {
        throw EArgumentError(std::string(rule->Name) + " takes no value, found " +
                             QuoteInput(word.substr(equals + 1)));
      }
      value = std::string(word.substr(equals + 1));
    } else if (rule->Kind == TArgKind::Value) {
      // A long option after it means the value was left out; any other
      // word is the value, "-5" included.
      if (i + 1 >= argc || std::string_view(argv[i + 1]).rfind("--", 0) == 0) {
        throw EArgumentError(std::string(rule->Name) + " needs a value");
      }
      value = argv[++i];
    } else if (rule->Kind == TArgKind::OptionalValue) {
      if (i + 1 < argc && CanBeOptionalValue(argv[i + 1])) {
        value = argv[++i];
      } else {
        arguments.Bare_.push_back(rule->Name);
      }
    }
    std::vector<std::string>& values = arguments.Given_[rule->Name];
    // Each occurrence stores one string, so a list with entries means the option was seen before.
    if (!values.empty() && !rule->Repeatable) {
      throw EArgumentError(std::string(rule->Name) + " is given more than once");
    }
    if (values.empty()) {
      arguments.Order_.push_back(rule->Name);
    }
    values.push_back(std::move(value));
    // Tested after the option is stored, so the caller still finds it with Has.
    if (std::find(stopAt.begin(), stopAt.end(), rule->Name) != stopAt.end()) {
      break;
    }
  }
  return arguments;
}

}  // namespace jarheat::cli
