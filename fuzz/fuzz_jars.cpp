// The own-jar reader on any bytes: it either gives jars that obey every
// rule or an EJarFileError whose every line names the file (and a line of
// it that exists); nothing else may come out, and no input may crash it.
// A file it accepts must still be read the same, with the new jar last,
// after a profile is appended to it: appending must never break a file
// the reader took. Names it accepts hold no control of the text's
// direction, no two of them look the same (NFC, zero-width characters left
// out), and a jar appended under a look-alike of a name it holds is
// refused.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "jars/OwnJars.h"
#include "platform/text/Unicode.h"
#include "platform/text/Utf8.h"

namespace {

using TModel = ACalc::TModel;
using jarheat::jars::EJarFileError;
using jarheat::jars::ParseJarText;
using jarheat::jars::TJarList;
using jarheat::jars::TOwnJar;

constexpr std::string_view kFileName = "jars.toml";

bool SameJar(const ACalc::TJarProfile& a, const ACalc::TJarProfile& b) {
  if (a.index() != b.index()) {
    return false;
  }
  if (const TModel* x = ACalc::LinearProfile(a)) {
    const TModel& y = *ACalc::LinearProfile(b);
    return x->Name == y.Name && x->Time100 == y.Time100 && x->HeatSpeed == y.HeatSpeed &&
           x->CoolSpeed == y.CoolSpeed;
  }
  const ACalc::TConductionProfile& x = *ACalc::ConductionProfile(a);
  const ACalc::TConductionProfile& y = *ACalc::ConductionProfile(b);
  return x.Name == y.Name && x.Body.Radius == y.Body.Radius && x.Body.Height == y.Body.Height &&
         x.Body.Diffusivity == y.Body.Diffusivity && x.Program.StartTemp == y.Program.StartTemp &&
         x.Program.ComeUp == y.Program.ComeUp && x.Program.CoolSpeed == y.Program.CoolSpeed &&
         x.Program.CoolingMedium == y.Program.CoolingMedium;
}

// "jars.toml:LINE: ..." with LINE from 1 to `lines`, or "jars.toml: ...".
bool NamesTheFile(std::string_view problem, std::size_t lines) {
  if (!problem.starts_with(kFileName) || problem.size() < kFileName.size() + 2) {
    return false;
  }
  problem.remove_prefix(kFileName.size());
  if (problem.starts_with(": ")) {
    return true;
  }
  if (problem[0] != ':') {
    return false;
  }
  problem.remove_prefix(1);
  std::size_t line = 0;
  std::size_t digits = 0;
  while (digits < problem.size() && problem[digits] >= '0' && problem[digits] <= '9') {
    if (digits == 9) {
      return false;
    }
    line = line * 10 + static_cast<std::size_t>(problem[digits] - '0');
    ++digits;
  }
  problem.remove_prefix(digits);
  return digits > 0 && line >= 1 && line <= lines && problem.starts_with(": ");
}

// Every jar obeys the rules, its name free of the built-in ones and of the
// jars before it, and its [[jar]] on a line of the file.
bool ObeysTheRules(const TJarList& list, std::size_t lines) {
  std::vector<TOwnJar> before;
  for (const TOwnJar& jar : list.Jars) {
    if (jar.Line < 1 || jar.Line > lines ||
        !jarheat::jars::ProfileProblems(jar.Profile, before).empty()) {
      return false;
    }
    before.push_back(jar);
  }
  return list.Path == kFileName;
}

// Whether a well-formed UTF-8 text holds U+061C, U+200E, U+200F, U+202A
// to U+202E or U+2066 to U+2069, found by their bytes.
bool HasDirectionControl(std::string_view name) {
  for (const std::string_view control :
       {"\xD8\x9C", "\xE2\x80\x8E", "\xE2\x80\x8F", "\xE2\x80\xAA", "\xE2\x80\xAB", "\xE2\x80\xAC",
        "\xE2\x80\xAD", "\xE2\x80\xAE", "\xE2\x81\xA6", "\xE2\x81\xA7", "\xE2\x81\xA8",
        "\xE2\x81\xA9"}) {
    if (name.find(control) != std::string_view::npos) {
      return true;
    }
  }
  return false;
}

// Names free of direction controls, with keys that are their own keys and
// differ from each other.
bool NamesAreDistinct(const TJarList& list) {
  std::set<std::string> keys;
  for (const TOwnJar& jar : list.Jars) {
    if (HasDirectionControl(jar.Name())) {
      return false;
    }
    const std::string key = jarheat::text::NameComparisonKey(jar.Name());
    if (jarheat::text::NameComparisonKey(key) != key ||
        !jarheat::text::Utf8CodePoints(key).has_value() || !keys.insert(key).second) {
      return false;
    }
  }
  return true;
}

// `name` with a zero-width space after its first character.
std::string LookAlike(const std::string& name) {
  const std::size_t first = std::max<std::size_t>(jarheat::text::Utf8SequenceLength(name), 1);
  return name.substr(0, first) + "\xE2\x80\x8B" + name.substr(first);
}

// A name that no jar of the list holds.
std::string FreeName(const TJarList& list) {
  std::string name = "Банка \"новая\" \\ 1";
  for (bool taken = true; taken;) {
    taken = false;
    for (const TOwnJar& jar : list.Jars) {
      if (jar.Name() == name) {
        name += '+';
        taken = true;
      }
    }
  }
  return name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  std::size_t lines = 1;
  for (const char c : content) {
    lines += c == '\n' ? 1 : 0;
  }

  TJarList list;
  try {
    list = ParseJarText(content, kFileName);
  } catch (const EJarFileError& error) {
    if (error.Problems().empty()) {
      std::abort();
    }
    for (const std::string& problem : error.Problems()) {
      if (!NamesTheFile(problem, lines)) {
        std::abort();
      }
    }
    return 0;
  } catch (...) {
    std::abort();  // anything but EJarFileError escaped
  }
  if (!ObeysTheRules(list, lines) || !NamesAreDistinct(list)) {
    std::abort();
  }
  // The input's bytes as a name: normalising any text must neither crash
  // nor give what is not UTF-8.
  if (jarheat::text::Utf8CodePoints(content) &&
      !jarheat::text::Utf8CodePoints(jarheat::text::NameComparisonKey(content))) {
    std::abort();
  }
  if (!list.Jars.empty() && list.Jars.size() < jarheat::jars::kMaxJars) {
    // The first jar again under a look-alike name.
    ACalc::TJarProfile twin = list.Jars.front().Profile;
    const std::string twinName = LookAlike(ACalc::JarName(twin));
    std::visit([&twinName](auto& profile) { profile.Name = twinName; }, twin);
    const std::string doubled = jarheat::jars::WithJarAppended(content, twin);
    if (doubled.size() <= jarheat::jars::kMaxFileBytes &&
        jarheat::text::Utf8CodePoints(twinName).value_or(0) <= jarheat::jars::kMaxNameLength) {
      bool refused = false;
      try {
        ParseJarText(doubled, kFileName);
      } catch (const EJarFileError&) {
        refused = true;
      }
      if (!refused) {
        std::abort();
      }
    }
  }

  if (list.Jars.size() >= jarheat::jars::kMaxJars) {
    return 0;
  }
  // Either kind of jar, at the edges of its rules.
  ACalc::TJarProfile added = TModel{FreeName(list), jarheat::jars::kMaxTime100, 5e-324, 20.0};
  if (size % 2 == 1) {
    added = ACalc::TConductionProfile{
        FreeName(list),
        {jarheat::jars::kMaxRadius, jarheat::jars::kMinHeight, jarheat::jars::kMinDiffusivity},
        {jarheat::jars::kMaxStartTemp, 0.1, 5e-324, 0.0}};
  }
  const std::string grown = jarheat::jars::WithJarAppended(content, added);
  if (!grown.starts_with(content)) {
    std::abort();  // a byte of the user's file was lost
  }
  if (grown.size() > jarheat::jars::kMaxFileBytes) {
    return 0;
  }
  try {
    const TJarList again = ParseJarText(grown, kFileName);
    if (again.Jars.size() != list.Jars.size() + 1 || !SameJar(again.Jars.back().Profile, added)) {
      std::abort();
    }
    for (std::size_t i = 0; i < list.Jars.size(); ++i) {
      if (!SameJar(again.Jars[i].Profile, list.Jars[i].Profile) ||
          again.Jars[i].Line != list.Jars[i].Line) {
        std::abort();
      }
    }
  } catch (...) {
    std::abort();  // the appended file was refused
  }
  return 0;
}
