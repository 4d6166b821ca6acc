#pragma once

// The command line's own option reader. Every option is matched whole: a
// word is an option only when it is exactly one of the names (or a name
// followed by "=VALUE"), so a typo can never turn into another option.

#include <algorithm>
#include <cstddef>
#include <map>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace jarheat::cli {

enum class TArgKind {
  Flag,           // no value; "--flag=x" is refused
  Value,          // "--name=VALUE" (the text after "=", empty too) or "--name VALUE"
                  // where VALUE does not begin with "--"
  OptionalValue,  // "--name=VALUE", or "--name" followed by a word that is no option
};

struct TOptionRule {
  std::string_view Name;  // "--temp", or a short form such as "-h"
  TArgKind Kind = TArgKind::Flag;
  bool Repeatable = false;
};

// A bad command line; the message names the option or the word.
class EArgumentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TArguments {
 public:
  // Whether the option appeared, and how often.
  bool Has(std::string_view name) const { return Count(name) > 0; }
  std::size_t Count(std::string_view name) const;
  // The values in the order given; an option without a value gives "".
  const std::vector<std::string>& Values(std::string_view name) const;
  // The one value of an option that is not repeatable; `otherwise` when absent.
  std::string Value(std::string_view name, std::string_view otherwise = {}) const;
  // The names in the order given (each once).
  const std::vector<std::string_view>& Order() const { return Order_; }
  // An option with an optional value that was given without one (not as
  // "--name=", which gives the empty text).
  bool Bare(std::string_view name) const {
    return std::find(Bare_.begin(), Bare_.end(), name) != Bare_.end();
  }

 private:
  friend TArguments ParseArguments(int argc, const char* const* argv,
                                   std::span<const TOptionRule> rules,
                                   std::span<const std::string_view> stopAt);

  // The names point at the rules' names, which must outlive these.
  std::map<std::string_view, std::vector<std::string>, std::less<>> Given_;
  std::vector<std::string_view> Order_;
  std::vector<std::string_view> Bare_;
};

// Reads argv[1..argc-1]. Raises EArgumentError for an unknown word, a
// missing value, a value given to a flag, or an option given twice that is
// not repeatable. When `stopAt` names one of the given options (such as
// "--help"), reading ends as soon as it appears, and what follows it is
// not looked at.
TArguments ParseArguments(int argc, const char* const* argv, std::span<const TOptionRule> rules,
                          std::span<const std::string_view> stopAt);

}  // namespace jarheat::cli
