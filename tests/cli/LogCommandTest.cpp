// jarheat-cli --log run in-process: the options, the report's keys and
// texts, the CSV file and the profile saved to the own-jar file.
#include "cli/LogCommand.h"
#include "tests/logs/BallLog.h"
#include "tests/logs/FitLog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli/Cli.h"
#include "cli/Options.h"
#include "jars/OwnJars.h"
#include "logs/LogAnalysis.h"
#include "platform/text/MessageText.h"
#include "platform/text/NumberText.h"
#include "tests/files/FileTesting.h"

namespace jarheat::cli {
namespace {

using Json = nlohmann::ordered_json;
using jarheat::test::FileBytes;
using jarheat::test::FolderListing;
using jarheat::test::PutFile;
using jarheat::test::TTestFolder;
using TOptions = std::vector<std::pair<std::string, std::string>>;

// The log of Ball's factors solved by hand: Tr 120 °C after an overshoot,
// come-up at 10, heating-off at 40.
using jarheat::test::kBallLog;

// A jar without an autoclave column whose profile fits: time100 10,
// heat_speed 2.34, cool_speed 1.95.
using jarheat::test::kFitLog;  // the log solved by hand in FitLog.h
// Degrees Fahrenheit, with 212 °F (100 °C) as the boiling mark: the jar passes it by minute 10 at
// 220, peaks at 233 (about 111.7 °C) and is back under it at 210. The refusals of --tref and --z
// given in °F run on it together with --fit.
const char* const kFitLogFahrenheit =
    "0,70\n10,220\n11,225\n12,230\n13,232\n14,233\n15,233\n16,230\n17,225\n18,215\n"
    "19,210\n";

// What one run left behind. Status starts at -1, which is neither the 0 of a success nor the 2 of
// a refusal, so a run that was never made can't pass for either.
struct TRun {
  int Status = -1;
  std::string Out;
  std::string Err;
};

// Runs the command on `log` given on standard input, with the options set
// by name as a command line would set them.
TRun RunLog(const std::string& log, const TOptions& options, std::string_view symbol = ".",
            std::optional<jars::TJarEnvironment> environment = std::nullopt) {
  // The command is filled through SetLogOption instead of an argv. The log is standard input
  // unless the options hold a "--log", which then replaces the "-" set here; tests that need a
  // real file rely on this.
  TLogCommand command;
  command.Log = "-";
  for (const auto& [name, value] : options) {
    // EXPECT and not ASSERT: GoogleTest's ASSERT macros return without a value, so they don't
    // compile in a function that returns TRun. An unknown name fails the test, and the run still
    // goes on.
    EXPECT_TRUE(SetLogOption(command, name, value)) << name;
  }
  // No test may see the user's own-jar file.
  command.JarEnvironment = environment ? *environment : jars::TJarEnvironment{};
  std::istringstream in(log);
  std::ostringstream out;
  std::ostringstream err;
  TRun run;
  run.Status = RunLogCommand(command, symbol, in, out, err);
  run.Out = out.str();
  run.Err = err.str();
  return run;
}

// The keys in the order they stand in the text. This works because Json is ordered_json, which
// keeps the order of insertion; plain nlohmann::json would sort them, and the comparisons below
// would no longer notice a key that moved.
std::vector<std::string> Keys(const Json& object) {
  std::vector<std::string> keys;
  for (const auto& item : object.items()) {
    keys.push_back(item.key());
  }
  return keys;
}

// Their order is part of the expectation, since Keys() is compared with the list element by
// element.
const std::vector<std::string> kBaseKeys = {
    "samples", "f_value", "f_heating",     "f_cooling", "tref",
    "z",       "unit",    "time_over_100", "max_temp",  "max_temp_minute"};

// The columns' roles, every probe's figures and the deciding probe, then
// the unit of numeric times.
const std::vector<std::string> kRoleKeys = {"columns", "probes", "deciding_probe", "time_unit"};

// The base keys, `holding` (time_at_holding) or none, the roles, `more`.
std::vector<std::string> BaseAnd(std::vector<std::string> more, bool holding = false) {
  // The pieces are joined in the order the report prints them. BaseAnd({"ball"}, true) gives the
  // 10 base keys, time_at_holding, the 4 role keys and then "ball": 16 in all.
  std::vector<std::string> keys = kBaseKeys;
  if (holding) {
    keys.push_back("time_at_holding");
  }
  keys.insert(keys.end(), kRoleKeys.begin(), kRoleKeys.end());
  keys.insert(keys.end(), more.begin(), more.end());
  return keys;
}

// One log with its options and the exact top-level keys expected. Options leaves out --json, which
// the test adds itself.
struct TKeysCase {
  const char* Name;
  std::string Log;
  TOptions Options;
  std::vector<std::string> Keys;
  std::vector<std::string> BallKeys;  // empty: no "ball" object
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TKeysCase. A failing case is then shown by its name and not as a dump of bytes.
void PrintTo(const TKeysCase& c, std::ostream* os) { *os << c.Name; }

class LogCommandJson : public testing::TestWithParam<TKeysCase> {};

TEST_P(LogCommandJson, HasTheKeysOfWhatWasAsked) {
  const TKeysCase& c = GetParam();
  // A copy, because GetParam() hands out a const case and --json has to be added to its options.
  TOptions options = c.Options;
  options.emplace_back("--json", "");
  const TRun run = RunLog(c.Log, options);
  ASSERT_EQ(run.Status, kExitOk) << run.Err;
  EXPECT_EQ(run.Err, "");
  // An ASSERT, since back() on an empty string is undefined.
  ASSERT_FALSE(run.Out.empty());
  EXPECT_EQ(run.Out.back(), '\n');
  // The first line end is also the last character, so the report can't be spread over several
  // lines. A script may read it as one record per line.
  EXPECT_EQ(run.Out.find('\n'), run.Out.size() - 1) << "one line";
  const Json report = Json::parse(run.Out);
  EXPECT_EQ(Keys(report), c.Keys);
  // Byte for byte what the JSON library writes for the same object.
  EXPECT_EQ(report.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n", run.Out);
  // An empty list means that the inside of "ball" is not looked at, either because the log has no
  // autoclave and so no such key, or because the value is null.
  if (!c.BallKeys.empty()) {
    EXPECT_EQ(Keys(report.at("ball")), c.BallKeys);
  }
}

// The keys without a cooling medium. With one, fc, jc, cooling_range and r2_cooling are not
// appended at the end but stand beside their heating counterparts, which is why the full list is
// written out separately below.
const std::vector<std::string> kBallHeatingKeys = {
    "fh", "jh", "come_up", "heating_off", "retort_temp", "heating_range", "r2_heating"};
const std::vector<std::string> kBallAllKeys = {"fh",
                                               "jh",
                                               "fc",
                                               "jc",
                                               "come_up",
                                               "heating_off",
                                               "retort_temp",
                                               "heating_range",
                                               "cooling_range",
                                               "r2_heating",
                                               "r2_cooling"};

// An autoclave column is enough to bring time_at_holding and "ball" without an option asking for
// them, while a log of jar temperatures alone has neither key, not even as null. In
// "skipped_lines" one bad line of four leaves three samples. In "ball_not_found" the jar stands at
// the autoclave's 121 °C from minute 5, so there is no rising line to fit, and the reason goes
// into ball_error.
INSTANTIATE_TEST_SUITE_P(
    Options, LogCommandJson,
    testing::Values(
        TKeysCase{"jar_only", "0,20\n1,30\n2,40\n", {}, BaseAnd({}), {}},
        TKeysCase{"skipped_lines",
                  "0,20\n1,x\n2,40\n3,50\n",
                  {{"--skip-bad-lines", ""}},
                  BaseAnd({"skipped_lines"}),
                  {}},
        TKeysCase{"fit", kFitLog, {{"--fit", ""}}, BaseAnd({"fit"}), {}},
        TKeysCase{
            "autoclave_heating_only", kBallLog, {}, BaseAnd({"ball"}, true), kBallHeatingKeys},
        TKeysCase{"autoclave_with_cooling",
                  kBallLog,
                  {{"--cooling-medium", "20"}},
                  BaseAnd({"ball"}, true),
                  kBallAllKeys},
        // No straight heating line and nobody asked: "ball" is null.
        TKeysCase{"ball_not_found",
                  "t,jar,autoclave\n0,20,20\n5,121,121\n10,121,121\n15,121,121\n20,60,40\n",
                  {},
                  BaseAnd({"ball", "ball_error"}, true),
                  {}}));

// The heating numbers can be checked by hand. With fh 10, the distance to the retort's 120 °C
// falls tenfold every 10 minutes. From minute 10 to 40 that is three times, so 20 °C at minute 10
// becomes 0.02 °C at minute 40: the 119.98 expected as max_temp.
TEST(LogCommand, JsonValuesOfTheHandSolvedLog) {
  const TRun run = RunLog(kBallLog, {{"--json", ""}, {"--cooling-medium", "20"}});
  ASSERT_EQ(run.Status, kExitOk) << run.Err;
  const Json report = Json::parse(run.Out);
  EXPECT_EQ(report.at("samples"), 15);
  EXPECT_EQ(report.at("unit"), "C");
  EXPECT_EQ(report.at("tref"), 121.1);
  EXPECT_EQ(report.at("z"), 10.0);
  EXPECT_EQ(report.at("max_temp"), 119.98);
  EXPECT_EQ(report.at("max_temp_minute"), 40.0);
  const Json& ball = report.at("ball");
  // The factors come out of logarithms and a fitted line, so they get a tolerance. The
  // temperatures and minutes around them are compared exactly.
  EXPECT_NEAR(ball.at("fh").get<double>(), 10.0, 1e-9);
  EXPECT_NEAR(ball.at("jh").get<double>(), 0.52605359837907, 1e-9);
  EXPECT_NEAR(ball.at("fc").get<double>(), 20.0, 1e-9);
  EXPECT_NEAR(ball.at("jc").get<double>(), 1.50030006001200, 1e-9);
  EXPECT_EQ(ball.at("retort_temp"), 120.0);
  EXPECT_EQ(ball.at("come_up"), 10.0);
  EXPECT_EQ(ball.at("heating_off"), 40.0);
  EXPECT_EQ(ball.at("heating_range"), Json::array({10.0, 40.0}));
  EXPECT_EQ(ball.at("cooling_range"), Json::array({60.0, 100.0}));
  // The doubles are written in full: they read back as the library's.
  const logs::TLog log = logs::ReadLog(kBallLog, "-", {});
  // Analysed without the cooling medium that the command was given: the medium serves the cooling
  // factors and must leave the F-value and the two times as they are.
  const logs::TLogReport direct = logs::AnalyseLog(log, {});
  EXPECT_EQ(report.at("f_value").get<double>(), direct.FValue);
  // Sums of clock differences to the millisecond.
  const auto millisecond = [](double minutes) { return std::round(minutes * 60000.0) / 60000.0; };
  // A minute has 60000 milliseconds, so the helper rounds to a whole number of them and divides
  // back: a sum of 1.00000000001 minutes becomes 60000 / 60000 = 1. The report must hold the
  // rounded value itself, hence the exact comparison.
  EXPECT_EQ(report.at("time_over_100").get<double>(), millisecond(direct.TimeOver100));
  EXPECT_EQ(report.at("time_at_holding").get<double>(), millisecond(*direct.TimeAtHolding));
  // Column numbers count from 1, as --columns and the error messages count them. The array index
  // used elsewhere in these tests is one less.
  EXPECT_EQ(report.at("columns"), Json::parse(R"([{"column": 1, "name": "minute", "role": "time"},
      {"column": 2, "name": "jar", "role": "probe"},
      {"column": 3, "name": "autoclave", "role": "autoclave"}])"));
  EXPECT_EQ(report.at("deciding_probe"), "jar");
  EXPECT_EQ(report.at("probes").size(), 1u);
  EXPECT_EQ(report.at("probes")[0].at("f_value"), report.at("f_value"));
}

// Several probes: each with its figures, the coldest (lowest F) decides and
// the top-level figures are its; --probe chooses another and the report
// still names the deciding one.
TEST(LogCommand, SeveralProbesTheColdestDecides) {
  // Semicolons separate the fields so that the comma is free to be the decimal sign inside them.
  std::string log = "time;probe1;probe2;probe3;autoclave\n";
  for (int minute = 0; minute <= 60; ++minute) {
    // The jar approaches 121 °C from 20 °C for 40 minutes and then cools by 3 °C a minute from
    // wherever it got to. A larger lag means a slower jar: at minute 40 a lag of 9 gives about
    // 119.8 °C, 10 gives 119.2 and 12 gives 117.4. Probe2, with 12, is therefore the coldest
    // throughout the heating.
    const auto jar = [minute](double lag) {
      return minute <= 40 ? 20.0 + 101.0 * (1.0 - std::exp(-minute / lag))
                          : 20.0 + 101.0 * (1.0 - std::exp(-40.0 / lag)) - 3.0 * (minute - 40);
    };
    log += std::to_string(minute) + ";" + text::FormatFixed(jar(9.0), 2, ",") + ";" +
           text::FormatFixed(jar(12.0), 2, ",") + ";" + text::FormatFixed(jar(10.0), 2, ",") + ";" +
           (minute <= 40 ? "121" : "40") + "\n";
  }
  const TRun run = RunLog(log, {{"--json", ""}});
  ASSERT_EQ(run.Status, kExitOk) << run.Err;
  const Json report = Json::parse(run.Out);
  // Checked with ASSERT because the indexes 0 to 2 are used below.
  ASSERT_EQ(report.at("probes").size(), 3u);
  EXPECT_EQ(report.at("deciding_probe"), "probe2");
  const Json& probes = report.at("probes");
  // Together the two comparisons give probe2 < probe3 < probe1, the reverse of how fast they heat.
  // The deciding probe is thus neither the first nor the last column and can't be picked by
  // position.
  EXPECT_LT(probes[1].at("f_value").get<double>(), probes[2].at("f_value").get<double>());
  EXPECT_LT(probes[2].at("f_value").get<double>(), probes[0].at("f_value").get<double>());
  EXPECT_EQ(report.at("f_value"), probes[1].at("f_value"));
  EXPECT_EQ(report.at("columns")[4].at("role"), "autoclave");

  // Choosing a probe moves the top-level figures and adds "probe", but must not change the verdict
  // on which one decides.
  const TRun chosen = RunLog(log, {{"--json", ""}, {"--probe", "probe1"}});
  ASSERT_EQ(chosen.Status, kExitOk) << chosen.Err;
  const Json other = Json::parse(chosen.Out);
  EXPECT_EQ(other.at("probe"), "probe1");
  EXPECT_EQ(other.at("deciding_probe"), "probe2");
  // Compared with the first run's figures: the choice selects among the same per-probe results and
  // doesn't alter them.
  EXPECT_EQ(other.at("f_value"), probes[0].at("f_value"));

  const TRun text = RunLog(log, {}, ",");
  ASSERT_EQ(text.Status, kExitOk) << text.Err;
  EXPECT_NE(text.Out.find("Датчик «probe2»: F0 "), std::string::npos) << text.Out;
  EXPECT_NE(text.Out.find(" — решает: наименьшее F\n"), std::string::npos) << text.Out;
  EXPECT_NE(text.Out.find("Дальше — по датчику «probe2» с наименьшим F"), std::string::npos)
      << text.Out;
  // "autoclave" is a real column of this log, but its role isn't that of a probe, so its name is
  // refused just as an unknown one would be. The "-" in the message is the log's name when it
  // comes from standard input.
  const TRun missing = RunLog(log, {{"--probe", "autoclave"}});
  EXPECT_EQ(missing.Status, kExitError);
  EXPECT_EQ(missing.Err,
            "jarheat-cli: error: -: --probe: \"autoclave\" is not a probe of the log\n");
}

// The text rounds what it shows: a fit whose lines go through every sample
// deviates by 0 °C, not by a last bit of rounding such as 1.1E-14.
TEST(LogCommand, TheTextRoundsWhatItShows) {
  // The samples rise from 100 to 106 °C by 2 °C a minute over minutes 10 to 13, and fall back by
  // the same step over minutes 14 to 17. Straight lines pass through each of them, so whatever
  // deviation is computed is rounding alone.
  const TRun run =
      RunLog("0,20\n10,100\n11,102\n12,104\n13,106\n14,106\n15,104\n16,102\n17,100\n18,90\n",
             {{"--fit", ""}});
  ASSERT_EQ(run.Status, kExitOk) << run.Err;
  EXPECT_NE(run.Out.find("  отклонение прямых: нагрев 0 °C, охлаждение 0 °C;"), std::string::npos)
      << run.Out;
  // Looks through the whole report, so an unrounded tiny number in another line would be caught as
  // well.
  EXPECT_EQ(run.Out.find("E-"), std::string::npos) << run.Out;
}

// A fit or Ball's factors that cannot be had leave the report whole, with
// the reason, and exit 0.
TEST(LogCommand, MissingFitAndBallKeepTheReport) {
  const TRun fit = RunLog("0,20\n1,50\n2,99\n", {{"--json", ""}, {"--fit", ""}});
  ASSERT_EQ(fit.Status, kExitOk) << fit.Err;
  const Json report = Json::parse(fit.Out);
  EXPECT_TRUE(report.at("fit").is_null());
  EXPECT_EQ(report.at("fit_error"),
            "-: --fit: the jar never reaches 100 °C (its highest is 99 °C on line 3)");
  EXPECT_TRUE(report.contains("f_value"));
  const TRun text = RunLog("0,20\n1,50\n2,99\n", {{"--fit", ""}});
  EXPECT_NE(text.Out.find("Профиль банки не подобран: -: --fit: the jar never reaches 100 °C"),
            std::string::npos)
      << text.Out;

  // The range narrows the heating line to two samples. Two points always lie on a straight line,
  // so such a fit would say nothing about its quality; three is the least accepted.
  const TRun ball = RunLog(kBallLog, {{"--json", ""}, {"--fit-heating", "12:30"}});
  ASSERT_EQ(ball.Status, kExitOk) << ball.Err;
  const Json b = Json::parse(ball.Out);
  EXPECT_TRUE(b.at("ball").is_null());
  EXPECT_EQ(b.at("ball_error"),
            "-: --fit-heating: 2 samples from minute 12 to 30: a straight line needs at least 3");

  // A cooling without factors keeps the heating's.
  const TRun cooling = RunLog(
      kBallLog, {{"--json", ""}, {"--cooling-medium", "20.15"}, {"--fit-cooling", "60:100"}});
  // The log is a header and 15 samples, so the "16" in the message is the last sample, at minute
  // 100. There the jar is at 20.15 °C, exactly the medium given, and log10(0) has no value. The
  // heating factors don't depend on the medium and stay, with the reason put beside them in
  // cooling_error.
  ASSERT_EQ(cooling.Status, kExitOk) << cooling.Err;
  const Json c = Json::parse(cooling.Out);
  EXPECT_NEAR(c.at("ball").at("fh").get<double>(), 10.0, 1e-9);
  EXPECT_FALSE(c.at("ball").contains("fc"));
  EXPECT_EQ(c.at("ball").at("cooling_error"),
            "-:16: --fit-cooling: the jar at 20.15 °C is not above the cooling medium's 20.15 °C: "
            "log10(T - Tw) has no value");
}

TEST(LogCommand, JsonOfFitSkippedLinesAndFahrenheit) {
  std::string log = "t,jar\n";
  for (int i = 0; i < 12; ++i) {
    log += "x,1\n";  // lines 2..13
  }
  log += kFitLog;
  const TRun run = RunLog(log, {{"--json", ""}, {"--skip-bad-lines", ""}, {"--fit", ""}});
  ASSERT_EQ(run.Status, kExitOk) << run.Err;
  const Json report = Json::parse(run.Out);
  EXPECT_EQ(report.at("skipped_lines"),
            Json::parse(R"({"count": 12, "lines": [2, 3, 4, 5, 6, 7, 8, 9, 10, 11]})"));
  const Json& fit = report.at("fit");
  // "warning" is among the keys whether or not there is something to warn about; without a warning
  // its value is null. A reader of the JSON need not test for the key.
  EXPECT_EQ(Keys(fit),
            (std::vector<std::string>{"time100", "heat_speed", "cool_speed", "rms_heating",
                                      "rms_cooling", "f_value_model", "warning"}));
  EXPECT_EQ(fit.at("time100"), 10);
  EXPECT_NEAR(fit.at("heat_speed").get<double>(), 2.34, 1e-9);
  EXPECT_NEAR(fit.at("cool_speed").get<double>(), 1.95, 1e-9);
  EXPECT_TRUE(fit.at("warning").is_null() || fit.at("warning").is_string());

  // The samples are 100, 121.1 and 111.1 °C written in Fahrenheit.
  const TRun f = RunLog("0,212\n10,249.98\n15,231.98\n", {{"--json", ""}, {"--unit", "F"}});
  ASSERT_EQ(f.Status, kExitOk) << f.Err;
  const Json fahrenheit = Json::parse(f.Out);
  EXPECT_EQ(fahrenheit.at("unit"), "F");
  // The default in °F is 250 itself and not 121.1 °C converted, which would be 249.98, the very
  // value of the highest sample here. z is a difference of temperatures, so only the factor 1.8
  // applies: 10 °C becomes 18 °F.
  EXPECT_EQ(fahrenheit.at("tref"), 250.0);
  EXPECT_EQ(fahrenheit.at("z"), 18.0);
  EXPECT_EQ(fahrenheit.at("max_temp"), 249.98);
}

TEST(LogCommand, TextReportInTheDecimalSymbolInForce) {
  // The option is written with the comma in force, which checks reading as well as printing. Its
  // value equals the default reference temperature, so the heading stays "F0" and the direct
  // analysis with default options below gives the same F-value.
  const TRun run = RunLog(kBallLog, {{"--cooling-medium", "20"}, {"--tref", "121,1"}}, ",");
  ASSERT_EQ(run.Status, kExitOk) << run.Err;
  const std::string expected =
      "Образцов в журнале: 15\n"
      "Столбцы: 1 «minute» — время; 2 «jar» — датчик банки; 3 «autoclave» — автоклав\n"
      "F0 (121,1 °C, z 10 °C): " +
      text::FormatFixed(logs::AnalyseLog(logs::ReadLog(kBallLog, "-", {}), {}).FValue, 2, ",");
  // Only the beginning is compared, up to the last digit of the F-value; what follows it is left
  // to the searches below. If the output is shorter, substr returns what there is and the
  // comparison fails normally.
  EXPECT_EQ(run.Out.substr(0, expected.size()), expected) << run.Out;
  EXPECT_NE(run.Out.find("Автоклав при Т выдержки: 34,47 мин. (120 ± 0,5 °C)\n"), std::string::npos)
      << run.Out;
  // Four significant digits with trailing zeros dropped: 0.52605 is shown as 0,5261, and 1.50030
  // becomes 1.500 and then 1,5.
  EXPECT_NE(run.Out.find("Факторы Болла: fh 10 мин., jh 0,5261, fc 20 мин., jc 1,5\n"),
            std::string::npos)
      << run.Out;
  EXPECT_NE(run.Out.find("прямая нагрева 10–40 мин."), std::string::npos) << run.Out;
  // Another reference temperature is an F, not an F0.
  const TRun other = RunLog(kBallLog, {{"--tref", "115"}, {"--z", "8,5"}}, ",");
  // The line end in front ties the label to the start of a line, and the space after "F" keeps "F0
  // (" from matching.
  EXPECT_NE(other.Out.find("\nF (115 °C, z 8,5 °C): "), std::string::npos) << other.Out;
}

// Message is the bare text. The test adds the program's prefix and the line end, so each case also
// checks that nothing else is printed.
struct TErrorCase {
  const char* Name;
  std::string Log;
  TOptions Options;
  std::string Message;
};

// As for TKeysCase: declared beside its type so that GoogleTest can find it.
void PrintTo(const TErrorCase& c, std::ostream* os) { *os << c.Name; }

class LogCommandErrors : public testing::TestWithParam<TErrorCase> {};

TEST_P(LogCommandErrors, ExitTwoWithOneMessageAndNothingOnStdout) {
  const TErrorCase& c = GetParam();
  // Each refusal is tried with and without --json, because an error is plain text on standard
  // error in both modes and never a JSON object.
  for (const bool json : {false, true}) {
    TOptions options = c.Options;
    if (json) {
      options.emplace_back("--json", "");
    }
    const TRun run = RunLog(c.Log, options);
    EXPECT_EQ(run.Status, kExitError);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, "jarheat-cli: error: " + c.Message + "\n");
  }
}

// Some of these differ from a successful run by one option. The 99 °C log is a complete report
// under --fit, but --save-jar has nothing to save without a profile and so turns the same reason
// into a failure. Likewise a missing "ball" is no error until --cooling-medium asks for it. The
// limits -58 and 752 °F are -50 and 400 °C, shown in the user's unit. "save_jar_nowhere" depends
// on RunLog passing an empty jar environment, which leaves no default place for the file.
INSTANTIATE_TEST_SUITE_P(
    Refusals, LogCommandErrors,
    testing::Values(
        TErrorCase{"bad_line",
                   "0,20\n1,30\n2,x\n",
                   {},
                   "-:3: jar temperature (column 2): \"x\" is not a number"},
        TErrorCase{"unit", kFitLog, {{"--unit", "K"}}, "--unit: \"K\" is not C or F"},
        TErrorCase{
            "time_unit", kFitLog, {{"--time-unit", "h"}}, "--time-unit: \"h\" is not min or s"},
        TErrorCase{"columns",
                   kFitLog,
                   {{"--columns", "1"}},
                   "--columns: expected TIME,JAR or TIME,JAR,AUTOCLAVE, got \"1\""},
        TErrorCase{"start",
                   kFitLog,
                   {{"--start", "noon"}},
                   "--start: \"noon\" is not a time: a number, H:MM, HH:MM[:SS] or YYYY-MM-DD "
                   "HH:MM[:SS]"},
        TErrorCase{"tref", kFitLog, {{"--tref", "hot"}}, "--tref: \"hot\" is not a temperature"},
        TErrorCase{"z", kFitLog, {{"--z", "-1"}}, "--z: \"-1\" is not above 0"},
        // Finite in °F, beyond the double range once in °C (the fit's F-value
        // would have failed on it).
        TErrorCase{"tref_overflowing_in_celsius",
                   kFitLogFahrenheit,
                   {{"--unit", "F"}, {"--tref", "1e308"}, {"--fit", ""}},
                   "--tref: must be a finite temperature"},
        TErrorCase{"z_overflowing_in_celsius",
                   kFitLogFahrenheit,
                   {{"--unit", "F"}, {"--z", "1e308"}, {"--fit", ""}},
                   "--z: must be a finite number above 0"},
        TErrorCase{"retort_temp_in_fahrenheit",
                   kFitLog,
                   {{"--unit", "F"}, {"--retort-temp", "800"}},
                   "--retort-temp: \"800\" is outside -58 to 752 °F"},
        TErrorCase{"range",
                   kBallLog,
                   {{"--fit-heating", "40:10"}},
                   "--fit-heating: FROM is after TO in \"40:10\""},
        TErrorCase{"ball_option_without_autoclave",
                   kFitLog,
                   {{"--cooling-medium", "20"}},
                   "-: --cooling-medium: the log has no autoclave column (see --columns)"},
        TErrorCase{"save_jar_refused_fit",
                   "0,20\n1,50\n2,99\n",
                   {{"--save-jar", "mine"}},
                   "-: --fit: the jar never reaches 100 °C (its highest is 99 °C on line 3)"},
        TErrorCase{"csv_empty", kFitLog, {{"--csv", ""}}, "--csv: the file name is empty"},
        TErrorCase{"save_jar_to_empty_jars",
                   kFitLog,
                   {{"--save-jar", "mine"}, {"--jars", ""}},
                   "--jars: the file name is empty"},
        TErrorCase{"save_jar_nowhere",
                   kFitLog,
                   {{"--save-jar", "mine"}},
                   "--save-jar: no place for the own-jar file (" +
                       std::string(jars::NoDefaultPlaceReason()) + "): give --jars FILE"}));

TEST(LogCommand, ReadsAFileAndNamesItInMessages) {
  TTestFolder folder;
  // A name outside ASCII, so that opening the file and printing its name are both tried with
  // UTF-8.
  const std::string path = folder.File("прогон.csv");
  PutFile(path, "0,20\n1,30\n2,40\n3,y\n");
  TLogCommand command;
  command.Log = path;
  std::istringstream in;
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(RunLogCommand(command, ".", in, out, err), kExitError);
  EXPECT_EQ(err.str(), "jarheat-cli: error: " + path +
                           ":4: jar temperature (column 2): \"y\" is not a number\n");
  command.Log = folder.File("missing.csv");
  // Empties the text kept from the first run; otherwise the search below would also look through
  // the earlier message.
  err.str("");
  EXPECT_EQ(RunLogCommand(command, ".", in, out, err), kExitError);
  // Only the path is looked for here, not the whole message.
  EXPECT_NE(err.str().find(folder.File("missing.csv")), std::string::npos) << err.str();
  EXPECT_EQ(out.str(), "");
}

TEST(LogCommand, CsvFileHoldsTheSamples) {
  TTestFolder folder;
  const std::string csv = folder.File("out.csv");
  // Run with a decimal comma, so the expected text is made with the same symbol. LogCsv is called
  // directly on the same log, and the file has to match it byte for byte.
  const TRun run = RunLog(kBallLog, {{"--csv", csv}}, ",");
  ASSERT_EQ(run.Status, kExitOk) << run.Err;
  const logs::TLog log = logs::ReadLog(kBallLog, "-", {});
  EXPECT_EQ(FileBytes(csv), logs::LogCsv(log, {}, ","));
  // The listing also shows that no temporary file stays behind next to the result.
  EXPECT_EQ(FolderListing(folder.Path()), "out.csv\n");
  // A refused run writes no CSV.
  const std::string other = folder.File("other.csv");
  // The bad second line stops the run before the output file is created, so a script can't mistake
  // a partial table for a result.
  EXPECT_EQ(RunLog("0,20\n1,x\n2,30\n", {{"--csv", other}}).Status, kExitError);
  EXPECT_FALSE(std::filesystem::exists(other));
}

TEST(LogCommand, CsvToStandardOutputMovesTheReportToStandardError) {
  const logs::TLog log = logs::ReadLog(kBallLog, "-", {});
  for (const bool json : {false, true}) {
    TOptions options = {{"--csv", "-"}};
    if (json) {
      options.emplace_back("--json", "");
    }
    const TRun run = RunLog(kBallLog, options, ",");
    ASSERT_EQ(run.Status, kExitOk) << run.Err;
    EXPECT_EQ(run.Out, logs::LogCsv(log, {}, ","));
    // The same run without --csv. What it prints on standard output must be exactly what moved to
    // standard error, in text and in JSON alike.
    TOptions without;
    if (json) {
      without.emplace_back("--json", "");
    }
    EXPECT_EQ(run.Err, RunLog(kBallLog, without, ",").Out);
  }
}

TEST(LogCommand, ACsvThatIsAnInputIsRefusedBeforeAnythingIsRead) {
  TTestFolder folder;
  const std::string log = folder.File("run.csv");
  const std::string jars = folder.File("jars.toml");
  PutFile(log, kFitLog);
  // Kept in a variable so that the file can be compared with it after each refused run.
  const std::string own =
      "[[jar]]\nname = \"first\"\ntime100 = 21\nheat_speed = 0.5\ncool_speed = 0.2\n";
  PutFile(jars, own);
  // The second case reaches the log through an extra "." in the path. The two names differ as
  // text, so the check has to compare the files they lead to and not the strings. In the third
  // case the own-jar file is both read and rewritten by --save-jar.
  const struct {
    const char* What;
    TOptions Options;
    std::string Message;
  } cases[] = {
      {"the log itself",
       {{"--log", log}, {"--csv", log}},
       "--csv: " + log + " is the same file as --log " + log + ", which writing it would destroy"},
      {"the log, spelt otherwise",
       {{"--log", log}, {"--csv", folder.File(".") + "/run.csv"}},
       "--csv: " + folder.File(".") + "/run.csv is the same file as --log " + log +
           ", which writing it would destroy"},
      {"the own-jar file of --save-jar",
       {{"--log", log}, {"--save-jar", "new"}, {"--jars", jars}, {"--csv", jars}},
       "--csv: " + jars + " is the same file as --jars " + jars +
           ", which writing it would destroy"},
  };
  for (const auto& c : cases) {
    // Standard input is empty here because each case names its log with --log.
    const TRun run = RunLog("", c.Options);
    EXPECT_EQ(run.Status, kExitError) << c.What;
    EXPECT_EQ(run.Out, "") << c.What;
    EXPECT_EQ(run.Err, "jarheat-cli: error: " + c.Message + "\n") << c.What;
    EXPECT_EQ(FileBytes(log), kFitLog) << c.What;
    EXPECT_EQ(FileBytes(jars), own) << c.What;
  }
  // Checked once after the loop: none of the refused runs may have left a new file.
  EXPECT_EQ(FolderListing(folder.Path()), "jars.toml\nrun.csv\n");
}

TEST(OptionConflict, NamesTheOptionsThatDoNotGoTogether) {
  using TNames = std::vector<std::string_view>;
  // The names are views of string literals, which outlive the table. No message means that the
  // options go together.
  const struct {
    TNames Given;
    std::optional<std::string> Message;
  } cases[] = {
      {{}, std::nullopt},
      {{"--temp", "--time", "--json", "--tref", "--csv"}, std::nullopt},
      {{"--log", "--fit", "--json", "--tref", "--jars", "--csv", "--save-jar"}, std::nullopt},
      {{"--log", "--threads", "--decimal-symbol"}, std::nullopt},
      {{"--columns"}, "--columns requires --log or --autoclave-log"},
      {{"--autoclave-log", "--columns", "--time-unit", "--solve-f"}, std::nullopt},
      {{"--autoclave-log", "--skip-bad-lines"}, "--skip-bad-lines requires --log"},
      {{"--autoclave-log", "--time"}, "--autoclave-log excludes --time"},
      {{"--log", "--autoclave-log"}, "--autoclave-log excludes --log"},
      {{"--log", "--fit-conduction", "--fit"}, "--fit-conduction excludes --fit"},
      {{"--log", "--fit-conduction", "--save-jar"}, std::nullopt},
      {{"--json", "--skip-bad-lines"}, "--skip-bad-lines requires --log"},
      {{"--fit-cooling", "--temp"}, "--fit-cooling requires --log"},
      // Beside --log, the calculation's option is named first.
      {{"--batch", "--log"}, "--batch excludes --log"},
      {{"--log", "--fit", "--solve-f"}, "--solve-f excludes --log"},
      {{"--log", "--trace"}, "--trace excludes --log"},
      {{"--trace", "--list-jars", "--log"}, "--list-jars excludes --log"},
      // Of two faults, the same one whatever the order given.
      {{"--solve", "--jar", "--batch"}, "--batch excludes --jar"},
      {{"--batch", "--jar", "--solve"}, "--batch excludes --jar"},
      {{"--csv", "--solve-f", "--time"}, "--solve-f excludes --time"},
      {{"--fit", "--batch", "--temp"}, "--batch excludes --temp"},
  };
  // Rows with the same options in another order expect the same message, so the answer can't
  // depend on how the user typed them. In the last row --fit also lacks its --log, yet the
  // exclusion is what gets named.
  for (const auto& c : cases) {
    EXPECT_EQ(OptionConflict(c.Given), c.Message) << testing::PrintToString(c.Given);
  }
}

TEST(OptionTable, EveryOptionOfALogSetsAFieldOfTheCommand) {
  // Walks the program's own option table, so a newly added option is covered without touching this
  // test.
  for (const TOption& option : Options()) {
    // A new command for each option, so that no field set by one is still there for the next.
    TLogCommand command;
    // "x" would be a poor value for most options, but SetLogOption only stores the text. Values
    // are judged later by RunLogCommand, as the refusals above show with --unit "K".
    const bool sets = SetLogOption(command, option.Name, "x");
    // Options of the two scopes named here are held to opposite answers. One of another scope may
    // give either.
    if (option.Scope == TScope::Log) {
      EXPECT_TRUE(sets) << option.Name << " would be read and then ignored";
    }
    if (option.Scope == TScope::Calculation) {
      EXPECT_FALSE(sets) << option.Name;
    }
    // The field matches the kind of option: a flag sets a truth.
    if (option.LogFlag != nullptr) {
      EXPECT_TRUE(option.ValueName.empty()) << option.Name;
    }
    if (option.LogText != nullptr) {
      EXPECT_FALSE(option.ValueName.empty()) << option.Name;
    }
  }
  TLogCommand command;
  EXPECT_FALSE(SetLogOption(command, "--temp", "120"));
  EXPECT_TRUE(SetLogOption(command, "--save-jar", "Банка"));
  EXPECT_EQ(command.SaveJar, "Банка");
  EXPECT_TRUE(SetLogOption(command, "--fit", ""));
  EXPECT_TRUE(command.Fit);
}

// ---------------------------------------------------------------------------
// --save-jar

jars::TJarEnvironment ConfigIn(const TTestFolder& folder) {
  // Both variables point to the same folder in the test's own directory, so one expectation serves
  // Windows and the other systems. The folder isn't created here; making it is the command's task.
  jars::TJarEnvironment environment;
  environment.XdgConfigHome = folder.File("настройки");
  environment.AppData = folder.File("настройки");
  return environment;
}

// The profile that --save-jar should store, computed by calling the analysis directly on the same
// log. Only the name is taken from the caller.
ACalc::TModel FittedModel(const std::string& name) {
  const logs::TLog log = logs::ReadLog(kFitLog, "-", {});
  logs::TAnalysisOptions options;
  options.Fit = true;
  // Taken by value, because the report is a temporary that is gone at the end of the statement.
  // Reading Fit without a check needs a log that can be fitted, which kFitLog is.
  const logs::TFitReport fit = *logs::AnalyseLog(log, options).Fit;
  return ACalc::TModel{name, fit.Time100, fit.HeatSpeed, fit.CoolSpeed};
}

TEST(LogCommandSaveJar, CreatesTheDefaultFileAndItsFolder) {
  TTestFolder folder;
  // No --jars, so the place comes from the environment. --fit isn't given either: --save-jar makes
  // the fit on its own. The name holds a comma, spaces and Cyrillic letters, which must survive
  // the way through the file.
  const TRun run =
      RunLog(kFitLog, {{"--save-jar", "Банка 0,5 л, мой автоклав"}}, ",", ConfigIn(folder));
  ASSERT_EQ(run.Status, kExitOk) << run.Err;
  // $XDG_CONFIG_HOME/jarheat/jars.toml (on Windows under APPDATA), in a
  // folder with a Cyrillic name.
  const std::string file = *jars::JarFilePath(std::nullopt, ConfigIn(folder));
  // Guards the test itself: the path has to lie in the temporary folder and not in the user's real
  // settings.
  EXPECT_TRUE(file.starts_with(folder.File("настройки"))) << file;
  const jars::TJarList list = jars::ReadJarFile(file);
  ASSERT_EQ(list.Jars.size(), 1u);
  const ACalc::TModel expected = FittedModel("Банка 0,5 л, мой автоклав");
  EXPECT_EQ(std::get<ACalc::TModel>(list.Jars[0].Profile).Name, expected.Name);
  EXPECT_EQ(std::get<ACalc::TModel>(list.Jars[0].Profile).Time100, 10);
  // The speeds read back exactly as fitted.
  EXPECT_EQ(std::get<ACalc::TModel>(list.Jars[0].Profile).HeatSpeed, expected.HeatSpeed);
  EXPECT_EQ(std::get<ACalc::TModel>(list.Jars[0].Profile).CoolSpeed, expected.CoolSpeed);
  EXPECT_NE(run.Out.find("Профиль \"Банка 0,5 л, мой автоклав\" добавлен в " + file),
            std::string::npos)
      << run.Out;
  // The number under which the jar can be chosen. Three built-in jars come first, so the first own
  // jar is number 4.
  EXPECT_NE(run.Out.find("(банка 4)\n"), std::string::npos) << run.Out;
}

const std::string kOwnFile =
    "# my autoclave, measured in May\n"
    "[[jar]]\n"
    "name = \"first\"  # the small one\n"
    "time100 = 21\n"
    "heat_speed = 0.5\n"
    "cool_speed = 0.2\n";

TEST(LogCommandSaveJar, KeepsTheFileAndItsCommentsAndAppends) {
  TTestFolder folder;
  const std::string file = folder.File("jars.toml");
  PutFile(file, kOwnFile);
  const TRun run = RunLog(kFitLog, {{"--save-jar", "second"}, {"--jars", file}, {"--json", ""}});
  ASSERT_EQ(run.Status, kExitOk) << run.Err;
  // The whole file is compared, not just the list of jars, so a rewrite that dropped comments or
  // spacing from the old text would differ from the appended version.
  EXPECT_EQ(FileBytes(file), jars::WithJarAppended(kOwnFile, FittedModel("second")));
  // The JSON report is the one of --fit.
  EXPECT_TRUE(Json::parse(run.Out).contains("fit"));
}

TEST(LogCommandSaveJar, RefusesATakenNameLeavingEverythingAlone) {
  struct TCase {
    const char* Name;
    std::string Jar;
  };
  // A name can be taken by a jar in the user's file or by one of the built-in catalogue; the
  // second doesn't occur in the file at all. Both are refused alike.
  const TCase cases[] = {{"own", "first"}, {"built_in", ACalc::Catalogue[2].Name}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // A folder for each case, so that the listing below shows this run alone.
    TTestFolder folder;
    const std::string file = folder.File("jars.toml");
    const std::string csv = folder.File("run.csv");
    PutFile(file, kOwnFile);
    // --csv is given too, to show that the name is checked before any output is written: the
    // folder still holds just jars.toml afterwards.
    const TRun run = RunLog(kFitLog, {{"--save-jar", c.Jar}, {"--jars", file}, {"--csv", csv}});
    EXPECT_EQ(run.Status, kExitError);
    EXPECT_EQ(run.Out, "");
    EXPECT_NE(run.Err.find(file), std::string::npos) << run.Err;
    EXPECT_NE(run.Err.find("name"), std::string::npos) << run.Err;
    EXPECT_EQ(FileBytes(file), kOwnFile);
    EXPECT_EQ(FolderListing(folder.Path()), "jars.toml\n");
  }
}

TEST(LogCommandSaveJar, RefusesABrokenFileWithoutTouchingIt) {
  TTestFolder folder;
  const std::string file = folder.File("jars.toml");
  const std::string broken = kOwnFile + "colour = \"red\"\n";
  PutFile(file, broken);
  const TRun run = RunLog(kFitLog, {{"--save-jar", "second"}, {"--jars", file}});
  EXPECT_EQ(run.Status, kExitError);
  EXPECT_EQ(run.Out, "");
  EXPECT_NE(run.Err.find(file + ":7:"), std::string::npos) << run.Err;
  EXPECT_EQ(FileBytes(file), broken);
}

// The log command's errors are written as the calculations' are: control
// characters of the user's texts escaped, a broken own-jar file one line per
// problem.
TEST(LogCommandSaveJar, ReportsErrorsAsTheCalculationsDo) {
  TTestFolder folder;
  const std::string file = folder.File("jars.toml");
  PutFile(file, kOwnFile + "colour = \"red\"\n\"\\u001b[31m\" = 1\n");
  const TRun log = RunLog(kFitLog, {{"--save-jar", "second"}, {"--jars", file}});
  // The same broken file read by a calculation-side option through the full command line. Its
  // error text is the expectation for the log command, so both must report through the same
  // wording.
  const char* const argv[] = {"jarheat-cli", "--list-jars", "--jars", file.c_str()};
  std::istringstream in;
  std::ostringstream out;
  std::ostringstream err;
  ASSERT_EQ(RunCli(4, argv, in, out, err, CliEnvironment{}), kExitError);
  EXPECT_EQ(log.Status, kExitError);
  EXPECT_EQ(log.Err, err.str());
  EXPECT_EQ(log.Err.find('\x1b'), std::string::npos) << log.Err;
  EXPECT_NE(log.Err.find("\\x1b[31m"), std::string::npos) << log.Err;
  // The line end in front shows that the second problem begins a line of its own, with the
  // program's prefix repeated.
  EXPECT_NE(log.Err.find("\njarheat-cli: error: " + file + ":8:"), std::string::npos) << log.Err;

  // The hexadecimal escape ends at "[", which is no hexadecimal digit, so the name holds one
  // escape character followed by "[31mb.csv". The file doesn't exist, and its name has to appear
  // in the message.
  const std::string missing = folder.File("a\x1b[31mb.csv");
  const TRun named = RunLog("", {{"--log", missing}});
  EXPECT_EQ(named.Status, kExitError);
  EXPECT_TRUE(named.Err.starts_with("jarheat-cli: error: " + text::EscapeControls(missing) + ": "))
      << named.Err;
  EXPECT_EQ(named.Err.find('\x1b'), std::string::npos) << named.Err;
  // One line end, at the very end: a missing log is a single problem and gives a single line.
  EXPECT_EQ(named.Err.find('\n'), named.Err.size() - 1) << named.Err;
}

TEST(LogCommandSaveJar, AFailedReportAfterSavingSaysWhereTheJarWent) {
  TTestFolder folder;
  const std::string file = folder.File("jars.toml");
  PutFile(file, kOwnFile);
  // Built by hand because RunLog makes its own output stream, and this test needs one that is
  // already broken.
  TLogCommand command;
  command.Log = "-";
  command.SaveJar = "second";
  command.Jars = file;
  std::istringstream in(kFitLog);
  std::ostringstream out;
  out.setstate(std::ios::badbit);  // as a closed pipe or a full disk
  std::ostringstream err;
  EXPECT_EQ(RunLogCommand(command, ".", in, out, err), kExitError);
  // The exit code alone would suggest that nothing happened, and a second try would be refused
  // because the name is taken. The message therefore says what was done. Number 5 follows the
  // three built-in jars and the one already in the file.
  EXPECT_EQ(err.str(),
            "jarheat-cli: error: writing standard output failed; the profile \"second\" was "
            "added to " +
                file + " as jar 5\n");
  // The saved jar stays although the report failed: the file's own two jars, without the built-in
  // ones.
  EXPECT_EQ(jars::ReadJarFile(file).Jars.size(), 2u);
}

#if !defined(_WIN32)
TEST(LogCommandSaveJar, FailedWriteLeavesTheOldFileWhole) {
  TTestFolder folder;
  const std::string file = folder.File("jars.toml");
  PutFile(file, kOwnFile);
  // Declared outside the block so that the result outlives the limit, which must be lifted before
  // the checks and the clean-up.
  TRun run;
  {
    // Room for the old file, not for the grown one.
    const jarheat::test::TFileSizeLimit limit(kOwnFile.size() + 10);
    run = RunLog(kFitLog, {{"--save-jar", "second"}, {"--jars", file}});
  }
  EXPECT_EQ(run.Status, kExitError);
  EXPECT_EQ(run.Out, "");
  EXPECT_NE(run.Err.find(file), std::string::npos) << run.Err;
  // The old content survives in full, so the failed write can't have gone over the file in place,
  // and the listing shows that no half-written copy remains beside it.
  EXPECT_EQ(FileBytes(file), kOwnFile);
  EXPECT_EQ(FolderListing(folder.Path()), "jars.toml\n");
}
#endif

}  // namespace
}  // namespace jarheat::cli
