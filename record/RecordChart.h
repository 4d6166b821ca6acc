#pragma once

// The record's chart: each jar's temperature (heating and then cooling as
// one curve), the autoclave's program where the record has one, and thin
// lines at 100 °C, where lethality starts to count,
// and at the holding temperature. The window draws it, and the page.

#include "cli/Record.h"

#include <QColor>
#include <QString>

#include <cstddef>

namespace jarheat::chart {
class TChart;
}

namespace jarheat::record {

// The colour of the i-th jar's curve: distinct from each other, from the
// grey lines and readable on white.
QColor JarColour(std::size_t index);

// The jar's curve: its heating points, then its cooling points.
cli::TRecordCurve JarCurve(const cli::TRecordJar& jar);

// Temperature on `curve` at `minute` (linear between points); nothing
// before its first point or after its last.
std::optional<double> TemperatureAt(const cli::TRecordCurve& curve, double minute);
// The F-value the jar has gathered by `minute`.
double FValueBy(const cli::TRecordJar& jar, double minute, const ACalc::TLethality& lethality);

// Replaces every series of `chart` with the record's curves and lines, and
// gives it its settings (legend under the plot). The jars' curves are
// `jarPen` pixels wide, the lines one.
void FillChart(chart::TChart& chart, const cli::TRecord& record, int jarPen = 3);

// Titles of the autoclave's program and the two lines, as the legend shows
// them.
QString AutoclaveTitle();
QString BoilingLineTitle();
QString HoldingLineTitle(std::int32_t temp);

}  // namespace jarheat::record
