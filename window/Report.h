#pragma once

// The texts the window gives beyond its four result labels: the F-value
// line of the result tooltip, what a screen reader says about the
// efficiency's colour, and the plain-text report Ctrl+C copies.

#include "calc/FValue.h"
#include "calc/ResultText.h"

#include <QString>
#include <QStringList>

#include <string_view>

namespace Unit1 {

// "F0 (121,1 °C, z 10 °C): 2,80 мин. — при нагреве 1,03, при охлаждении
// 1,76": the reference temperature and z in their shortest form, the three
// figures with two decimals, all with `decimalSymbol`.
QString FValueText(const ACalc::TFValue& value, const ACalc::TLethality& lethality,
                   std::string_view decimalSymbol);

// What the tooltip says before the first calculation: one sentence on what
// the F-value is.
QString FValueExplanation(std::string_view decimalSymbol);

// The efficiency band in words, for those who cannot see the colour:
// "красная зона: меньше 1,5" and so on.
QString BandText(ACalc::TBand band, std::string_view decimalSymbol);

// One calculation as the report shows it.
struct TReport {
  QString Temperature;  // the temperature text exactly as it was read
  int Minutes = 0;
  QString Jar;
  QString Efficiency, TimeOver100, MaxTemp, KeepSpent;  // Label11 to Label14
  QString Band;                                         // BandText
  QString FValue;                                       // FValueText
  QStringList Trace;
  QString Measured;  // LogSummary of a log shown beside the calculation; empty: none
};

// The report as plain text, lines ended by "\n": the title, the inputs, the
// jar, the four results with their captions, the F-value, the measured run
// when one is shown, then the trace under a heading.
QString ReportText(const TReport& report);

}  // namespace Unit1
