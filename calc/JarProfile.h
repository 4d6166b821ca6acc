#pragma once

// A jar profile of either kind: the linear profile of the catalogue (how
// fast the contents pass 100 °C, rise and fall) or a conduction jar (the
// contents' body and the autoclave program it is processed with). The two
// are calculated by different models and give different figures, so every
// user of a profile says which kinds it takes.

#include <string>
#include <variant>

#include "calc/ACalc.h"
#include "calc/Conduction.h"

namespace ACalc {

using TJarProfile = std::variant<TModel, TConductionProfile>;

inline const std::string& JarName(const TJarProfile& jar) noexcept {
  return std::visit([](const auto& profile) -> const std::string& { return profile.Name; }, jar);
}

inline const TModel* LinearProfile(const TJarProfile& jar) noexcept {
  return std::get_if<TModel>(&jar);
}

inline const TConductionProfile* ConductionProfile(const TJarProfile& jar) noexcept {
  return std::get_if<TConductionProfile>(&jar);
}

}  // namespace ACalc
