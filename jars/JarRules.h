#pragma once

// The rules of one jar, shared by the reader (values from TOML) and the
// writer (a profile from the program). Each check gives "KEY: what is
// wrong" or nothing.

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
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
inline constexpr std::string_view kModelKey = "model";
inline constexpr std::string_view kLinearModel = "linear";
inline constexpr std::string_view kConductionModel = "conduction";

// The numbers of a conduction jar, in file order, with their ranges: from
// Min (or above it, when AboveMin) to Max.
struct TNumberKey {
  std::string_view Key;
  double Min;
  double Max;
  bool AboveMin;
};
inline constexpr std::string_view kRadiusKey = "radius";
inline constexpr std::string_view kHeightKey = "height";
inline constexpr std::string_view kDiffusivityKey = "diffusivity";
inline constexpr std::string_view kStartTempKey = "start_temp";
inline constexpr std::string_view kComeUpKey = "come_up";
inline constexpr std::string_view kAutoclaveCoolSpeedKey = "autoclave_cool_speed";
inline constexpr std::string_view kCoolingMediumKey = "cooling_medium";
inline constexpr TNumberKey kConductionKeys[] = {
    {kRadiusKey, kMinRadius, kMaxRadius, false},
    {kHeightKey, kMinHeight, kMaxHeight, false},
    {kDiffusivityKey, kMinDiffusivity, kMaxDiffusivity, false},
    {kStartTempKey, 0.0, kMaxStartTemp, false},
    {kComeUpKey, 0.0, kMaxComeUp, false},
    {kAutoclaveCoolSpeedKey, 0.0, kMaxSpeed, true},
    {kCoolingMediumKey, 0.0, kMaxStartTemp, false},
};
inline constexpr std::size_t kConductionKeyCount = std::size(kConductionKeys);

// The values of kConductionKeys in their order, and back.
std::array<double, kConductionKeyCount> ConductionValues(const ACalc::TConductionProfile& jar);
void SetConductionValue(ACalc::TConductionProfile& jar, std::size_t key, double value);

// A value of the wrong kind gets the same message as one out of range:
// both say what the key must hold.
std::string NameRule();
std::string Time100Rule();
std::string SpeedRule(std::string_view key);
std::string ModelRule();
std::string NumberRule(const TNumberKey& key);

std::optional<std::string> NameProblem(std::string_view name);
std::optional<std::string> Time100Problem(std::int64_t minutes);
std::optional<std::string> SpeedProblem(std::string_view key, double speed);
std::optional<std::string> NumberProblem(const TNumberKey& key, double value);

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
