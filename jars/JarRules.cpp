/*
 * Checks one jar profile against the rules for names and numbers and turns each breach into a text
 * of the form "KEY: what is wrong". ProfileProblems is the entry for a whole profile: it settles
 * the name first, then takes the conduction or the linear branch and gathers the number problems
 * in key order. The small checks return nothing when the value is good and otherwise the matching
 * rule text, built from the same constants they compare with. File and line prefixes are added
 * separately through At, and EJarFileError joins finished messages into one capped report.
 */
#include "jars/JarRules.h"

#include <algorithm>
#include <utility>

#include "platform/text/MessageText.h"
#include "platform/text/NumberText.h"
#include "platform/text/Unicode.h"
#include "platform/text/Utf8.h"

namespace jarheat::jars {

namespace detail {
namespace {

using text::FormatGeneral;
using text::FormatInt;
using text::QuoteInput;

// C0, DEL and C1: a name shows in a one-line selector and on terminals,
// where any of them would break the line or drive the terminal. Tab is one
// of them too, as it lines nothing up in a selector. The controls of the
// text's direction as well: a right-to-left override makes a name show in
// another order than it is stored, so that two names could look alike.
bool HasControlCharacter(std::string_view utf8) {
  while (!utf8.empty()) {
    // The name is well-formed UTF-8 by now; a stray byte would count as one.
    const std::size_t length = std::max<std::size_t>(text::Utf8SequenceLength(utf8), 1);
    if (text::IsControlCharacter(utf8.substr(0, length)) ||
        text::IsBidiControlCharacter(utf8.substr(0, length))) {
      return true;
    }
    // Steps by whole sequences, so that a continuation byte is never tested as a character of its
    // own. The minimum length of 1 above guarantees that the loop ends.
    utf8.remove_prefix(length);
  }
  return false;
}

}  // namespace

std::string NameRule() {
  return std::string(kNameKey) + ": must be a non-empty text of at most " +
         FormatInt(static_cast<std::int64_t>(kMaxNameLength)) + " characters";
}

std::string Time100Rule() {
  return std::string(kTime100Key) + ": must be a whole number from 0 to " + FormatInt(kMaxTime100);
}

std::string SpeedRule(std::string_view key) {
  return std::string(key) + ": must be a number above 0 and at most " +
         FormatGeneral(kMaxSpeed, 15, ".");
}

std::string ModelRule() {
  return std::string(kModelKey) + ": must be \"" + std::string(kLinearModel) + "\" or \"" +
         std::string(kConductionModel) + "\"";
}

std::string NumberRule(const TNumberKey& key) {
  // The wording follows AboveMin: autoclave_cool_speed reads "above 0 and at most 20", while
  // radius reads "from 5 to 200" because its lower bound is allowed.
  if (key.AboveMin) {
    return std::string(key.Key) + ": must be a number above " + FormatGeneral(key.Min, 15, ".") +
           " and at most " + FormatGeneral(key.Max, 15, ".");
  }
  return std::string(key.Key) + ": must be a number from " + FormatGeneral(key.Min, 15, ".") +
         " to " + FormatGeneral(key.Max, 15, ".");
}

std::optional<std::string> NumberProblem(const TNumberKey& key, double value) {
  // Written so that NaN fails as well.
  const bool low = key.AboveMin ? value > key.Min : value >= key.Min;
  if (!(low && value <= key.Max)) {
    return NumberRule(key);
  }
  return std::nullopt;
}

std::array<double, kConductionKeyCount> ConductionValues(const ACalc::TConductionProfile& jar) {
  // The order must match kConductionKeys, since callers pair value i with key i. A swap would
  // still compile but check and write numbers under the wrong key.
  return {jar.Body.Radius,          jar.Body.Height,    jar.Body.Diffusivity,
          jar.Program.StartTemp,    jar.Program.ComeUp, jar.Program.CoolSpeed,
          jar.Program.CoolingMedium};
}

void SetConductionValue(ACalc::TConductionProfile& jar, std::size_t key, double value) {
  // Same order as ConductionValues, so index 5 is CoolSpeed in both. The index is not checked
  // here: key must be below kConductionKeyCount.
  double* const fields[] = {&jar.Body.Radius,          &jar.Body.Height,    &jar.Body.Diffusivity,
                            &jar.Program.StartTemp,    &jar.Program.ComeUp, &jar.Program.CoolSpeed,
                            &jar.Program.CoolingMedium};
  *fields[key] = value;
}

std::optional<std::string> NameProblem(std::string_view name) {
  // Counts code points, not bytes: 200 Cyrillic letters take 400 bytes and still fit. Malformed
  // text has no count and is refused first, which HasControlCharacter below relies on.
  const std::optional<std::size_t> length = text::Utf8CodePoints(name);
  if (!length) {
    return std::string(kNameKey) + ": must be well-formed UTF-8 text";
  }
  if (*length == 0 || *length > kMaxNameLength) {
    return NameRule();
  }
  if (HasControlCharacter(name)) {
    return std::string(kNameKey) + ": must not contain control characters";
  }
  return std::nullopt;
}

std::optional<std::string> Time100Problem(std::int64_t minutes) {
  if (minutes < 0 || minutes > kMaxTime100) {
    return Time100Rule();
  }
  return std::nullopt;
}

std::optional<std::string> SpeedProblem(std::string_view key, double speed) {
  // Written so that NaN fails as well.
  if (!(speed > 0.0 && speed <= kMaxSpeed)) {
    return SpeedRule(key);
  }
  return std::nullopt;
}

std::string NameKey(std::string_view name) { return text::NameComparisonKey(name); }

namespace {

// Said when the names are not the same bytes, lest the user look for a
// difference that does not show.
std::string LookAlike(std::string_view name, std::string_view other) {
  // Compares the raw bytes, not the keys. Callers come here only once the keys are known to match,
  // so a difference in bytes is one the user may be unable to see.
  return name == other ? ""
                       : " (the two differ only in characters that do not show or in how the "
                         "same letters are encoded)";
}

}  // namespace

std::optional<std::string> BuiltInNameProblem(std::string_view name) {
  const std::string key = NameKey(name);
  for (std::size_t i = 0; i < ACalc::Catalogue.size(); ++i) {
    // Both sides go through NameKey, so a name that differs from a built-in one only in encoding
    // is still taken. The message gives the catalogue index, counted from 0.
    if (NameKey(ACalc::Catalogue[i].Name) == key) {
      return std::string(kNameKey) + ": " + QuoteInput(name) + " is the name of built-in jar " +
             FormatInt(static_cast<std::int64_t>(i)) + LookAlike(name, ACalc::Catalogue[i].Name);
    }
  }
  return std::nullopt;
}

std::string DuplicateNameProblem(std::string_view name, std::string_view other, std::size_t line) {
  return std::string(kNameKey) + ": " + QuoteInput(name) +
         " is already the name of the jar on line " + FormatInt(static_cast<std::int64_t>(line)) +
         LookAlike(name, other);
}

std::string At(std::string_view fileName, std::size_t line) {
  return std::string(fileName) + ":" + FormatInt(static_cast<std::int64_t>(line)) + ": ";
}

std::string At(std::string_view fileName) { return std::string(fileName) + ": "; }

}  // namespace detail

namespace {

std::vector<std::string> Capped(std::string_view fileName,
                                const std::vector<std::string>& problems) {
  // One problem over the limit is still shown in full, as a summary would take the same single
  // line. With a limit of 20, 21 problems stay as they are, while 22 become 20 plus "2 more
  // problems".
  if (problems.size() <= kMaxReportedProblems + 1) {
    return problems;
  }
  std::vector<std::string> kept(
      problems.begin(), problems.begin() + static_cast<std::ptrdiff_t>(kMaxReportedProblems));
  kept.push_back(
      detail::At(fileName) +
      text::FormatInt(static_cast<std::int64_t>(problems.size() - kMaxReportedProblems)) +
      " more problems");
  return kept;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) {
    if (!out.empty()) {
      out += '\n';
    }
    out += line;
  }
  return out;
}

}  // namespace

