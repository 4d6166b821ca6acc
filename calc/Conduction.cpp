#include "calc/Conduction.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

#include "calc/ACalc.h"

namespace ACalc {
namespace {

constexpr double kSecondsPerMinute = 60.0;

// The bound a step's truncation error keeps from MinuteAfterStep on, as a
// fraction of the step.
constexpr double kStepTolerance = 1e-5;
// Terms beyond which a body's bound is taken later instead: a run's cost is
// the term count times its points, and no jar of a kitchen comes near.
constexpr std::size_t kMaxTerms = 6000;
// A term smaller than this fraction of its series' first is dropped from
// the sums that bound the tail: e^-41.
constexpr double kNegligibleExponent = 41.0;

// The m-th zero of J0 (m from 1) and J1 there. McMahon's expansion is good
// to 10⁻⁶ already at the first zero; Newton's method on J0, whose slope is
// -J1, takes it to the last digit.
std::pair<double, double> BesselZero(int m) {
  const double b = (m - 0.25) * std::numbers::pi;
  const double b2 = b * b;
  double x = b + 1.0 / (8.0 * b) - 31.0 / (384.0 * b * b2) + 3779.0 / (15360.0 * b2 * b2 * b);
  for (int i = 0; i < 3; ++i) {
    const double j1 = std::cyl_bessel_j(1.0, x);
    const double step = std::cyl_bessel_j(0.0, x) / j1;
    x += step;
    if (std::abs(step) < 1e-15 * x) {
      break;
    }
  }
  return {x, std::cyl_bessel_j(1.0, x)};
}

// One of the two one-dimensional series: the centre's coefficient of each
// mode and its decay rate per minute, in order of rate.
struct TModes {
  std::vector<double> Weight;
  std::vector<double> Rate;

