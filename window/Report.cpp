/*
 * Turns finished figures into the Russian sentences used for tooltips, for a screen reader and for
 * the copied report. Nothing is calculated and no state is kept: callers pass the values with the
 * decimal symbol to print. The report is put together from texts formatted beforehand, so it takes
 * no symbol of its own.
 */
#include "window/Report.h"

#include "platform/text/NumberText.h"

#include <string>

namespace Unit1 {
namespace {

QString Fixed2(double value, std::string_view symbol) {
  return QString::fromStdString(jarheat::text::FormatFixed(value, 2, symbol));
}

// Fifteen significant digits leave out the binary tail of a double, so 121.1 reads 121,1.
QString Shortest(double value, std::string_view symbol) {
  return QString::fromStdString(jarheat::text::FormatGeneral(value, 15, symbol));
}

}  // namespace

QString FValueText(const ACalc::TFValue& value, const ACalc::TLethality& lethality,
                   std::string_view decimalSymbol) {
  // Each figure is rounded on its own, so the parts need not add up to the total: 1,03 and 1,76
  // can stand beside 2,80.
  return QStringLiteral("F0 (%1 °C, z %2 °C): %3 мин. — при нагреве %4, при охлаждении %5")
      .arg(Shortest(lethality.Tref, decimalSymbol), Shortest(lethality.Z, decimalSymbol),
           Fixed2(value.Total, decimalSymbol), Fixed2(value.Heating, decimalSymbol),
           Fixed2(value.Cooling, decimalSymbol));
}

QString FValueExplanation(std::string_view decimalSymbol) {
  return QStringLiteral(
             "F0 — число минут при %1 °C, губящих микробов столько же, сколько весь нагрев "
             "и остывание банки; оно появится после расчёта.")
      .arg(Shortest(ACalc::kF0Tref, decimalSymbol));
}

QString BandText(ACalc::TBand band, std::string_view decimalSymbol) {
  // The band arrives already chosen; the limits are only worded here. 1.5 is formatted for its
  // decimal symbol, while 2 has none to show.
  const QString low = Shortest(1.5, decimalSymbol);
  switch (band) {
    case ACalc::TBand::Red:
      return QStringLiteral("красная зона: меньше %1").arg(low);
    case ACalc::TBand::Orange:
      return QStringLiteral("оранжевая зона: от %1 до 2").arg(low);
    case ACalc::TBand::Green:
      break;
  }
  return QStringLiteral("зелёная зона: 2 и больше");
}

QString ReportText(const TReport& report) {
  QString text;
  const auto line = [&text](const QString& content) {
    text += content;
    text += u'\n';
  };
  line(QStringLiteral("Прогревник 1.0: расчёт"));
  line(QStringLiteral("Температура выдержки в автоклаве: %1 °C").arg(report.Temperature));
  line(QStringLiteral("Выдержка до отключения нагрева: %1 минут").arg(report.Minutes));
  line(QStringLiteral("Банка: %1").arg(report.Jar));
  line(QString());
  // Both texts go in with one call, so a percent sign and digit inside the first would not be
  // taken for a placeholder.
  line(QStringLiteral("Эффективность стерилизации: %1 (%2)").arg(report.Efficiency, report.Band));
  line(QStringLiteral("Время при Т>100°C в банке: %1").arg(report.TimeOver100));
  line(QStringLiteral("Банка достигла температуры: %1").arg(report.MaxTemp));
  line(QStringLiteral("Банка провела при Т выдержки: %1").arg(report.KeepSpent));
  line(report.FValue);
  if (!report.Measured.isEmpty()) {
    line(report.Measured);
  }
  line(QString());
  line(QStringLiteral("Ход расчёта:"));
  // With an empty trace the heading is the report's last line.
  for (const QString& step : report.Trace) {
    line(step);
  }
  return text;
}

}  // namespace Unit1
