/*
 * Replays a logged autoclave run through the conduction model and, against a target, searches for
 * the shortest extra holding. The samples first become a history starting at minute 0, and the
 * same pass finds where the heating ends. Each trial then builds its own history with Extended and
 * calculates it from the start, leaving the logged one unchanged.
 */
#include "cli/AutoclaveLog.h"

#include <cmath>
#include <cstddef>
#include <vector>

#include "cli/Calculation.h"
#include "logs/LogReader.h"
#include "platform/text/NumberText.h"

namespace jarheat::cli {
namespace {

using jarheat::text::FormatInt;

// The history with the autoclave held at `temp` for `extension` minutes
// from the sample `off`, the rest of the log that much later.
ACalc::THistory Extended(const ACalc::THistory& history, std::size_t off, double temp,
                         double extension) {
  if (extension <= 0.0) {
    return history;
  }
  ACalc::THistory extended(history.begin(), history.begin() + static_cast<std::ptrdiff_t>(off) + 1);
  const auto [minute, value] = history[off];
  // Two points at one minute make a step. With `temp` 120, a sample (40, 119.7) and 10 minutes
  // more, the corners are (40, 119.7), (40, 120), (50, 120), (50, 119.7), and a sample at 41 moves
  // to 51.
  extended.emplace_back(minute, temp);
  extended.emplace_back(minute + extension, temp);
  extended.emplace_back(minute + extension, value);
  for (std::size_t i = off + 1; i < history.size(); ++i) {
    extended.emplace_back(history[i].first + extension, history[i].second);
  }
  return extended;
}

}  // namespace

TAutoclavePrediction PredictFromAutoclaveLog(const ACalc::TConductionProfile& jar,
                                             const logs::TLog& log, const std::string& path,
                                             std::int32_t temp, const ACalc::TLethality& lethality,
                                             std::optional<double> target) {
  if (log.Samples.size() > kMaxAutoclaveSamples) {
    throw TInputError("--autoclave-log: " + path + " has " +
                      FormatInt(static_cast<std::int64_t>(log.Samples.size())) +
                      " samples, more than the " +
                      FormatInt(static_cast<std::int64_t>(kMaxAutoclaveSamples)) +
                      " a prediction takes (a sample every second for 55 hours)");
  }
  TAutoclavePrediction prediction;
  ACalc::THistory& history = prediction.History;
  // The heater goes on at the first sample.
  history.reserve(log.Samples.size());
  const double first = log.Samples.front().Minute;
  std::optional<std::size_t> off;
  for (std::size_t i = 0; i < log.Samples.size(); ++i) {
    history.emplace_back(log.Samples[i].Minute - first, log.Samples[i].Jar);
    // Later matches overwrite earlier ones, so a dip in the middle of the holding does not end the
    // heating.
    if (std::abs(log.Samples[i].Jar - temp) <= 0.5) {
      off = i;
    }
  }
  if (!off) {
    throw TInputError("--autoclave-log: " + path + ": the autoclave never comes within 0.5 °C of " +
                      "--temp " + FormatInt(temp) + " °C");
  }
  prediction.HeatingOff = history[*off].first;
  const double end = history.back().first;
  const auto run = [&](double extension) {
    const ACalc::THistory extended = Extended(history, *off, temp, extension);
    const ACalc::TCentreSeries series = ACalc::SeriesFor(jar.Body, extended, jar.Program.StartTemp);
    // The heater's end and the run's end both move by the extension, so the cooling keeps its
    // logged length.
    return ACalc::RunConduction(series, extended, jar.Program.StartTemp, temp,
                                history[*off].first + extension, lethality, end + extension);
  };
  prediction.AsLogged = run(0.0);
  if (target) {
    if (prediction.AsLogged.F.Total >= *target) {
      prediction.Extension = 0;
    } else if (run(kMaxExtension).F.Total >= *target) {
      // More holding never lowers the F-value: halving finds the least.
      std::int32_t low = 0;
      std::int32_t high = kMaxExtension;
      // Here `low` misses the target and `high` reaches it, as the two runs above showed for 0 and
      // kMaxExtension. If 5 minutes are the least, `high` falls 300, 150, 75, 37, 18, 9, then
      // `low` becomes 4 and `high` 6 and 5.
      while (high - low > 1) {
        const std::int32_t middle = low + (high - low) / 2;
        (run(middle).F.Total >= *target ? high : low) = middle;
      }
      prediction.Extension = high;
    }
  }
  return prediction;
}

}  // namespace jarheat::cli
