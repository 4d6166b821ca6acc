#pragma once

// The four result texts of a calculation and the band its efficiency falls
// in, shared by every front end.

#include <string>
#include <string_view>

#include "calc/ACalc.h"
#include "calc/FValue.h"

namespace ACalc {

// The efficiency band, chosen from the unrounded efficiency e:
// Red for 0 <= e < 1.5, Orange for 1.5 <= e < 2, Green for everything else
// (e >= 2, negative values and NaN).
enum class TBand { Red, Orange, Green };

TBand EfficiencyBand(double efficiency) noexcept;

// "red", "orange" or "green".
std::string_view BandName(TBand band) noexcept;

// The four results as every front end shows them.
struct TResultTexts {
  std::string Efficiency;   // with two decimals
  std::string TimeOver100;  // the minutes above 100 °C and " мин."
  std::string MaxTemp;      // the highest temperature with one decimal and " °C"
  std::string KeepSpent;    // the minutes at the holding temperature and " мин."
};

TResultTexts ResultTexts(const TCalcResult& result, std::string_view decimalSymbol);

// "F0 (121,1 °C, z 10 °C)" or "F (115 °C, z 8,5 °C)": what an F-value
// figure is, as FValueText names it.
std::string FValueName(const TLethality& lethality, std::string_view decimalSymbol);

// The F-value line: "F0 (121,1 °C, z 10 °C): 2,80 мин." for the reference
// temperature and z of F0, "F (115 °C, z 8,5 °C): 2,80 мин." for any
// other; the reference and z in the general form, the F-value with two
// decimals.
std::string FValueText(double fValue, const TLethality& lethality, std::string_view decimalSymbol);

}  // namespace ACalc
