#pragma once

// The four result texts of a calculation and the band its efficiency falls
// in, shared by every front end.

#include <string>
#include <string_view>

#include "calc/ACalc.h"

namespace ACalc {

// The efficiency band, chosen from the unrounded efficiency e:
// Red for 0 <= e < 1.5, Orange for 1.5 <= e < 2, Green for everything else
// (e >= 2, negative values and NaN).
enum class TBand { Red, Orange, Green };

TBand EfficiencyBand(double efficiency) noexcept;

// "red", "orange" or "green".
std::string_view BandName(TBand band) noexcept;

// The texts of Label11 to Label14: the efficiency with two decimals, the
// minutes above 100 °C and " мин.", the highest temperature with one decimal
// and " °C", the minutes at the holding temperature and " мин.".
struct TResultTexts {
  std::string Label11;
  std::string Label12;
  std::string Label13;
  std::string Label14;
};

TResultTexts ResultTexts(const TCalcResult& result, std::string_view decimalSymbol);

}  // namespace ACalc
