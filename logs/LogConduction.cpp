/*
 * Reads an autoclave program off one logged run and fits a jar's diffusivity to the same samples.
 * The holding temperature and the heating-off index come first, because the come-up search needs
 * the one and the cooling line starts at the other. The samples, thinned when there are many, then
 * go to ACalc::FitDiffusivity with their minutes counted from the first one.
 */
#include "logs/LogConduction.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "logs/LeastSquares.h"

namespace jarheat::logs {

TConductionFitReport FitConduction(const TLog& log, double radius, double height, double lowest,
                                   double highest) {
  if (!log.HasAutoclave()) {
    throw ELogError(log.Name +
                    ": --fit-conduction needs the autoclave's temperatures: the log has no "
                    "autoclave column (see --columns TIME,JAR,AUTOCLAVE)");
  }
  const std::vector<TSample>& s = log.Samples;
  const double t0 = s.front().Minute;

  TConductionFitReport report;
  ACalc::TConductionProfile& jar = report.Profile;
  jar.Body.Radius = radius;
  jar.Body.Height = height;

  double top = s.front().Autoclave;
  for (const TSample& sample : s) {
    top = std::max(top, sample.Autoclave);
  }
  std::vector<double> near;
  std::size_t heatingOff = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // The highest sample passes its own test, so the median below has at least one value.
    if (s[i].Autoclave >= top - 1.5) {
      near.push_back(s[i].Autoclave);
      heatingOff = i;
    }
  }
  std::sort(near.begin(), near.end());
  const std::size_t half = near.size() / 2;
  // Of 120.8, 121.0, 121.2 and 121.4 the middle two give 121.1.
  report.HoldTemp = near.size() % 2 == 1 ? near[half] : 0.5 * (near[half - 1] + near[half]);
  report.HeatingOff = s[heatingOff].Minute - t0;

  jar.Program.StartTemp = s.front().Jar;
  jar.Program.CoolingMedium = s.back().Autoclave;
  for (const TSample& sample : s) {
    if (std::abs(sample.Autoclave - report.HoldTemp) <= 0.5) {
      jar.Program.ComeUp = sample.Minute - t0;
      break;
    }
  }
  std::vector<double> x;
  std::vector<double> y;
  for (std::size_t i = heatingOff; i < s.size(); ++i) {
    x.push_back(s[i].Minute);
    y.push_back(s[i].Autoclave);
    // Tested after the push, so the sample that reaches the final temperature still belongs to the
    // line.
    if (std::abs(s[i].Autoclave - s.back().Autoclave) <= 2.0) {
      break;
    }
  }
  // One point has no slope, so the speed is then 0; a fall of 20 °C in 10 minutes gives 2.
  jar.Program.CoolSpeed = x.size() >= 2 ? -FitLine(x, y).Slope : 0.0;

  // Every sample of a dense log would cost as much as the fit needs in
  // all: a long one is fitted on every n-th sample, its last one kept.
  const std::size_t stride = (s.size() + kMaxFitSamples - 1) / kMaxFitSamples;
  ACalc::THistory autoclave;
  ACalc::THistory centre;
  autoclave.reserve(s.size() / stride + 1);
  centre.reserve(s.size() / stride + 1);
  for (std::size_t i = 0; i < s.size(); i += stride) {
    autoclave.emplace_back(s[i].Minute - t0, s[i].Autoclave);
    centre.emplace_back(s[i].Minute - t0, s[i].Jar);
  }
  // With 45000 samples the stride is 3 and the loop stops at index 44997, so 44999 is added here.
  if ((s.size() - 1) % stride != 0) {
    autoclave.emplace_back(s.back().Minute - t0, s.back().Autoclave);
    centre.emplace_back(s.back().Minute - t0, s.back().Jar);
  }
  const ACalc::TDiffusivityFit fit = ACalc::FitDiffusivity(
      radius, height, autoclave, jar.Program.StartTemp, centre, lowest, highest);
  jar.Body.Diffusivity = fit.Diffusivity;
  report.Rms = fit.Rms;
  return report;
}

}  // namespace jarheat::logs