// The base class is built before Problems_ exists, so the list is capped once for each. Both get
// the same input, which keeps what() and Problems() in agreement.
EJarFileError::EJarFileError(std::string_view fileName, const std::vector<std::string>& problems)
    : std::runtime_error(Joined(Capped(fileName, problems))),
      Problems_(Capped(fileName, problems)) {}

std::vector<std::string> ProfileProblems(const ACalc::TJarProfile& profile,
                                         const std::vector<TOwnJar>& taken) {
  std::vector<std::string> problems;
  const std::string& name = ACalc::JarName(profile);
  // At most one name problem is reported. The chain also keeps malformed names away from the key
  // comparisons.
  if (auto problem = detail::NameProblem(name)) {
    problems.push_back(std::move(*problem));
  } else if (auto builtIn = detail::BuiltInNameProblem(name)) {
    problems.push_back(std::move(*builtIn));
  } else {
    const std::string key = detail::NameKey(name);
    const auto same = std::find_if(taken.begin(), taken.end(), [&key](const TOwnJar& own) {
      return detail::NameKey(own.Name()) == key;
    });
    // Only the first jar in file order with this key is named, by the line of its header.
    if (same != taken.end()) {
      problems.push_back(detail::DuplicateNameProblem(name, same->Name(), same->Line));
    }
  }
  // A null pointer here means the profile is not a conduction one. The conduction branch returns
  // early, so the linear rules never apply to it.
  if (const ACalc::TConductionProfile* conduction = ACalc::ConductionProfile(profile)) {
    const auto values = detail::ConductionValues(*conduction);
    for (std::size_t i = 0; i < detail::kConductionKeyCount; ++i) {
      if (auto problem = detail::NumberProblem(detail::kConductionKeys[i], values[i])) {
        problems.push_back(std::move(*problem));
      }
    }
    return problems;
  }
  // Dereferenced without a test: a profile that is not conduction must be linear.
  const ACalc::TModel& jar = *ACalc::LinearProfile(profile);
  if (auto problem = detail::Time100Problem(jar.Time100)) {
    problems.push_back(std::move(*problem));
  }
  if (auto problem = detail::SpeedProblem(detail::kHeatSpeedKey, jar.HeatSpeed)) {
    problems.push_back(std::move(*problem));
  }
  if (auto problem = detail::SpeedProblem(detail::kCoolSpeedKey, jar.CoolSpeed)) {
    problems.push_back(std::move(*problem));
  }
  // An empty list means the profile obeys every rule. Number problems are collected even when the
  // name is bad, so the user sees them together.
  return problems;
}

}  // namespace jarheat::jars
