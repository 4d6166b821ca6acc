#pragma once

// The rules of one jar, shared by the reader (values from TOML) and the
// writer (a profile from the program). Each check gives "KEY: what is
// wrong" or nothing.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "jars/OwnJars.h"

namespace jarheat::jars::detail {

inline constexpr std::string_view kJarKey = "jar";
inline constexpr std::string_view kNameKey = "name";
inline constexpr std::string_view kTime100Key = "time100";
inline constexpr std::string_view kHeatSpeedKey = "heat_speed";
inline constexpr std::string_view kCoolSpeedKey = "cool_speed";

// A value of the wrong kind gets the same message as one out of range:
// both say what the key must hold.
std::string NameRule();
std::string Time100Rule();
std::string SpeedRule(std::string_view key);

std::optional<std::string> NameProblem(std::string_view name);
std::optional<std::string> Time100Problem(std::int64_t minutes);
std::optional<std::string> SpeedProblem(std::string_view key, double speed);

// The form in which names are compared: two names that look the same (NFC,
// zero-width characters left out) are one name.
std::string NameKey(std::string_view name);

// A name held by a built-in jar; a name held by the own jar `other` whose
// [[jar]] stands on `line`.
std::optional<std::string> BuiltInNameProblem(std::string_view name);
std::string DuplicateNameProblem(std::string_view name, std::string_view other, std::size_t line);

// "FILE:LINE: " and "FILE: ", the prefixes of every message.
std::string At(std::string_view fileName, std::size_t line);
std::string At(std::string_view fileName);

}  // namespace jarheat::jars::detail
