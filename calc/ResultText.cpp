/*
 * Turns the figures of a finished calculation into display strings and picks the colour band of an
 * efficiency, with no state kept between calls and the decimal symbol passed in by the caller.
 */
#include "calc/ResultText.h"

#include "platform/text/NumberText.h"

namespace ACalc {

TBand EfficiencyBand(double efficiency) noexcept {
  // The test uses the unrounded figure, so 1.499 is Red although its text with two decimals reads
  // 1.50. NaN fails each comparison and so reaches the last return.
  if (efficiency >= 0.0 && efficiency < 1.5) {
    return TBand::Red;
  }
  if (efficiency >= 1.5 && efficiency < 2.0) {
    return TBand::Orange;
  }
  return TBand::Green;
}

std::string_view BandName(TBand band) noexcept {
  switch (band) {
    case TBand::Red:
      return "red";
    case TBand::Orange:
      return "orange";
    case TBand::Green:
      break;
  }
  return "green";
}

TResultTexts ResultTexts(const TCalcResult& result, std::string_view decimalSymbol) {
  using jarheat::text::FormatFixed;
  using jarheat::text::FormatInt;
  return TResultTexts{
      FormatFixed(result.Efficiency, 2, decimalSymbol),
      FormatInt(result.TimeOver100) + " мин.",
      FormatFixed(result.MaxTemp, 1, decimalSymbol) + " °C",
      FormatInt(result.KeepSpent) + " мин.",
  };
}

std::string FValueName(const TLethality& lethality, std::string_view decimalSymbol) {
  using jarheat::text::FormatGeneral;
  // Exact equality is enough here, since a default TLethality holds these very constants; a Tref
  // of 121.11 already gives plain F.
  const bool f0 = lethality.Tref == kF0Tref && lethality.Z == kF0Z;
  return std::string(f0 ? "F0" : "F") + " (" + FormatGeneral(lethality.Tref, 15, decimalSymbol) +
         " °C, z " + FormatGeneral(lethality.Z, 15, decimalSymbol) + " °C)";
}

std::string FValueText(double fValue, const TLethality& lethality, std::string_view decimalSymbol) {
  return FValueName(lethality, decimalSymbol) + ": " +
         jarheat::text::FormatFixed(fValue, 2, decimalSymbol) + " мин.";
}

}  // namespace ACalc