  // Σ |weight| e^(-rate·x).
  double Damped(double x) const {
    double sum = 0.0;
    for (std::size_t i = 0; i < Rate.size(); ++i) {
      const double exponent = Rate[i] * x;
      if (exponent > kNegligibleExponent) {
        break;
      }
      sum += std::abs(Weight[i]) * std::exp(-exponent);
    }
    return sum;
  }
};

// The slab's modes: cos((2n+1)πz/H) with weight 4(-1)^n / ((2n+1)π) at the
// centre, up to the rate `maxRate`.
TModes SlabModes(double height, double alpha, double maxRate) {
  TModes modes;
  for (int n = 0;; ++n) {
    const double k = (2.0 * n + 1.0) * std::numbers::pi;
    const double rate = alpha * (k / height) * (k / height);
    if (rate > maxRate && n > 0) {
      break;
    }
    modes.Weight.push_back((n % 2 == 0 ? 4.0 : -4.0) / k);
    modes.Rate.push_back(rate);
  }
  return modes;
}

// The infinite cylinder's modes: J0(j_m r/R) with weight 2 / (j_m J1(j_m))
// at the axis.
TModes CylinderModes(double radius, double alpha, double maxRate) {
  TModes modes;
  for (int m = 1;; ++m) {
    const auto [zero, j1] = BesselZero(m);
    const double rate = alpha * (zero / radius) * (zero / radius);
    if (rate > maxRate && m > 1) {
      break;
    }
    modes.Weight.push_back(2.0 / (zero * j1));
    modes.Rate.push_back(rate);
  }
  return modes;
}

std::size_t TermsWithin(const TModes& slab, const TModes& cylinder, double maxRate) {
  std::size_t count = 0;
  std::size_t m = cylinder.Rate.size();
  for (const double rate : slab.Rate) {
    while (m > 0 && rate + cylinder.Rate[m - 1] > maxRate) {
      --m;
    }
    count += m;
  }
  return count;
}

// The centre's lag behind a constant ramp per °C/min, in minutes: w(0) of
// ∇²w = -1/α with w = 0 on the surface. Summed over the cylinder's modes
// for each slab mode in closed form, (1 - 1/I0(λR)) / λ², and Σ weight/λ²
// of the slab alone is H²/8.
double RampLagOf(double radius, double height, double alpha) {
  double sum = height * height / 8.0;
  for (int n = 0;; ++n) {
    const double k = (2.0 * n + 1.0) * std::numbers::pi / height;
    const double x = k * radius;
    if (x > 700.0) {
      break;  // 1 / I0 below 10⁻³⁰⁰
    }
    const double term = (n % 2 == 0 ? 4.0 : -4.0) / ((2.0 * n + 1.0) * std::numbers::pi) /
                        (k * k * std::cyl_bessel_i(0.0, x));
    sum -= term;
    if (std::abs(term) < 1e-18 * height * height) {
      break;
    }
  }
  return sum / alpha;
}

void CheckBody(const TConductionBody& body) {
  const auto within = [](double value, double low, double high) {
    return value >= low && value <= high;  // false for NaN
  };
  if (!within(body.Radius, kMinBodySize, kMaxBodySize) ||
      !within(body.Height, kMinBodySize, kMaxBodySize) ||
      !within(body.Diffusivity, kMinBodyDiffusivity, kMaxBodyDiffusivity)) {
    throw EInvalidCalc(
        "Расчёт невозможен: радиус и высота банки должны быть от 1 до 1000 мм, "
        "температуропроводность — от 0,001 до 10 мм²/с");
  }
}

}  // namespace

double HeatingRateFactor(const TConductionBody& body) noexcept {
  const double j = kFirstBesselZero / body.Radius;
  const double p = std::numbers::pi / body.Height;
  return std::numbers::ln10 / (body.Diffusivity * (j * j + p * p)) / kSecondsPerMinute;
}

double CentreLagFactor() noexcept {
  return 4.0 / std::numbers::pi * 2.0 /
         (kFirstBesselZero * std::cyl_bessel_j(1.0, kFirstBesselZero));
}

TCentreSeries::TCentreSeries(const TConductionBody& body, double minuteAfterStep) {
  CheckBody(body);
  const double alpha = body.Diffusivity * kSecondsPerMinute;  // mm² per minute
  RampLag_ = RampLagOf(body.Radius, body.Height, alpha);
  // After a step of the autoclave, the terms left out weigh together
  // Σ |w| e^(-rate·s) at s minutes; for rates above `limit` that is at most
  // e^(-limit·s/2) P(s/2), P(x) = Σ|slab| e^(-rate x) · Σ|cylinder| e^(-rate x).
  // The limit follows from the tolerance; the slowest bodies take a later s.
  double s = std::max(minuteAfterStep, 1e-3);
  for (;;) {
    const double bound = 2.0 * kNegligibleExponent / s;
    const TModes slabBound = SlabModes(body.Height, alpha, bound);
    const TModes cylinderBound = CylinderModes(body.Radius, alpha, bound);
    const double p = slabBound.Damped(s / 2.0) * cylinderBound.Damped(s / 2.0);
    const double limit = 2.0 / s * std::log(std::max(p, 1.0) / kStepTolerance);
    if (TermsWithin(slabBound, cylinderBound, limit) <= kMaxTerms) {
      MinuteAfterStep_ = s;
      const TModes slab = SlabModes(body.Height, alpha, limit);
      const TModes cylinder = CylinderModes(body.Radius, alpha, limit);
      for (std::size_t n = 0; n < slab.Rate.size(); ++n) {
        for (std::size_t m = 0; m < cylinder.Rate.size(); ++m) {
          const double rate = slab.Rate[n] + cylinder.Rate[m];
          if (rate > limit && !(n == 0 && m == 0)) {
            break;
          }
          Weights_.push_back(slab.Weight[n] * cylinder.Weight[m]);
          Rates_.push_back(rate);
          Lags_.push_back(1.0 / rate);
        }
      }
      return;
    }
    s *= 2.0;
  }
}

TCentreStepper::TCentreStepper(const TCentreSeries& series, THistoryView history, double startTemp)
    : Series_(&series),
      History_(history),
      State_(series.TermCount(), 0.0),
      Factors_(series.TermCount(), 1.0),
      StartTemp_(startTemp) {
  // Up to the history's first corner the body and its surroundings rest at
  // the start temperature.
  Minute_ = history.empty() ? 0.0 : history.front().first;
  Tr_ = startTemp;
}

const std::vector<double>& TCentreStepper::FactorsFor(double dt) {
  // A log's steps, read from decimal text, differ in their last bits; the
  // factors of a step that close are the same to far below any reading.
  if (!(std::abs(dt - FactorsDt_) <= 1e-10 * dt)) {
    const std::vector<double>& rates = Series_->Rates_;
    for (std::size_t k = 0; k < rates.size(); ++k) {
      Factors_[k] = std::exp(-rates[k] * dt);
    }
    FactorsDt_ = dt;
  }
  return Factors_;
}

void TCentreStepper::Advance(double minute) {
  const double dt = minute - Minute_;
  if (!(dt > 0.0)) {
    return;
  }
  const std::vector<double>& factors = FactorsFor(dt);
  for (std::size_t k = 0; k < State_.size(); ++k) {
    State_[k] *= factors[k];
  }
  Tr_ += Slope_ * dt;
  Minute_ = minute;
}

void TCentreStepper::Corner(std::size_t index) {
  const auto [minute, temp] = History_[index];
  double slope = 0.0;
  if (index + 1 < History_.size() && History_[index + 1].first > minute) {
    slope = (History_[index + 1].second - temp) / (History_[index + 1].first - minute);
  }
  // Each term follows du/dt = -rate·u + dTr/dt, and is kept as its
  // departure v = u - slope/rate from the lag it settles to on a ramp: a
  // step adds to every u, a change of slope moves every lag.
  const double jump = temp - Tr_;
  const double turn = Slope_ - slope;
  const std::vector<double>& lags = Series_->Lags_;
  for (std::size_t k = 0; k < State_.size(); ++k) {
    State_[k] += jump + turn * lags[k];
  }
  Tr_ = temp;
  Slope_ = slope;
}

double TCentreStepper::At(double minute) {
  if (!(minute > Minute_)) {
    minute = Minute_;
  }
  while (Next_ < History_.size() && History_[Next_].first < minute) {
    Advance(History_[Next_].first);
    Corner(Next_);
    ++Next_;
  }
  if (Next_ == 0) {
    Advance(minute);
    return StartTemp_;  // still at rest
  }
  // The last step and the sum in one pass over the terms.
  const double dt = minute - Minute_;
  const std::vector<double>& weights = Series_->Weights_;
  double sum = 0.0;
  if (dt > 0.0) {
    const std::vector<double>& factors = FactorsFor(dt);
    for (std::size_t k = 0; k < State_.size(); ++k) {
      State_[k] *= factors[k];
      sum += weights[k] * State_[k];
    }
    Minute_ = minute;
  } else {
    for (std::size_t k = 0; k < State_.size(); ++k) {
      sum += weights[k] * State_[k];
    }
  }
  // From the last corner, free of the rounding of a long walk.
  const auto [cornerMinute, cornerTemp] = History_[Next_ - 1];
  Tr_ = cornerTemp + Slope_ * (minute - cornerMinute);
  return Tr_ - Slope_ * Series_->RampLag_ - sum;
}

THistory AutoclaveProgram(const TProgramKeys& keys, double holdTemp, double switchOff) {
  THistory program;
  program.emplace_back(0.0, keys.StartTemp);
  double top = holdTemp;
  if (keys.ComeUp > 0.0) {
    if (switchOff >= keys.ComeUp) {
      program.emplace_back(keys.ComeUp, holdTemp);
    } else {
      top = keys.StartTemp + (holdTemp - keys.StartTemp) * (switchOff / keys.ComeUp);
    }
  } else {
    program.emplace_back(0.0, holdTemp);
  }
  if (program.back().first < switchOff) {
    program.emplace_back(switchOff, top);
  }
  if (top > keys.CoolingMedium && keys.CoolSpeed > 0.0) {
    program.emplace_back(switchOff + (top - keys.CoolingMedium) / keys.CoolSpeed,
                         keys.CoolingMedium);
  }
  return program;
}

namespace {

void CheckHistory(THistoryView autoclave) {
  if (autoclave.empty()) {
    throw EInvalidCalc("Расчёт невозможен: нет температуры автоклава");
  }
  double previous = 0.0;
  for (const auto& [minute, temp] : autoclave) {
    if (!std::isfinite(minute) || !std::isfinite(temp) || minute < previous) {
      throw EInvalidCalc(
          "Расчёт невозможен: время автоклава должно идти вперёд от 0, температура — быть "
          "конечным числом");
    }
    previous = minute;
  }
}

// The minutes of the piece from (t0, a) to (t1, b), linear between, that
// lie within [low, high].
double MinutesWithin(double t0, double a, double t1, double b, double low, double high) {
  if (a == b) {
    return a >= low && a <= high ? t1 - t0 : 0.0;
  }
  double from = (low - a) / (b - a);
  double to = (high - a) / (b - a);
  if (from > to) {
    std::swap(from, to);
  }
  from = std::clamp(from, 0.0, 1.0);
  to = std::clamp(to, 0.0, 1.0);
  return (to - from) * (t1 - t0);
}

}  // namespace

double LethalityAlong(THistoryView curve, const TLethality& lethality) noexcept {
  double f = 0.0;
  for (std::size_t k = 0; k + 1 < curve.size();) {
    const double a = curve[k].first;
    const double b = curve[k + 1].first;
    if (k + 2 < curve.size() && std::abs((curve[k + 2].first - b) - (b - a)) <= 1e-9 * (b - a)) {
      f += (curve[k + 2].first - a) / 6.0 *
           (LethalRate(curve[k].second, lethality) +
            4.0 * LethalRate(curve[k + 1].second, lethality) +
            LethalRate(curve[k + 2].second, lethality));
      k += 2;
    } else {
      f += LethalIntegralEverywhere(a, curve[k].second, b, curve[k + 1].second, lethality);
      k += 1;
    }
  }
  return f;
}

TConductionRun RunConduction(const TCentreSeries& series, THistoryView autoclave, double startTemp,
                             double holdTemp, double switchOff, const TLethality& lethality,
                             double notBefore) {
  CheckLethality(lethality);
  CheckHistory(autoclave);
  if (!std::isfinite(startTemp) || !std::isfinite(holdTemp) || !std::isfinite(switchOff) ||
      !std::isfinite(notBefore)) {
    throw EInvalidCalc("Расчёт невозможен: температуры и минуты должны быть конечными числами");
  }
  const double longest =
      std::min(std::max(kMaxRunMinutes, notBefore), static_cast<double>(kMaxPhaseMinutes));

  TConductionRun run;
  run.Autoclave.assign(autoclave.begin(), autoclave.end());
  TCentreStepper stepper(series, run.Autoclave, startTemp);
  const double low = holdTemp - kNearHolding;
  const double high = holdTemp + kNearHolding;

  // The curve takes a point every kRunStep minutes and one at the
  // switch-off. The F-value is Simpson's rule over pairs of equal pieces
  // that do not straddle the switch-off (a straight line between the points
  // would understate it by a thousandth of a degree near the peak), the
  // exact integral of a straight piece for one left over.
  THistory fine;
  double t = 0.0;
  double temp = stepper.At(0.0);
  fine.emplace_back(t, temp);
  for (std::int64_t i = 1;; ++i) {
    double next = static_cast<double>(i) * kRunStep;
    if (t < switchOff && next > switchOff) {
      next = switchOff;  // the split lies on a point of the curve
      --i;
    }
    const double nextTemp = stepper.At(next);
    fine.emplace_back(next, nextTemp);
    const bool falling = nextTemp < temp;
    t = next;
    temp = nextTemp;
    if ((t >= switchOff && t >= notBefore && falling && temp < kRunEndTemp) || t >= longest) {
      break;
    }
  }
  for (std::size_t k = 0; k < fine.size(); ++k) {
    if (fine[k].first <= switchOff) {
      run.Heat.push_back(fine[k]);
    }
    if (fine[k].first >= switchOff) {
      run.Cool.push_back(fine[k]);
    }
  }
  run.F.Heating = LethalityAlong(run.Heat, lethality);
  run.F.Cooling = LethalityAlong(run.Cool, lethality);
  std::size_t top = 0;
  for (std::size_t k = 1; k < fine.size(); ++k) {
    const auto [t0, a] = fine[k - 1];
    const auto [t1, b] = fine[k];
    run.TimeOver100 += MinutesWithin(t0, a, t1, b, 100.0, std::numeric_limits<double>::infinity());
    run.NearHolding += MinutesWithin(t0, a, t1, b, low, high);
    if (b > fine[top].second) {
      top = k;
    }
  }
  run.MaxTemp = fine[top].second;
  run.MaxTempMinute = fine[top].first;
  if (top > 0 && top + 1 < fine.size()) {
    // The top of the parabola through the highest point and its two
    // neighbours, when they are evenly spaced.
    const auto [ta, a] = fine[top - 1];
    const auto [tb, b] = fine[top];
    const auto [tc, c] = fine[top + 1];
    const double h = tb - ta;
    const double curvature = a - 2.0 * b + c;
    if (std::abs((tc - tb) - h) < 1e-9 * h && curvature < 0.0) {
      run.MaxTempMinute = tb + h * (a - c) / (2.0 * curvature);
      run.MaxTemp = b - (a - c) * (a - c) / (8.0 * curvature);
    }
  }
  run.EndMinute = t;
  run.F.Total = run.F.Heating + run.F.Cooling;
  return run;
}

bool HasStep(THistoryView history, double startTemp) noexcept {
  if (history.empty()) {
    return false;
  }
  if (history.front().second != startTemp) {
    return true;
  }
  for (std::size_t i = 1; i < history.size(); ++i) {
    if (history[i].first == history[i - 1].first && history[i].second != history[i - 1].second) {
      return true;
    }
  }
  return false;
}

TCentreSeries SeriesFor(const TConductionBody& body, THistoryView history, double startTemp) {
  return TCentreSeries(body, HasStep(history, startTemp) ? kRunStep / 2.0 : 0.75);
}

TConductionRun CalculateConduction(const TConductionProfile& jar, double holdTemp, double switchOff,
                                   const TLethality& lethality) {
  const TCentreSeries series = SeriesFor(
      jar.Body, AutoclaveProgram(jar.Program, holdTemp, switchOff), jar.Program.StartTemp);
  const THistory program = AutoclaveProgram(jar.Program, holdTemp, switchOff);
  return RunConduction(series, program, jar.Program.StartTemp, holdTemp, switchOff, lethality);
}

namespace {

double CentreRms(const TConductionBody& body, THistoryView autoclave, double startTemp,
                 THistoryView centre) {
  // A later bound than a run's: a fit needs no accuracy in the seconds
  // after a step, and a log's first samples of jar and autoclave seldom
  // agree to the degree.
  const TCentreSeries series(body, 0.75);
  TCentreStepper stepper(series, autoclave, startTemp);
  double sum = 0.0;
  for (const auto& [minute, temp] : centre) {
    const double difference = stepper.At(minute) - temp;
    sum += difference * difference;
  }
  return centre.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(centre.size()));
}

}  // namespace

