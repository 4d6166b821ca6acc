/*
 * Turns a record into chart series and answers what a curve shows, or how much lethality it has
 * gathered, at a given minute. FillChart empties the chart, adds measured probes, then jars, then
 * the autoclave and reference lines, and sets up legend and axes last, once the number of series
 * is known. The curve helpers walk the points from the front and rely on minutes that never go
 * backwards.
 */
#include "record/RecordChart.h"

#include "calc/Conduction.h"
#include "calc/FValue.h"
#include "platform/chart/TChart.h"

#include <algorithm>
#include <array>
#include <vector>

namespace jarheat::record {
namespace {

// Each at least 4.5:1 against white.
constexpr std::array<QRgb, 6> kJarColours = {qRgb(190, 0, 0),  qRgb(0, 70, 200),
                                             qRgb(0, 120, 0),  qRgb(140, 0, 170),
                                             qRgb(160, 80, 0), qRgb(0, 110, 120)};

// Returns the curve up to `minute`, ending exactly there: if the minute falls between two points,
// a linear point is added. With (10, 100) and (12, 110), minute 11 adds (11, 105). A minute before
// the first point gives an empty curve, one past the last gives the whole curve with nothing
// extrapolated.
cli::TRecordCurve Until(const cli::TRecordCurve& curve, double minute) {
  cli::TRecordCurve part;
  for (std::size_t i = 0; i < curve.size(); ++i) {
    if (curve[i].first <= minute) {
      part.push_back(curve[i]);
      continue;
    }
    // If the previous point already lies on `minute`, the part ends there and a second point at
    // the same minute is not added.
    if (i > 0 && curve[i - 1].first < minute) {
      const auto& [x0, y0] = curve[i - 1];
      const auto& [x1, y1] = curve[i];
      part.emplace_back(minute, y0 + (y1 - y0) * (minute - x0) / (x1 - x0));
    }
    break;
  }
  return part;
}

}  // namespace

// The index wraps round, so index 6 gets the colour of index 0 again.
QColor JarColour(std::size_t index) { return QColor(kJarColours[index % kJarColours.size()]); }

cli::TRecordCurve JarCurve(const cli::TRecordJar& jar) {
  cli::TRecordCurve curve = jar.Heat;
  curve.insert(curve.end(), jar.Cool.begin(), jar.Cool.end());
  return curve;
}

std::optional<double> TemperatureAt(const cli::TRecordCurve& curve, double minute) {
  // The first segment that contains the minute wins. Where two points share a minute, as heating's
  // end and cooling's start may, the earlier point's temperature is returned.
  for (std::size_t i = 0; i + 1 < curve.size(); ++i) {
    const auto& [x0, y0] = curve[i];
    const auto& [x1, y1] = curve[i + 1];
    if (minute >= x0 && minute <= x1) {
      // Between (0, 20) and (10, 120), minute 5 gives 20 + 100 * 5 / 10 = 70. Two points at one
      // minute would divide by zero, so the later temperature is taken.
      return x1 > x0 ? y0 + (y1 - y0) * (minute - x0) / (x1 - x0) : y1;
    }
  }
  if (curve.size() == 1 && curve.front().first == minute) return curve.front().second;
  return std::nullopt;
}

// Heating and cooling are cut separately; before cooling starts its part is empty.
double FValueBy(const cli::TRecordJar& jar, double minute, const ACalc::TLethality& lethality) {
  const cli::TRecordCurve heat = Until(jar.Heat, minute);
  const cli::TRecordCurve cool = Until(jar.Cool, minute);
  if (jar.Efficiency) {
    return ACalc::FValue(heat, cool, lethality).Total;
  }
  // A conduction jar's every temperature counts, as its run counts them.
  return ACalc::LethalityAlong(heat, lethality) + ACalc::LethalityAlong(cool, lethality);
}

QString BoilingLineTitle() { return QStringLiteral("100 °C"); }

QString AutoclaveTitle() { return QStringLiteral("Автоклав (программа)"); }

QString HoldingLineTitle(std::int32_t temp) {
  return QStringLiteral("Выдержка ") + QString::number(temp) + QStringLiteral(" °C");
}

void FillChart(chart::TChart& chart, const cli::TRecord& record, int jarPen) {
  while (chart.SeriesCount() > 0) chart.RemoveSeries(chart.Series(chart.SeriesCount() - 1));
  // The latest minute of any probe or jar curve; the horizontal lines added below run from 0 to
  // it, so it must be complete before they are drawn.
  double last = 0.0;
  if (record.Log) {
    for (std::size_t i = 0; i < record.Log->Probes.size(); ++i) {
      const cli::TRecordProbe& probe = record.Log->Probes[i];
      std::vector<chart::TChartPoint> points;
      points.reserve(probe.Curve.size());
      for (const auto& [minute, temp] : probe.Curve) {
        points.push_back({minute, temp});
        last = std::max(last, minute);
      }
      chart::TLineSeries& series = chart.AddSeries();
      series.SetTitle(QString::fromStdString(probe.Name));
      series.SetLinePen(JarColour(i), jarPen);
      series.SetXY(std::move(points));
    }
  }
  for (std::size_t i = 0; i < record.Jars.size(); ++i) {
    const cli::TRecordCurve curve = JarCurve(record.Jars[i]);
    std::vector<chart::TChartPoint> points;
    points.reserve(curve.size());
    for (const auto& [minute, temp] : curve) {
      points.push_back({minute, temp});
      last = std::max(last, minute);
    }
    chart::TLineSeries& series = chart.AddSeries();
    series.SetTitle(QString::fromStdString(record.Jars[i].Name));
    series.SetLinePen(JarColour(i), jarPen);
    series.SetXY(std::move(points));
  }
  const auto line = [&chart, last](const QString& title, double temp, Qt::PenStyle style) {
    chart::TLineSeries& series = chart.AddSeries();
    series.SetTitle(title);
    series.SetLinePen(QColor(qRgb(96, 96, 96)), 1, style);
    series.SetXY({{0.0, temp}, {last, temp}});
  };
  if (!record.Autoclave.empty()) {
    std::vector<chart::TChartPoint> program;
    program.reserve(record.Autoclave.size());
    for (const auto& [minute, temp] : record.Autoclave) program.push_back({minute, temp});
    chart::TLineSeries& series = chart.AddSeries();
    series.SetTitle(record.Log ? QStringLiteral("Автоклав") : AutoclaveTitle());
    series.SetLinePen(QColor(qRgb(64, 64, 64)), 1);
    series.SetXY(std::move(program));
  }
  // A calculated record always has a holding temperature; a measured one gets the line only if the
  // log yielded one.
  if (!record.Log || record.Log->HoldingTemp) {
    line(HoldingLineTitle(record.Temp), record.Temp, Qt::DashLine);
  }
  line(BoilingLineTitle(), 100.0, Qt::DotLine);

  using chart::TMarkFormat;
  chart.SetLegendVisible(true);
  // As many side by side as fit; the chart takes fewer where they do not.
  chart.SetLegendColumnCount(static_cast<int>(chart.SeriesCount()));
  chart.SetLegendColumnGap(12);
  chart.SetLegendFrameVisible(false);
  chart.SetLegendBrush(std::nullopt);
  chart.SetAxisNiceSteps(chart::TChart::TAxisKind::Left, true);
  chart.SetAxisMarkFormat(chart::TChart::TAxisKind::Left, TMarkFormat::General(9));
  chart.SetAxisNiceSteps(chart::TChart::TAxisKind::Bottom, true);
  chart.SetAxisMarkFormat(chart::TChart::TAxisKind::Bottom, TMarkFormat::General(9));
  chart.SetDecimalSymbol(record.Symbol);
}

}  // namespace jarheat::record
