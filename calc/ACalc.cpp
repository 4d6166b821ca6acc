#include "calc/ACalc.h"

#include <cmath>
#include <initializer_list>
#include <limits>
#include <utility>

#include "platform/text/DecimalSymbol.h"
#include "platform/text/NumberText.h"
#include "platform/text/Rounding.h"

namespace ACalc {

const std::array<TModel, kModelCount> Catalogue = {{
    {"ТЕОРИЯ - tervalo, 3кВт, на воде, банка 0,5л", 23, 0.256, 0.15},
    {"ТЕОРИЯ - tervalo, 3кВт, на пару, банка 0,5л", 17, 0.65, 0.25},
    {"ТЕОРИЯ - tervalo, 3кВт, на пару, банка 1л", 46, 0.4, 0.25},
    {"ТЕОРИЯ - tervalo, 3кВт, пар/воздух, банка 0,5л", 40, 0.45, 0.25},
}};

namespace {

using jarheat::text::FormatGeneral;
using jarheat::text::FormatInt;
using jarheat::text::RoundHalfEven;

constexpr double kBoilTemp = 100.0;     // start of the ramp, end of cooling
constexpr double kRampShortfall = 2.5;  // the ramp aims this far below the holding temperature
constexpr double kStepWidth = 2.5;      // °C per StepEffect index
constexpr double kKeepWidth = 5.0;      // °C per KeepEffect index
constexpr double kEfficiencyScale = 0.9;
constexpr int kRealDigits = 15;

// Phase names for the messages.
constexpr const char* kRampPhase = "нагрева";
constexpr const char* kKeepPhase = "выдержки";
constexpr const char* kCoolPhase = "охлаждения";

template <std::size_t N>
bool InTable(std::int64_t index, const std::array<double, N>& /*table*/) {
  return index >= 0 && index < static_cast<std::int64_t>(N);
}

[[noreturn]] void RaiseOutOfTable(std::int32_t keepTemp) {
  const std::string temp = FormatInt(keepTemp);
  if (keepTemp < kMinCoveredTemp || keepTemp > kMaxCoveredTemp) {
    throw EOutOfTable(keepTemp, "Температура выдержки " + temp +
                                    " °C вне расчётных таблиц: расчёт возможен для " +
                                    FormatInt(kMinCoveredTemp) + "–" + FormatInt(kMaxCoveredTemp) +
                                    " °C");
  }
  // Only a hand-made jar with extreme speeds gets here.
  throw EOutOfTable(keepTemp, "Расчёт для температуры выдержки " + temp +
                                  " °C выходит за расчётные таблицы: скорость нагрева или "
                                  "охлаждения банки вне допустимых значений");
}

[[noreturn]] void RaiseEndless(const char* phase) {
  throw EInvalidCalc(std::string("Расчёт невозможен: длительность ") + phase +
                     " банки бесконечна или не определена");
}

[[noreturn]] void RaiseTooLong(const char* phase) {
  throw EInvalidCalc(std::string("Расчёт невозможен: фаза ") + phase + " длится больше " +
                     FormatInt(kMaxPhaseMinutes) + " минут");
}

// The number of passes of a phase loop, Round(length): below 1 means none.
// Any longer phase than kMaxPhaseMinutes counts as kMaxPhaseMinutes + 1, so
// that the table checks on the loop's end points can run first and
// RaiseTooLong afterwards.
std::int64_t Passes(double length, const char* phase) {
  if (!std::isfinite(length)) {
    RaiseEndless(phase);
  }
  if (length >= static_cast<double>(kMaxPhaseMinutes + 1)) {
    return kMaxPhaseMinutes + 1;
  }
  return RoundHalfEven(length);  // very negative lengths give a negative count
}

// The StepEffect index of the step `i` of a ramp or cooling at `speed`.
std::int64_t StepIndex(std::int64_t i, double speed) {
  return RoundHalfEven(static_cast<double>(i) * speed / kStepWidth);
}

// Raises unless every step 1..passes of a ramp or cooling at `speed` looks
// up inside StepEffect. The index never decreases (or never increases) with
// the step, so the two end points decide.
void CheckSteps(std::int64_t passes, double speed, const char* phase, std::int32_t keepTemp) {
  if (passes < 1) {
    return;
  }
  if (!InTable(StepIndex(1, speed), StepEffect) || !InTable(StepIndex(passes, speed), StepEffect)) {
    RaiseOutOfTable(keepTemp);
  }
  if (passes > kMaxPhaseMinutes) {
    RaiseTooLong(phase);
  }
}

// A curve point waiting to be published.
struct TPendingPoint {
  bool Cooling = false;
  double X = 0.0;
  double Y = 0.0;
};

double RoundedX(double minute) { return static_cast<double>(RoundHalfEven(minute)); }

// One trace line from its pieces, in a single allocation: the trace of a
// long calculation has hundreds of lines.
std::string Line(std::initializer_list<std::string_view> pieces) {
  std::size_t size = 0;
  for (const std::string_view piece : pieces) {
    size += piece.size();
  }
  std::string line;
  line.reserve(size);
  for (const std::string_view piece : pieces) {
    line += piece;
  }
  return line;
}

}  // namespace

void UseModel(TCalc& calc, const TModel& model) noexcept {
  calc.Time100 = model.Time100;
  calc.HeatSpeed = model.HeatSpeed;
  calc.CoolSpeed = model.CoolSpeed;
}

TCalc CalcFor(const TModel& model, std::int32_t keepTemp, std::int32_t keepTime) noexcept {
  TCalc calc;
  calc.KeepTemp = keepTemp;
  calc.KeepTime = keepTime;
  UseModel(calc, model);
  return calc;
}

namespace {

// The calculation with or without its trace: one body for both, so that the
// figures and points cannot drift apart. Without the trace no text is made at
// all; everything else runs exactly as with it, in the same order.
template <bool Traced>
void Run(const TCalc& calc, TCalcResult& result, TCurveSeries& heatline, TCurveSeries& coolline,
         std::string_view decimalSymbol) {
  const double T = static_cast<double>(calc.KeepTemp);
  const double K = static_cast<double>(calc.KeepTime);
  const double t0 = static_cast<double>(calc.Time100);
  const double h = calc.HeatSpeed;
  const double c = calc.CoolSpeed;
  if (!std::isfinite(h) || !std::isfinite(c)) {
    throw EInvalidCalc(
        "Расчёт невозможен: скорость нагрева и скорость охлаждения банки "
        "должны быть конечными числами");
  }
  [[maybe_unused]] const auto real = [decimalSymbol](double v) {
    return FormatGeneral(v, kRealDigits, decimalSymbol);
  };

  // Everything is computed into locals first; the series and `result` are
  // only touched once nothing can fail any more.
  TCalcResult local;
  local.Efficiency = 0.0;
  local.TimeOver100 = 0;
  local.MaxTemp = kBoilTemp;
  local.KeepSpent = 0;
  [[maybe_unused]] std::vector<std::string>& log = local.Log;
  double S = 0.0;

  std::array<TPendingPoint, 5> points{};
  std::size_t pointCount = 0;
  const auto append = [&points, &pointCount](bool cooling, double x, double y) {
    points[pointCount++] = TPendingPoint{cooling, x, y};
  };

  append(false, RoundedX(t0), kBoilTemp);

  // The ramp ends 2.5 °C below the holding temperature, or earlier when the
  // heater is switched off first; it may be negative.
  double d = (T - (kBoilTemp + kRampShortfall)) / h;
  if ((K - t0) < d) {
    d = K - t0;
  }
  const std::int64_t n = Passes(d, kRampPhase);
  CheckSteps(n, h, kRampPhase, calc.KeepTemp);

  double e = t0 + d;
  const bool holding = !(e >= K);
  const double keepLength = K - e;
  std::int64_t m = 0;
  std::int64_t keepIndex = 0;
  if (holding) {
    m = Passes(keepLength, kKeepPhase);
    // The integer T - 100 is taken in 64 bits: it overflows 32 near INT32_MIN.
    keepIndex = RoundHalfEven(static_cast<double>(static_cast<std::int64_t>(calc.KeepTemp) - 100) /
                              kKeepWidth);
    if (m >= 1 && !InTable(keepIndex, KeepEffect)) {
      RaiseOutOfTable(calc.KeepTemp);
    }
    if (m > kMaxPhaseMinutes) {
      RaiseTooLong(kKeepPhase);
    }
  }

  // The ramp's final temperature, from which cooling starts in both
  // branches; the same expression as the last ramp step's.
  const double tEnd = n >= 1 ? static_cast<double>(n) * h + kBoilTemp : kBoilTemp;
  const double q = (tEnd - kBoilTemp) / c;
  const std::int64_t p = Passes(q, kCoolPhase);
  CheckSteps(p, c, kCoolPhase, calc.KeepTemp);

  // e at the end of holding, as the holding branch computes it below.
  const double eFinal = holding ? (K - e) + e : e;
  const std::int64_t over100 = RoundHalfEven(eFinal + q - t0);
  if (over100 < std::numeric_limits<std::int32_t>::min() ||
      over100 > std::numeric_limits<std::int32_t>::max()) {
    throw EInvalidCalc("Расчёт невозможен: время при Т>100°C вне допустимых пределов");
  }

  // Nothing below can fail except for memory.
  if constexpr (Traced) {
    log.reserve(static_cast<std::size_t>(5 + (n > 0 ? n : 0) + (m > 0 ? m : 0) + (p > 0 ? p : 0)));
    log.push_back(Line({"time needed = ", real(d)}));
  }
  for (std::int64_t i = 1; i <= n; ++i) {
    const std::int64_t k = StepIndex(i, h);
    S = S + StepEffect[static_cast<std::size_t>(k)];
    local.MaxTemp = static_cast<double>(i) * h + kBoilTemp;
    if constexpr (Traced) {
      log.push_back(Line({"heat step = ", FormatInt(k), "; temp = ", real(local.MaxTemp)}));
    }
  }
  if constexpr (Traced) {
    log.push_back(Line({"heat time spent = ", real(e)}));
  }

  if (!holding) {
    append(false, RoundedX(e), tEnd);
    append(true, RoundedX(e), tEnd);
  } else {
    append(false, RoundedX(e), T);
    if constexpr (Traced) {
      log.push_back(Line({"going to keep heat = ", real(keepLength)}));
    }
    for (std::int64_t j = 1; j <= m; ++j) {
      S = S + KeepEffect[static_cast<std::size_t>(keepIndex)];
      if constexpr (Traced) {
        log.push_back(Line({"keep step = ", FormatInt(j)}));
      }
    }
    local.MaxTemp = T;
    local.KeepSpent = static_cast<std::int32_t>(m);
    e = (K - e) + e;
    if constexpr (Traced) {
      log.push_back(Line({"keep time spent = ", real(e)}));
    }
    append(false, RoundedX(e), T);
    append(true, RoundedX(e), T);
  }

  if constexpr (Traced) {
    log.push_back(Line({"cool time needed = ", real(q)}));
  }
  for (std::int64_t j = 1; j <= p; ++j) {
    const std::int64_t k = StepIndex(j, c);
    S = S + StepEffect[static_cast<std::size_t>(k)];
    if constexpr (Traced) {
      log.push_back(Line({"cool step = ", FormatInt(k)}));
    }
  }
  if constexpr (Traced) {
    log.push_back(Line({"cool time spent = ", real(e + q)}));
  }
  append(true, RoundedX(e + q), kBoilTemp);

  local.Efficiency = S * kEfficiencyScale;
  local.TimeOver100 = static_cast<std::int32_t>(over100);

  heatline.Clear();
  coolline.Clear();
  for (std::size_t i = 0; i < pointCount; ++i) {
    const TPendingPoint& point = points[i];
    (point.Cooling ? coolline : heatline).AddXY(point.X, point.Y, "", clDefault);
  }
  result = std::move(local);
}

}  // namespace

void Simulate(const TCalc& calc, TCalcResult& result, TCurveSeries& heatline,
              TCurveSeries& coolline, std::string_view decimalSymbol) {
  Run<true>(calc, result, heatline, coolline, decimalSymbol);
}

void SimulateUntraced(const TCalc& calc, TCalcResult& result, TCurveSeries& heatline,
                      TCurveSeries& coolline) {
  Run<false>(calc, result, heatline, coolline, {});
}

void Simulate(const TCalc& calc, TCalcResult& result, TCurveSeries& heatline,
              TCurveSeries& coolline) {
  const std::string symbol = jarheat::text::CurrentDecimalSymbol();
  Simulate(calc, result, heatline, coolline, symbol);
}

}  // namespace ACalc
