#pragma once

// The user's own jar profiles: a TOML file of [[jar]] tables beside the
// built-in catalogue, read with strict rules (a typo must never quietly
// give another jar), found in the user's configuration folder, and grown by
// appending one profile at a time without disturbing what the user wrote.
//
//   [[jar]]
//   name = "Банка 0,5 л на пару, мой автоклав"
//   time100 = 21
//   heat_speed = 0.5
//   cool_speed = 0.2
//
//   [[jar]]
//   name = "Тушёнка, банка 0,5 л"
//   model = "conduction"         # "linear" (the default: the four keys above) or this
//   radius = 40                  # mm, inside the jar
//   height = 110                 # mm, height of the contents
//   diffusivity = 0.15           # mm²/s
//   start_temp = 20              # °C, jar and autoclave when the heater goes on
//   come_up = 20                 # minutes for the autoclave to reach the holding temperature
//   autoclave_cool_speed = 2.6667  # °C per minute, the autoclave after switch-off
//   cooling_medium = 40          # °C, where the autoclave's cooling stops
//
// Every problem is reported as "FILE:LINE: KEY: what is wrong", FILE being
// the path exactly as the caller gave it. A file with any problem gives no
// jars at all.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "calc/ACalc.h"
#include "calc/JarProfile.h"

namespace jarheat::jars {

// Bounds that keep any file, however made, from exhausting memory or time.
// No canner comes near them.
inline constexpr std::size_t kMaxFileBytes = 1024 * 1024;
inline constexpr std::size_t kMaxJars = 1000;
// Keys, arrays and tables nested deeper than this are refused before the
// TOML parser sees them (a jar file needs three levels).
inline constexpr std::size_t kMaxNesting = 64;

// The rules of one jar.
inline constexpr std::size_t kMaxNameLength = 200;  // code points
using ACalc::kMaxTime100;                           // minutes (a day)
inline constexpr double kMaxSpeed = 20.0;           // °C per minute
// The ranges of a conduction jar's keys.
inline constexpr double kMinRadius = 5.0, kMaxRadius = 200.0;         // mm
inline constexpr double kMinHeight = 5.0, kMaxHeight = 400.0;         // mm
inline constexpr double kMinDiffusivity = 0.01, kMaxDiffusivity = 1;  // mm²/s
inline constexpr double kMaxStartTemp = 99.0;                         // °C, from 0
inline constexpr double kMaxComeUp = 600.0;                           // minutes, from 0

// How many problems one error carries; the rest are counted in a last line.
inline constexpr std::size_t kMaxReportedProblems = 20;

// One jar of the file, of either kind.
struct TOwnJar {
  ACalc::TJarProfile Profile;
  std::size_t Line = 0;  // line of its [[jar]] header, from 1

  const std::string& Name() const noexcept { return ACalc::JarName(Profile); }
};

// The jars of one file, in file order. Their catalogue index is
// ACalc::kModelCount plus their position here.
struct TJarList {
  std::string Path;  // the file as the caller named it; empty when none was read
  std::vector<TOwnJar> Jars;
  // Why the default file was not read although it may be there (a folder
  // on the way to it cannot be searched), as one line for the user; empty
  // otherwise.
  std::string Warning;
};

// A file that cannot be read, breaks a rule, or cannot be written. Each
// problem is one line; what() is all of them joined by "\n", ready for a
// terminal or a warning dialog. Of more than kMaxReportedProblems + 1
// problems only the first kMaxReportedProblems are kept, followed by
// "FILE: N more problems".
class EJarFileError : public std::runtime_error {
 public:
  EJarFileError(std::string_view fileName, const std::vector<std::string>& problems);
  const std::vector<std::string>& Problems() const noexcept { return Problems_; }

 private:
  std::vector<std::string> Problems_;
};

// Reads the jars of a file's content; `fileName` is only used in messages.
// Any bytes are accepted as input: the result either holds jars that obey
// every rule or EJarFileError is raised. A UTF-8 byte order mark at the
// start is allowed (editors on Windows write one). A content of more than
// kMaxFileBytes bytes is refused unread.
TJarList ParseJarText(std::string_view content, std::string_view fileName);

// Reads the file at `path` (UTF-8). A missing file is an error here.
TJarList ReadJarFile(std::string_view path);

// The problems a profile has by the rules of a jar, each as "KEY: what is
// wrong" in key order (name, time100, heat_speed, cool_speed; for a
// conduction jar name, radius, height, diffusivity, start_temp, come_up,
// autoclave_cool_speed, cooling_medium). Names are checked against the
// built-in catalogue and `taken`, the file's jars.
std::vector<std::string> ProfileProblems(const ACalc::TJarProfile& jar,
                                         const std::vector<TOwnJar>& taken);

// What the own-jar file's place depends on, passed in so that tests never
// see the real environment. An unset variable is nothing; a set but empty
// one is "".
struct TJarEnvironment {
  std::optional<std::string> XdgConfigHome;
  std::optional<std::string> Home;
  std::optional<std::string> AppData;  // Windows

  static TJarEnvironment FromProcess();
};

// The default place on systems with the XDG rules:
// $XDG_CONFIG_HOME/jarheat/jars.toml, or $HOME/.config/jarheat/jars.toml
// when the variable is unset, empty or not an absolute path. Nothing when
// HOME is unset, empty or relative as well.
std::optional<std::string> XdgJarFilePath(const TJarEnvironment& environment);

// The default place on Windows: %APPDATA%\jarheat\jars.toml; nothing when
// APPDATA is unset or empty.
std::optional<std::string> WindowsJarFilePath(const TJarEnvironment& environment);

// The default place on this system (one of the two above).
std::optional<std::string> DefaultJarFilePath(const TJarEnvironment& environment);

// Why this system's default place can be missing, for a message: "neither
// XDG_CONFIG_HOME nor HOME is an absolute path", on Windows "APPDATA is not
// set".
std::string_view NoDefaultPlaceReason();

// The file the own jars are read from and appended to: `explicitPath` when
// given (a --jars option), else the default place. An empty `explicitPath`
// raises EJarFileError "--jars: the file name is empty".
std::optional<std::string> JarFilePath(std::optional<std::string_view> explicitPath,
                                       const TJarEnvironment& environment);

// The own jars of this run. An explicit file must exist; the default file
// is read only when it exists, and no file gives an empty list (Path "").
// A default place that cannot be examined because a folder on the way may
// not be searched is no file either, and the list's Warning says so.
// An empty `explicitPath` is refused as JarFilePath refuses it.
TJarList LoadOwnJars(std::optional<std::string_view> explicitPath,
                     const TJarEnvironment& environment);

// `content` (a file that obeys every rule) followed by `jar` as a new
// [[jar]] table: every byte of `content` kept, a line break added when it
// ends without one, a blank line before the table, the file's own line
// break style (CR LF when its first line ends so), the name as an escaped
// TOML string and the numbers in the shortest form that reads back to the
// same double. A conduction jar is written with its model key after the
// name, then its keys in the order of the example above.
std::string WithJarAppended(std::string_view content, const ACalc::TJarProfile& jar);

// Adds `jar` to the file at `path` (UTF-8), creating the file and its
// folders when missing, and returns the new jar's position among the
// file's jars. The existing file must obey every rule, the profile too
// (its name free among the built-in and the file's jars), and the result
// must stay within kMaxJars and kMaxFileBytes; otherwise EJarFileError is
// raised and nothing is written. The file is replaced in one step, so a
// failed write leaves the old file whole.
std::size_t AppendJar(std::string_view path, const ACalc::TJarProfile& jar);

}  // namespace jarheat::jars
