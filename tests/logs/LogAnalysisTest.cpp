#include "logs/LogAnalysis.h"
#include "tests/logs/BallLog.h"
#include "tests/logs/FitLog.h"
#include "tests/support/ConductionSeries.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <numbers>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "calc/ACalc.h"
#include "calc/FValue.h"
#include "platform/text/Rounding.h"

namespace jarheat::logs {
namespace {

// The small logs here have no header: a third column is the autoclave.
// Their steps are as coarse as a hand-made log's, so gaps are let through.
TLog Read(const std::string& text, TTempUnit unit = TTempUnit::Celsius) {
  TReadOptions options;
  options.Unit = unit;
  options.AllowGaps = true;
  const std::string first = text.substr(0, text.find('\n'));
  if (std::count(first.begin(), first.end(), first.find(';') != std::string::npos ? ';' : ',') ==
          2 &&
      !first.empty() && first[0] >= '0' && first[0] <= '9') {
    options.Columns = ParseColumnsOption("1,2,3");
  }
  return ReadLog(text, "run.csv", options);
}

std::string Exact(double value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// ---------------------------------------------------------------------------
// The F-value of a log by trapezoids of the lethal rate.

struct TFValueCase {
  const char* Name;
  std::string Text;
  double Total;
  double Heating;
  double Cooling;
};

// Parameterised tests name their case instead of dumping its bytes.
void PrintTo(const TFValueCase& c, std::ostream* os) { *os << c.Name; }

class LogFValueCases : public testing::TestWithParam<TFValueCase> {};

TEST_P(LogFValueCases, IsTheSumOfTrapezoids) {
  const TFValueCase& c = GetParam();
  const TLogReport report = AnalyseLog(Read(c.Text), {});
  EXPECT_NEAR(report.FValue, c.Total, 1e-12);
  EXPECT_NEAR(report.FHeating, c.Heating, 1e-12);
  EXPECT_NEAR(report.FCooling, c.Cooling, 1e-12);
  EXPECT_EQ(report.Tref, 121.1);
  EXPECT_EQ(report.Z, 10.0);
}

// L(100) = 10^(-2.11), L(111.1) = 0.1, L(121.1) = 1.
const double kL100 = std::pow(10.0, -2.11);

INSTANTIATE_TEST_SUITE_P(
    HandChecked, LogFValueCases,
    testing::Values(
        // At the reference temperature every minute is one minute of F.
        // Without an autoclave column the split is where the jar starts to
        // fall for good: a plateau at the peak is heating.
        TFValueCase{"constant_reference_for_ten_minutes", "0,121.1\n4,121.1\n10,121.1\n", 10.0,
                    10.0, 0.0},
        // The split at the peak: the second piece is cooling.
        TFValueCase{"ramp_of_two_pieces", "0,100\n10,121.1\n15,111.1\n",
                    (kL100 + 1.0) / 2.0 * 10.0 + (1.0 + 0.1) / 2.0 * 5.0,
                    (kL100 + 1.0) / 2.0 * 10.0, (1.0 + 0.1) / 2.0 * 5.0},
        // Below 100 °C counts as well: the log is the jar's real history.
        TFValueCase{"cold_start_counts", "0,91.1\n6,111.1\n9,111.1\n",
                    (0.001 + 0.1) / 2.0 * 6.0 + 0.3, (0.001 + 0.1) / 2.0 * 6.0 + 0.3, 0.0},
        // With an autoclave column the split is at the heating-off: the
        // last sample within 0.5 °C of the holding temperature.
        TFValueCase{"split_at_heating_off", "0,111.1,121\n2,121.1,121\n3,121.1,110\n5,111.1,60\n",
                    (0.1 + 1.0) / 2.0 * 2.0 + 1.0 + (1.0 + 0.1) / 2.0 * 2.0,
                    (0.1 + 1.0) / 2.0 * 2.0, 1.0 + (1.0 + 0.1) / 2.0 * 2.0}),
    [](const testing::TestParamInfo<TFValueCase>& param) { return std::string(param.param.Name); });

TEST(LogFValue, TwoSampleRampIsOneTrapezoid) {
  const std::vector<TSample> samples = {{0.0, 100.0, 0.0, 1}, {10.0, 121.1, 0.0, 2}};
  const ACalc::TFValue f = LogFValue(samples, ACalc::TLethality{}, 1);
  EXPECT_NEAR(f.Total, (kL100 + 1.0) / 2.0 * 10.0, 1e-12);
  EXPECT_EQ(f.Cooling, 0.0);
  // Another reference temperature and z shift the rates.
  const ACalc::TFValue g = LogFValue(samples, ACalc::TLethality{100.0, 21.1}, 0);
  EXPECT_NEAR(g.Cooling, (1.0 + 10.0) / 2.0 * 10.0, 1e-12);
  EXPECT_EQ(g.Heating, 0.0);
}

TEST(LogFValue, FahrenheitLogAndOptionsGiveTheCelsiusFigures) {
  const std::string celsius = "0,100\n10,121.1\n15,111.1\n";
  const std::string fahrenheit = "0,212\n10,249.98\n15,231.98\n";
  const TLogReport c = AnalyseLog(Read(celsius), {});
  const TLogReport f = AnalyseLog(Read(fahrenheit, TTempUnit::Fahrenheit), {});
  // F0 in °F is at 250 °F, 0.02 °F above 249.98 °F: every rate is
  // 10^(-0.02/18) of the one at 121.1 °C.
  EXPECT_NEAR(f.FValue, c.FValue * std::pow(10.0, -0.02 / 18.0), 1e-9);
  EXPECT_EQ(f.Tref, 250.0);
  EXPECT_EQ(f.Z, 18.0);
  EXPECT_EQ(f.MaxTemp, 249.98);
  // --tref and --z in °F: 249.98 °F is 121.1 °C, 18 °F is 10 °C.
  TAnalysisOptions options;
  options.Tref = 249.98;
  options.Z = 18.0;
  const TLogReport g = AnalyseLog(Read(fahrenheit, TTempUnit::Fahrenheit), options);
  EXPECT_NEAR(g.FValue, c.FValue, 1e-9);
}

TEST(LogFValue, RefusesALethalityBeyondNumbers) {
  TAnalysisOptions options;
  options.Z = 1e-300;
  EXPECT_THROW(AnalyseLog(Read("0,100\n1,130\n2,110\n"), options), ELogError);
}

// ---------------------------------------------------------------------------
// Minutes above 100 °C, the peak, the holding.

TEST(LogAnalysis, MinutesOver100AreInterpolated) {
  struct TCase {
    const char* Text;
    double Minutes;
  };
  const TCase cases[] = {
      {"0,90\n5,100\n10,110\n15,100\n20,90\n", 10.0},  // up at 5, down at 15
      {"0,100\n4,100\n8,99.9\n", 0.0},                 // exactly 100 is not above
      {"0,100\n4,100.5\n8,100\n", 8.0},                // above but at two instants
      {"0,20\n1,40\n2,99.99\n", 0.0},                  // never there
      {"0,95\n5,105\n6,105\n16,100\n17,20\n", 13.5},   // 2.5 + 1 + 10
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_NEAR(AnalyseLog(Read(c.Text), {}).TimeOver100, c.Minutes, 1e-12);
  }
}

TEST(LogAnalysis, PeakIsTheFirstSampleAtTheHighestTemperature) {
  const TLogReport report = AnalyseLog(Read("0,90\n3,115.5\n4,115.5\n9,100\n"), {});
  EXPECT_EQ(report.MaxTemp, 115.5);
  EXPECT_EQ(report.MaxTempMinute, 3.0);
  EXPECT_EQ(report.MaxTempLine, 2u);
  EXPECT_FALSE(report.TimeAtHolding);
  EXPECT_FALSE(report.Ball);
}

// ---------------------------------------------------------------------------
// Ball's factors on the log solved by hand in BallLog.h.
using jarheat::test::kBallLog;

// The same log in °F.
const char* const kBallLogFahrenheit =
    "minute;jar;autoclave\n"
    "0;68;68\n"
    "4;82,4;212,864\n"
    "4,5;84,2;230,972\n"
    "5;86;249,08\n"
    "10;212;248\n"
    "20;244,4;248,36\n"
    "30;247,64;247,64\n"
    "40;247,964;248\n"
    "42,5;247,748;239\n"
    "45;247,532;230\n"
    "47,5;247,316;221\n"
    "50;247,1;212\n"
    "60;95;86\n"
    "80;70,7;68\n"
    "100;68,27;68\n";

const double kJh = 0.52605359837907;
const double kJc = 1.50030006001200;

struct TBallCase {
  const char* Name;
  const char* Text;
  TTempUnit Unit;
  double CoolingMedium;
  double RetortTemp;
};

void PrintTo(const TBallCase& c, std::ostream* os) { *os << c.Name; }

class BallFactorsByHand : public testing::TestWithParam<TBallCase> {};

TEST_P(BallFactorsByHand, FindsTheStraightPartsAndTheFactors) {
  const TBallCase& c = GetParam();
  TAnalysisOptions options;
  options.CoolingMedium = c.CoolingMedium;
  const TLogReport report = AnalyseLog(Read(c.Text, c.Unit), options);
  ASSERT_TRUE(report.Ball);
  const TBallReport& ball = *report.Ball;
  EXPECT_NEAR(ball.RetortTemp, c.RetortTemp, 1e-9);
  EXPECT_EQ(ball.ComeUp, 10.0);
  EXPECT_EQ(ball.HeatingOff, 40.0);
  EXPECT_EQ(ball.HeatingRange, (TMinuteRange{10.0, 40.0}));
  EXPECT_NEAR(ball.Fh, 10.0, 1e-9);
  EXPECT_NEAR(ball.Jh, kJh, 1e-9);
  EXPECT_NEAR(ball.R2Heating, 1.0, 1e-12);
  ASSERT_TRUE(ball.Fc && ball.Jc && ball.CoolingRange && ball.R2Cooling);
  EXPECT_EQ(*ball.CoolingRange, (TMinuteRange{60.0, 100.0}));
  EXPECT_NEAR(*ball.Fc, 20.0, 1e-9);
  EXPECT_NEAR(*ball.Jc, kJc, 1e-9);
  EXPECT_NEAR(*ball.R2Cooling, 1.0, 1e-12);
  ASSERT_TRUE(report.TimeAtHolding);
  EXPECT_NEAR(*report.TimeAtHolding, 5.0 / 100.6 + 4.0 + 1.0 / 6.0 + 30.0 + 0.25, 1e-7);
  // The F-value is split at the heating-off, minute 40.
  const TLog log = Read(c.Text, c.Unit);
  const ACalc::TFValue before =
      LogFValue(std::span(log.Samples).first(8), LethalityFor({}, c.Unit), 7);
  EXPECT_NEAR(report.FHeating, before.Total, 1e-12);
  EXPECT_NEAR(report.FValue, report.FHeating + report.FCooling, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(
    Units, BallFactorsByHand,
    testing::Values(TBallCase{"celsius", kBallLog, TTempUnit::Celsius, 20.0, 120.0},
                    TBallCase{"fahrenheit", kBallLogFahrenheit, TTempUnit::Fahrenheit, 68.0,
                              248.0}),
    [](const testing::TestParamInfo<TBallCase>& param) { return std::string(param.param.Name); });

TEST(BallFactors, GivenRangesAndRetortTemperature) {
  TAnalysisOptions options;
  options.CoolingMedium = 20.0;
  // Ranges that hold only samples of the two lines: the same factors.
  options.HeatingRange = TMinuteRange{15.0, 40.0};
  options.CoolingRange = TMinuteRange{55.0, 100.0};
  const TLogReport report = AnalyseLog(Read(kBallLog), options);
  ASSERT_TRUE(report.Ball);
  EXPECT_EQ(report.Ball->HeatingRange, (TMinuteRange{15.0, 40.0}));
  EXPECT_NEAR(report.Ball->Fh, 10.0, 1e-9);
  EXPECT_NEAR(report.Ball->Jh, kJh, 1e-9);
  EXPECT_NEAR(*report.Ball->Fc, 20.0, 1e-9);
  EXPECT_NEAR(*report.Ball->Jc, kJc, 1e-9);
  EXPECT_EQ(*report.Ball->CoolingRange, (TMinuteRange{55.0, 100.0}));

  // A given Tr of 121 °C: every sample 120.5 to 121.5 holds, so the
  // come-up is the overshoot at minute 5 and the heating-off minute 5.
  TAnalysisOptions given;
  given.RetortTemp = 121.0;
  given.HeatingRange = TMinuteRange{10.0, 40.0};
  const TLogReport other = AnalyseLog(Read(kBallLog), given);
  ASSERT_TRUE(other.Ball);
  EXPECT_EQ(other.Ball->RetortTemp, 121.0);
  EXPECT_EQ(other.Ball->ComeUp, 5.0);
  EXPECT_EQ(other.Ball->HeatingOff, 5.0);
  // jh = 10^(line at 2.9) / (121 - 20) with the line of log10(121 - T).
  std::vector<double> x = {10, 20, 30, 40};
  std::vector<double> y = {std::log10(21.0), std::log10(3.0), std::log10(1.2), std::log10(1.02)};
  double mx = 25.0;
  double my = (y[0] + y[1] + y[2] + y[3]) / 4.0;
  double sxx = 0.0;
  double sxy = 0.0;
  for (std::size_t i = 0; i < 4; ++i) {
    sxx += (x[i] - mx) * (x[i] - mx);
    sxy += (x[i] - mx) * (y[i] - my);
  }
  const double slope = sxy / sxx;
  EXPECT_NEAR(other.Ball->Fh, -1.0 / slope, 1e-9);
  EXPECT_NEAR(other.Ball->Jh, std::pow(10.0, my + slope * (2.9 - mx)) / 101.0, 1e-9);
}

// The line of a refusal that is an option's error, and of one of the
// cooling alone.
constexpr std::size_t kOptionError = 99;
constexpr std::size_t kCoolingOnly = 98;

struct TBallRefusal {
  const char* Name;
  TAnalysisOptions Options;
  std::size_t Line;
  std::string Message;
};

void PrintTo(const TBallRefusal& c, std::ostream* os) { *os << c.Name; }

class BallFactorsRefused : public testing::TestWithParam<TBallRefusal> {};

// A range or line that does not give the factors leaves the rest of the
// report with the reason; an option that cannot be taken is an error.
TEST_P(BallFactorsRefused, NamesWhatIsWrong) {
  const TBallRefusal& c = GetParam();
  try {
    const TLogReport report = AnalyseLog(Read(kBallLog), c.Options);
    EXPECT_NE(c.Line, kOptionError);
    EXPECT_GT(report.FValue, 0.0);
    if (c.Line == kCoolingOnly) {
      // The cooling's refusal keeps the heating's factors.
      ASSERT_TRUE(report.Ball);
      EXPECT_NEAR(report.Ball->Fh, 10.0, 1e-9);
      EXPECT_FALSE(report.Ball->Fc);
      EXPECT_EQ(report.Ball->CoolingRefusal, c.Message);
    } else {
      EXPECT_FALSE(report.Ball);
      EXPECT_EQ(report.BallRefusal, c.Message);
    }
  } catch (const ELogError& error) {
    EXPECT_EQ(c.Line, kOptionError);
    EXPECT_EQ(std::string(error.what()), c.Message);
  }
}

TAnalysisOptions BallOptions(std::optional<double> retort, std::optional<double> water,
                             std::optional<TMinuteRange> heating,
                             std::optional<TMinuteRange> cooling) {
  TAnalysisOptions options;
  options.RetortTemp = retort;
  options.CoolingMedium = water;
  options.HeatingRange = heating;
  options.CoolingRange = cooling;
  return options;
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, BallFactorsRefused,
    testing::Values(
        TBallRefusal{"jar_at_retort_temperature",
                     BallOptions(119.9, std::nullopt, TMinuteRange{10, 40}, std::nullopt), 0,
                     "run.csv:9: --fit-heating: the jar at 119.98 °C is not below the autoclave's "
                     "119.9 °C: log10(Tr - T) has no value"},
        TBallRefusal{"jar_at_cooling_medium",
                     BallOptions(std::nullopt, 20.15, std::nullopt, TMinuteRange{60, 100}),
                     kCoolingOnly,
                     "run.csv:16: --fit-cooling: the jar at 20.15 °C is not above the cooling "
                     "medium's 20.15 °C: log10(T - Tw) has no value"},
        TBallRefusal{"too_few_in_range",
                     BallOptions(std::nullopt, std::nullopt, TMinuteRange{12, 30}, std::nullopt), 0,
                     "run.csv: --fit-heating: 2 samples from minute 12 to 30: a straight line "
                     "needs at least 3"},
        TBallRefusal{"cooling_range_without_medium",
                     BallOptions(std::nullopt, std::nullopt, std::nullopt, TMinuteRange{60, 100}),
                     kOptionError,
                     "run.csv: --fit-cooling: needs --cooling-medium, the temperature of the water "
                     "or air the jar cools in"},
        // Said before the heating range's own problem, not after it is mended.
        TBallRefusal{
            "cooling_range_without_medium_and_a_bad_heating_range",
            BallOptions(std::nullopt, std::nullopt, TMinuteRange{12, 30}, TMinuteRange{60, 100}),
            kOptionError,
            "run.csv: --fit-cooling: needs --cooling-medium, the temperature of the water "
            "or air the jar cools in"},
        TBallRefusal{"retort_never_reached",
                     BallOptions(125.0, std::nullopt, std::nullopt, std::nullopt), kOptionError,
                     "run.csv: --retort-temp: the autoclave never comes within 0.5 °C of 125 °C "
                     "(its highest is 120.6 °C on line 5)"}),
    [](const testing::TestParamInfo<TBallRefusal>& param) {
      return std::string(param.param.Name);
    });

// ---------------------------------------------------------------------------
// Ball's factors on logs of the exact conduction series: the autoclave a
// step from 20 to 121.1 °C at minute zero, off after 2.5 fh, then cooling
// water of 20 °C (by superposition of a second step).

using jarheat::test::TCylinderCentre;

TEST(ConductionSeries, MatchesItsClosedFormsAndStartsAtTheInitialTemperature) {
  const TCylinderCentre jar(0.09, 4.0, 10.0);
  EXPECT_NEAR(jar.Jh(), 2.0397, 1e-4);
  // Right after the step the centre has not yet moved.
  EXPECT_NEAR(jar.Unaccomplished(0.1), 1.0, 1e-9);
  // Late on, the first terms alone: jh × 10^(-t / fh).
  for (const double late : {2.0, 3.0}) {
    const double t = late * jar.Fh();
    EXPECT_NEAR(jar.Unaccomplished(t) / (jar.Jh() * std::pow(10.0, -t / jar.Fh())), 1.0, 1e-3);
  }
  // 200 terms and 400 agree where the series converges slowest.
  const TCylinderCentre more(0.09, 4.0, 10.0, 400);
  EXPECT_NEAR(more.Unaccomplished(0.5), jar.Unaccomplished(0.5), 1e-12);
}

std::string ConductionLog(const TCylinderCentre& jar, double off, double step) {
  constexpr double kStart = 20.0;
  constexpr double kRetort = 121.1;
  constexpr double kWater = 20.0;
  std::string text = "minute;jar;autoclave\n";
  const auto steps = static_cast<int>((off + 60.0) / step);
  char line[96];
  for (int i = 0; i <= steps; ++i) {
    const double t = i * step;
    double temp = kRetort - (kRetort - kStart) * jar.Unaccomplished(t);
    if (t > off) {
      temp += (kWater - kRetort) * (1.0 - jar.Unaccomplished(t - off));
    }
    std::snprintf(line, sizeof line, "%.4f;%.6f;%.1f\n", t, temp, t <= off ? kRetort : kWater);
    text += line;
  }
  return text;
}

struct TJarCase {
  const char* Name;
  double Radius;  // cm
  double Height;  // cm
};

void PrintTo(const TJarCase& c, std::ostream* os) { *os << c.Name; }

class BallOnConduction : public testing::TestWithParam<TJarCase> {};

TEST_P(BallOnConduction, HeatingLineAfterTheLagGivesTheClosedForms) {
  const TJarCase& c = GetParam();
  const TCylinderCentre jar(0.09, c.Radius, c.Height);
  const double off = std::round(2.5 * jar.Fh());
  const TLogReport report = AnalyseLog(Read(ConductionLog(jar, off, 1.0)), {});
  ASSERT_TRUE(report.Ball) << report.BallRefusal;
  EXPECT_EQ(report.Ball->ComeUp, 0.0);
  EXPECT_EQ(report.Ball->HeatingOff, off);
  EXPECT_NEAR(report.Ball->RetortTemp, 121.1, 1e-12);
  EXPECT_NEAR(report.Ball->Fh / jar.Fh(), 1.0, 0.03) << report.Ball->Fh << " " << jar.Fh();
  EXPECT_NEAR(report.Ball->Jh / 2.0397, 1.0, 0.06) << report.Ball->Jh;
  // The line starts after the lag, not at the come-up.
  EXPECT_GT(report.Ball->HeatingRange.From, 0.1 * jar.Fh());
  EXPECT_EQ(report.Ball->HeatingRange.To, off);
  // The jar's own heating-off is the autoclave's.
  EXPECT_EQ(report.HeatingOffMinute, off);
}

INSTANTIATE_TEST_SUITE_P(TwoJars, BallOnConduction,
                         testing::Values(TJarCase{"half_litre", 4.0, 10.0},
                                         TJarCase{"litre_and_a_half", 5.0, 15.0}),
                         [](const testing::TestParamInfo<TJarCase>& param) {
                           return std::string(param.param.Name);
                         });

// Sampled a hundred times more often, the same line: the search is linear
// in the samples and finds it in a long log too.
TEST(BallOnConduction, ALongLogGivesTheSameFactors) {
  const TCylinderCentre jar(0.09, 4.0, 10.0);
  const double off = std::round(2.5 * jar.Fh());
  const TLogReport coarse = AnalyseLog(Read(ConductionLog(jar, off, 1.0)), {});
  TAnalysisOptions options;
  options.CoolingMedium = 20.0;
  const TLogReport fine = AnalyseLog(Read(ConductionLog(jar, off, 0.01)), options);
  ASSERT_TRUE(coarse.Ball && fine.Ball) << fine.BallRefusal;
  EXPECT_GT(fine.Samples, 19'000u);
  EXPECT_NEAR(fine.Ball->Fh / coarse.Ball->Fh, 1.0, 0.01);
  EXPECT_NEAR(fine.Ball->Jh / coarse.Ball->Jh, 1.0, 0.02);
  ASSERT_TRUE(fine.Ball->Fc);
  // Cooling from the centre's own curve: the same conduction, so fc = fh.
  EXPECT_NEAR(*fine.Ball->Fc / jar.Fh(), 1.0, 0.03);
}

// An autoclave that regulates at 121 ± 0.9 °C (a sine of 7 minutes) from
// minute 10 to 85, sampled every half minute: its set-point is the middle
// of the band, not its top, it holds for the 75 minutes, and the heating
// goes off at minute 85.
TEST(Holding, RegulatingAutoclaveGivesTheSetPointTheHoldingAndTheHeatingOff) {
  const TCylinderCentre jar(0.09, 4.0, 10.0);
  std::string text = "minute;jar;autoclave\n";
  char line[96];
  for (int i = 0; i <= 2 * 130; ++i) {
    const double t = i * 0.5;
    double autoclave = 40.0;
    if (t < 10.0) {
      autoclave = 20.0 + 10.1 * t;
    } else if (t <= 85.0) {
      autoclave = 121.0 + 0.9 * std::sin(2.0 * std::numbers::pi * (t - 10.0) / 7.0);
    } else if (t < 95.0) {
      autoclave = 121.0 - 8.1 * (t - 85.0);
    }
    double temp = 121.0 - 101.0 * jar.Unaccomplished(t - 5.0);
    if (t > 85.0) {
      temp += (40.0 - 121.0) * (1.0 - jar.Unaccomplished(t - 85.0));
    }
    std::snprintf(line, sizeof line, "%.1f;%.3f;%.3f\n", t, temp, autoclave);
    text += line;
  }
  const TLogReport report = AnalyseLog(Read(text), {});
  ASSERT_TRUE(report.RetortTemp && report.TimeAtHolding);
  EXPECT_NEAR(*report.RetortTemp, 121.0, 0.1);
  EXPECT_NEAR(*report.TimeAtHolding, 75.0, 1.0);
  EXPECT_NEAR(report.HeatingOffMinute, 85.0, 1.0);
  ASSERT_TRUE(report.Band);
  EXPECT_GE(*report.Band, 0.9);
}

TEST(Holding, WithoutAnAutoclaveTheJarFallingForGoodIsTheHeatingOff) {
  // A plateau from minute 20 to 40, then the fall: not the plateau's first
  // sample.
  const TLogReport report =
      AnalyseLog(Read("0,20\n5,40\n10,60\n15,80\n20,100\n25,100.2\n30,100.1\n35,100.3\n40,100.2\n"
                      "45,92\n50,84\n"),
                 {});
  EXPECT_EQ(report.HeatingOffMinute, 40.0);
}

TEST(BallFactors, NeedAnAutoclaveAbove100ForTenSamples) {
  const TLogReport cold =
      AnalyseLog(Read("t,jar,autoclave\n0,20,90\n1,30,95\n2,40,99\n3,50,100\n4,55,90\n"), {});
  EXPECT_FALSE(cold.Ball);
  EXPECT_EQ(cold.BallRefusal, "run.csv: the autoclave never gets above 100 °C: no Ball factors");
  const TLogReport few =
      AnalyseLog(Read("t,jar,autoclave\n0,20,120\n1,30,120\n2,40,120\n3,50,120\n4,55,90\n"), {});
  EXPECT_EQ(few.BallRefusal,
            "run.csv: only 4 samples of the autoclave above 100 °C: Ball's factors need at least "
            "10");
}

TEST(BallFactors, OptionsNeedAnAutoclaveColumn) {
  TAnalysisOptions options;
  options.CoolingMedium = 20.0;
  try {
    AnalyseLog(Read("0,20\n10,100\n20,110\n"), options);
    FAIL() << "no error";
  } catch (const ELogError& error) {
    EXPECT_EQ(std::string(error.what()),
              "run.csv: --cooling-medium: the log has no autoclave column (see --columns)");
  }
}

TEST(BallFactors, UnaskedRefusalLeavesTheRestOfTheReport) {
  // The jar is never below the autoclave after the come-up: no heating
  // line, but the F-value is still reported.
  const TLogReport report =
      AnalyseLog(Read("0,20,20\n5,121,121\n10,121,121\n15,121,121\n20,60,40\n"), {});
  EXPECT_FALSE(report.Ball);
  EXPECT_FALSE(report.BallRefusal.empty());
  EXPECT_GT(report.FValue, 0.0);
}

// ---------------------------------------------------------------------------
// The profile fit.

// A log sampled every half minute from a calculation of catalogue entry
// `model`: 20 °C at switch-on rising straight to 100 °C at time100, then
// the model's own ramp and cooling curve, and a few minutes more at the
// cooling speed below 100 °C. The heater goes off before the holding
// temperature is reached, so there is no holding.
std::string LogFromCalculation(const ACalc::TModel& model, ACalc::TCalc& calc) {
  calc = ACalc::CalcFor(model, 125, model.Time100 + 30);
  ACalc::TCalcResult result;
  ACalc::TPointList heat;
  ACalc::TPointList cool;
  ACalc::Simulate(calc, result, heat, cool, ".");
  std::vector<std::pair<double, double>> curve = heat.Points;
  curve.insert(curve.end(), cool.Points.begin() + 1, cool.Points.end());
  const double t0 = curve.front().first;
  const double end = curve.back().first;
  const auto at = [&](double t) {
    if (t <= t0) {
      return 20.0 + 80.0 * t / t0;
    }
    if (t >= end) {
      return 100.0 - model.CoolSpeed * (t - end);
    }
    for (std::size_t i = 1; i < curve.size(); ++i) {
      const auto [x0, y0] = curve[i - 1];
      const auto [x1, y1] = curve[i];
      if (t <= x1 && x1 > x0) {
        return y0 + (y1 - y0) * (t - x0) / (x1 - x0);
      }
    }
    return 100.0;
  };
  std::string text = "minute,jar\n";
  for (double t = 0.0; t <= end + 5.0; t += 0.5) {
    text += Exact(t) + "," + Exact(at(t)) + "\n";
  }
  return text;
}

class FitRoundTrip : public testing::TestWithParam<std::size_t> {};

TEST_P(FitRoundTrip, GivesBackTheCatalogueProfile) {
  const ACalc::TModel& model = ACalc::Catalogue.at(GetParam());
  ACalc::TCalc calc;
  const TLog log = Read(LogFromCalculation(model, calc));
  TAnalysisOptions options;
  options.Fit = true;
  const TLogReport report = AnalyseLog(log, options);
  ASSERT_TRUE(report.Fit);
  const TFitReport& fit = *report.Fit;
  EXPECT_EQ(fit.Time100, model.Time100);
  EXPECT_NEAR(fit.HeatSpeed, model.HeatSpeed, 0.01 * model.HeatSpeed);
  EXPECT_NEAR(fit.CoolSpeed, model.CoolSpeed, 0.01 * model.CoolSpeed);
  EXPECT_LT(fit.RmsHeating, 0.05);
  EXPECT_LT(fit.RmsCooling, 0.05);
  // The model's run holds the peak, rounded, from the peak's minute: the
  // switch-off of the calculation.
  EXPECT_EQ(fit.KeepTime, calc.KeepTime);
  EXPECT_EQ(fit.KeepTemp, text::RoundHalfEven(report.MaxTemp));
}

INSTANTIATE_TEST_SUITE_P(Catalogue, FitRoundTrip,
                         testing::Range<std::size_t>(0, ACalc::kModelCount));

TEST(FitProfile, TimeOf100IsInterpolatedAndRoundedHalfToEven) {
  struct TCase {
    const char* Text;
    std::int32_t Time100;
    double Exact;
  };
  const TCase cases[] = {
      {"0,20\n10,90\n20,110\n21,112\n22,114\n23,116\n24,115\n25,114\n26,113\n", 15, 15.0},
      {"0,20\n10,96\n11,104\n12,106\n13,108\n14,107\n15,106\n16,105\n", 10, 10.5},
      {"0,20\n11,96\n12,104\n13,106\n14,108\n15,107\n16,106\n17,105\n", 12, 11.5},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    TAnalysisOptions options;
    options.Fit = true;
    const TLogReport report = AnalyseLog(Read(c.Text), options);
    ASSERT_TRUE(report.Fit);
    EXPECT_EQ(report.Fit->Time100, c.Time100);
    EXPECT_DOUBLE_EQ(report.Fit->Time100Exact, c.Exact);
  }
}

TEST(FitProfile, SlopesOfTheTwoStraightParts) {
  // The log solved by hand in FitLog.h.
  TAnalysisOptions options;
  options.Fit = true;
  const TLogReport report = AnalyseLog(Read(jarheat::test::kFitLog), options);
  ASSERT_TRUE(report.Fit);
  const TFitReport& fit = *report.Fit;
  EXPECT_EQ(fit.HeatingFirst, 1u);
  EXPECT_EQ(fit.HeatingLast, 5u);
  EXPECT_EQ(fit.CoolingFirst, 8u);
  EXPECT_EQ(fit.CoolingLast, 11u);
  // x 10..14 (mean 12), y 100, 103, 106, 108, 109.2 (mean 105.24):
  // sxy = (-2)(-5.24) + (-1)(-2.24) + 0 + (1)(2.76) + (2)(3.96) = 23.4,
  // sxx = 10.
  EXPECT_NEAR(fit.HeatSpeed, 2.34, 1e-9);
  // x 17..20 (mean 18.5), y 108, 106, 104.5, 102 (mean 105.125):
  // sxy = -1.5(2.875) - 0.5(0.875) + 0.5(-0.625) + 1.5(-3.125) = -9.75,
  // sxx = 5.
  EXPECT_NEAR(fit.CoolSpeed, 1.95, 1e-9);
  // Residuals of the cooling line 108.05, 106.1, 104.15, 102.2:
  // -0.05, -0.1, 0.35, -0.2.
  EXPECT_NEAR(fit.RmsCooling, std::sqrt((0.0025 + 0.01 + 0.1225 + 0.04) / 4.0), 1e-9);
  EXPECT_EQ(fit.KeepTemp, 110);
  EXPECT_EQ(fit.KeepTime, 16);  // the last sample at the peak
}

// A jar log without an autoclave that holds its peak for 20 minutes: the
// fitted profile's model holds as long (switched off at the plateau's last
// sample, not its first), so its F-value is the same profile's calculation
// for that run and comes near the log's instead of a tenth of it.
TEST(FitProfile, WithoutAnAutoclaveTheModelHoldsThePlateau) {
  std::string text = "minute,jar\n";
  for (int i = 0; i <= 120; ++i) {
    const double t = 0.5 * i;
    double jar = t <= 20 ? 20 + 4 * t : std::min(125.0, 100 + 2.5 * (t - 20));
    if (t > 50) {
      jar = std::max(20.0, 125 - 5 * (t - 50));
    }
    text += Exact(t) + "," + Exact(jar) + "\n";
  }
  TAnalysisOptions options;
  options.Fit = true;
  const TLogReport report = AnalyseLog(Read(text), options);
  ASSERT_TRUE(report.Fit) << report.FitError;
  const TFitReport& fit = *report.Fit;
  EXPECT_EQ(fit.KeepTemp, 125);
  EXPECT_EQ(fit.KeepTime, 50);
  ACalc::TCalc calc;
  calc.KeepTemp = 125;
  calc.KeepTime = 50;
  calc.Time100 = fit.Time100;
  calc.HeatSpeed = fit.HeatSpeed;
  calc.CoolSpeed = fit.CoolSpeed;
  EXPECT_EQ(fit.FValueModel, ACalc::ModelFValue(calc, {}).Total);
  EXPECT_NEAR(fit.FValueModel, report.FValue, 0.05 * report.FValue);
}

TEST(FitProfile, WarnsWhenTheStraightLinePromisesMore) {
  // A jar whose centre lags: it rises slowly after 100 °C and fast near
  // the end. The straight heating line from 100 °C runs above that curve,
  // and the model then holds the autoclave's 120 °C where the jar only
  // crept from 119 to 120.
  std::string text = "minute,jar,autoclave\n0,20,20\n";
  for (int t = 10; t <= 40; ++t) {
    const double u = (t - 10) / 20.0;
    const double jar = t <= 30 ? 100.0 + 19.0 * u * u : 119.0 + 0.1 * (t - 30);
    text += std::to_string(t) + "," + Exact(jar) + ",120\n";
  }
  for (int t = 41; t <= 60; ++t) {
    text += std::to_string(t) + "," + Exact(120.0 - (t - 40)) + ",100\n";
  }
  TAnalysisOptions options;
  options.Fit = true;
  const TLogReport report = AnalyseLog(Read(text), options);
  ASSERT_TRUE(report.Fit);
  EXPECT_EQ(report.Fit->KeepTemp, 120);
  EXPECT_EQ(report.Fit->KeepTime, 40);
  EXPECT_TRUE(report.Fit->Warning);
  EXPECT_GT(report.Fit->FValueModel, report.FValue);
}

// Beyond a fifth either way the warning names the measurement of a
// conduction jar; a smaller promise of more is still warned of.
TEST(FitProfile, WarningsBothWaysNameTheConductionFitBeyondAFifth) {
  const struct {
    double Model;
    bool Warns;
    const char* Side;  // nullptr: no warning
    bool NamesConduction;
  } cases[] = {
      {2.0, false, nullptr, false}, {1.61, false, nullptr, false}, {1.59, true, "меньше", true},
      {0.32, true, "меньше", true}, {2.01, true, "больше", false}, {2.39, true, "больше", false},
      {2.41, true, "больше", true}, {18.0, true, "больше", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Model);
    EXPECT_EQ(FitWarns(c.Model, 2.0), c.Warns);
    if (c.Side == nullptr) {
      continue;
    }
    TFitReport fit;
    fit.FValueModel = c.Model;
    const std::string text = FitWarningText(fit, 2.0, ",");
    EXPECT_NE(text.find(std::string(c.Side) + " измеренного 2,00"), std::string::npos) << text;
    EXPECT_EQ(text.find("--fit-conduction РАДИУС:ВЫСОТА") != std::string::npos, c.NamesConduction)
        << text;
  }
}

// A fit that cannot be had leaves the log's own figures and says why.
TEST(FitProfile, RefusesLogsWithoutTheParts) {
  struct TCase {
    const char* Text;
    std::string Message;
  };
  const TCase cases[] = {
      {"0,20\n10,60\n20,99.9\n",
       "run.csv: --fit: the jar never reaches 100 °C (its highest is 99.9 °C on line 3)"},
      {"0,101\n10,110\n20,105\n",
       "run.csv: --fit: the jar is at 101 °C already at the first sample (line 1): the log does "
       "not show when it reached 100 °C"},
      {"0,20\n10,100\n11,110\n12,109\n13,108\n14,107\n",
       "run.csv: --fit: only 2 samples from reaching 100 °C (line 2) to within 1 °C of the peak "
       "(line 3): the heating part needs at least 3"},
      {"0,20\n10,100\n11,105\n12,110\n13,108\n14,99\n",
       "run.csv: --fit: only 1 sample after the peak (line 4) at or above 100 °C: the cooling "
       "part needs at least 3"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    TAnalysisOptions options;
    options.Fit = true;
    const TLogReport report = AnalyseLog(Read(c.Text), options);
    EXPECT_FALSE(report.Fit);
    EXPECT_EQ(report.FitError, c.Message);
    EXPECT_GT(report.Samples, 0u);
  }
}

// ---------------------------------------------------------------------------
// Options and the CSV.

TEST(LogAnalysisOptions, RefuseBadTexts) {
  struct TCase {
    std::function<void()> Parse;
    std::string Message;
  };
  const TCase cases[] = {
      {[] { ParseRangeOption("10", "--fit-heating"); },
       "--fit-heating: expected FROM:TO in minutes, got \"10\""},
      {[] { ParseRangeOption("20:10", "--fit-cooling"); },
       "--fit-cooling: FROM is after TO in \"20:10\""},
      {[] { ParseRangeOption("a:10", "--fit-cooling"); },
       "--fit-cooling: expected FROM:TO in minutes, got \"a:10\""},
      {[] { ParseTemperatureOption("401", "--retort-temp", TTempUnit::Celsius); },
       "--retort-temp: \"401\" is outside -50 to 400 °C"},
      {[] { ParseTemperatureOption("hot", "--cooling-medium", TTempUnit::Fahrenheit); },
       "--cooling-medium: \"hot\" is not a temperature"},
      {[] { ParseZOption("0"); }, "--z: \"0\" is not above 0"},
      {[] { ParseTrefOption("x"); }, "--tref: \"x\" is not a temperature"},
      {[] { ParseTrefOption("1e400"); }, "--tref: \"1e400\" is out of range"},
      {[] { ParseZOption("1,0e-400"); }, "--z: \"1,0e-400\" is out of range"},
      {[] { ParseTemperatureOption(" -1e999", "--retort-temp", TTempUnit::Celsius); },
       "--retort-temp: \" -1e999\" is outside -50 to 400 °C"},
  };
  for (const TCase& c : cases) {
    try {
      c.Parse();
      ADD_FAILURE() << c.Message;
    } catch (const ELogError& error) {
      EXPECT_EQ(std::string(error.what()), c.Message);
    }
  }
  EXPECT_EQ(ParseRangeOption(" 2,5 : 10 ", "--fit-heating"), (TMinuteRange{2.5, 10.0}));
  EXPECT_EQ(ParseTemperatureOption("250,5", "--retort-temp", TTempUnit::Fahrenheit), 250.5);
}

TEST(LogCsv, SamplesWithLethalRateAndRunningFValue) {
  const TLog log = Read("0,111.1,121\n2,121.1,121\n3,121.1,110\n");
  EXPECT_EQ(LogCsv(log, {}, "."),
            "line,minute,jar_temp,autoclave_temp,lethal_rate,f_value\n"
            "1,0,111.1," +
                Exact(121.0) + "," + Exact(ACalc::LethalRate(111.1, {})) + ",0\n" +
                "2,2,121.1,121,1," + Exact((ACalc::LethalRate(111.1, {}) + 1.0) / 2.0 * 2.0) +
                "\n" + "3,3,121.1,110,1," +
                Exact((ACalc::LethalRate(111.1, {}) + 1.0) / 2.0 * 2.0 + 1.0) + "\n");
  // A comma as the decimal symbol: fields separated by semicolons.
  const TLog two = Read("0;20,5\n1;30\n2;40\n");
  const std::string csv = LogCsv(two, ACalc::TLethality{20.5, 10.0}, ",");
  EXPECT_TRUE(csv.starts_with("line;minute;jar_temp;lethal_rate;f_value\n1;0;20,5;1;0\n2;1;30;"))
      << csv;
  // Any other symbol leaves the comma to the fields, as for the curve's CSV.
  const std::string dot = LogCsv(two, ACalc::TLethality{20.5, 10.0}, "·");
  EXPECT_TRUE(dot.starts_with("line,minute,jar_temp,lethal_rate,f_value\n1,0,20·5,1,0\n2,1,30,"))
      << dot;
}

}  // namespace
}  // namespace jarheat::logs