TDiffusivityFit FitDiffusivity(double radius, double height, THistoryView autoclave,
                               double startTemp, THistoryView centre, double lowest,
                               double highest) {
  CheckHistory(autoclave);
  const auto rms = [&](double alpha) {
    return CentreRms({radius, height, alpha}, autoclave, startTemp, centre);
  };
  constexpr int kScan = 24;
  const double ratio = std::pow(highest / lowest, 1.0 / kScan);
  int best = 0;
  double bestRms = std::numeric_limits<double>::infinity();
  for (int i = 0; i <= kScan; ++i) {
    const double value = rms(lowest * std::pow(ratio, i));
    if (value < bestRms) {
      bestRms = value;
      best = i;
    }
  }
  // Golden sections in log α between the neighbours of the best point.
  double a = std::log(lowest * std::pow(ratio, std::max(best - 1, 0)));
  double b = std::log(lowest * std::pow(ratio, std::min(best + 1, kScan)));
  constexpr double kGolden = 0.6180339887498949;
  double x1 = b - kGolden * (b - a);
  double x2 = a + kGolden * (b - a);
  double f1 = rms(std::exp(x1));
  double f2 = rms(std::exp(x2));
  for (int i = 0; i < 24; ++i) {
    if (f1 < f2) {
      b = x2;
      x2 = x1;
      f2 = f1;
      x1 = b - kGolden * (b - a);
      f1 = rms(std::exp(x1));
    } else {
      a = x1;
      x1 = x2;
      f1 = f2;
      x2 = a + kGolden * (b - a);
      f2 = rms(std::exp(x2));
    }
  }
  TDiffusivityFit fit;
  fit.Diffusivity = std::exp(f1 < f2 ? x1 : x2);
  fit.Rms = std::min(f1, f2);
  if (bestRms < fit.Rms) {  // an end of the range
    fit.Diffusivity = lowest * std::pow(ratio, best);
    fit.Rms = bestRms;
  }
  return fit;
}

}  // namespace ACalc
