// jarheat-cli as a program: arguments, environment, standard input, what it
// writes where, and its exit codes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "ProcessRunner.h"
#include "calc/ACalc.h"
#include "calc/FValue.h"
#include "calc/ResultText.h"
#include "cli/Cli.h"
#include "platform/text/NumberText.h"
#include "tests/cli/CliTesting.h"
#include "tests/files/FileTesting.h"

namespace {

using jarheat::test::Lines;
using jarheat::test::RunProgram;
using jarheat::test::Shown;
using jarheat::test::TProcessResult;
using Json = nlohmann::json;
using TArgs = std::vector<std::string>;

std::string Int(std::int64_t value) { return jarheat::text::FormatInt(value); }

// The child is given a fixed locale, so the decimal symbol is a point wherever the tests run. The
// expected texts below rely on this.
const std::vector<std::string> kPlainEnvironment = {"LANG=C.UTF-8", "PATH=/usr/bin:/bin"};

TProcessResult RunCliProgram(const TArgs& args, const std::string& input = "",
                             const std::vector<std::string>& environment = kPlainEnvironment) {
  return RunProgram(JARHEAT_CLI_PATH, args, environment, input);
}

// Holds copies of the curve points rather than the point lists themselves, in the form PointsOf
// gives, so that the two can be compared directly.
struct TExpected {
  ACalc::TCalcResult Result;
  std::vector<std::pair<double, double>> Heat;
  std::vector<std::pair<double, double>> Cool;
  ACalc::TFValue F;
};

// The calculation done here, to compare the program's numbers with.
TExpected Expected(std::size_t jar, std::int32_t temp, std::int32_t time,
                   std::string_view symbol = ".", const ACalc::TLethality& lethality = {}) {
  // Runs the same library the program is built on. Tests that use this check that the program
  // passes its arguments through and prints the numbers unharmed; the literal texts elsewhere pin
  // the numbers themselves.
  const ACalc::TCalc calc = ACalc::CalcFor(ACalc::Catalogue[jar], temp, time);
  TExpected expected;
  ACalc::TPointList heat;
  ACalc::TPointList cool;
  // The symbol reaches the texts of the log, so a trace can match only when it was made with the
  // symbol the program used.
  ACalc::Simulate(calc, expected.Result, heat, cool, symbol);
  expected.Heat = heat.Points;
  expected.Cool = cool.Points;
  expected.F = ACalc::ModelFValue(calc, lethality);
  return expected;
}

std::vector<std::pair<double, double>> PointsOf(const Json& list) {
  std::vector<std::pair<double, double>> points;
  for (const Json& point : list) {
    // Does not stop the loop, but a point with fewer than two entries makes at() below throw,
    // which fails the test as well.
    EXPECT_EQ(point.size(), 2u);
    points.emplace_back(point.at(0).get<double>(), point.at(1).get<double>());
  }
  return points;
}

// Checks one calculation's JSON object against the calculation itself: the
// doubles must read back bit for bit.
void ExpectCalculation(const Json& object, std::size_t jar, std::int32_t temp, std::int32_t time,
                       bool withTrace, const ACalc::TLethality& lethality = {}) {
  SCOPED_TRACE(object.dump());
  const TExpected expected = Expected(jar, temp, time, ".", lethality);
  // Formatted with a point, so this check is only for runs whose decimal symbol is a point.
  const ACalc::TResultTexts texts = ACalc::ResultTexts(expected.Result, ".");
  EXPECT_EQ(object.at("temp").get<std::int32_t>(), temp);
  EXPECT_EQ(object.at("time").get<std::int32_t>(), time);
  EXPECT_EQ(object.at("jar").get<std::size_t>(), jar);
  EXPECT_EQ(object.at("efficiency").get<double>(), expected.Result.Efficiency);
  EXPECT_EQ(object.at("time_over_100").get<std::int32_t>(), expected.Result.TimeOver100);
  EXPECT_EQ(object.at("max_temp").get<double>(), expected.Result.MaxTemp);
  EXPECT_EQ(object.at("keep_spent").get<std::int32_t>(), expected.Result.KeepSpent);
  EXPECT_EQ(object.at("f_value").get<double>(), expected.F.Total);
  EXPECT_EQ(object.at("f_heating").get<double>(), expected.F.Heating);
  EXPECT_EQ(object.at("f_cooling").get<double>(), expected.F.Cooling);
  // The lethality is passed by the caller and must be the one given to the program by --tref and
  // --z; left out, it is the default on both sides.
  EXPECT_EQ(object.at("tref").get<double>(), lethality.Tref);
  EXPECT_EQ(object.at("z").get<double>(), lethality.Z);
  EXPECT_EQ(object.at("band").get<std::string>(),
            ACalc::BandName(ACalc::EfficiencyBand(expected.Result.Efficiency)));
  // The order inside the array is part of the format: efficiency, time over 100, highest
  // temperature, time at the holding temperature. The locale test below picks the temperature by
  // its index 2.
  EXPECT_EQ(object.at("texts"),
            Json::array({texts.Efficiency, texts.TimeOver100, texts.MaxTemp, texts.KeepSpent}));
  EXPECT_EQ(PointsOf(object.at("heat")), expected.Heat);
  EXPECT_EQ(PointsOf(object.at("cool")), expected.Cool);
  // Without --trace the key must be absent altogether, not present with an empty list.
  if (withTrace) {
    EXPECT_EQ(object.at("trace").get<std::vector<std::string>>(), expected.Result.Log);
  } else {
    EXPECT_FALSE(object.contains("trace"));
  }
}

TEST(CliProgram, StartUpCalculationAsText) {
  const TProcessResult run = RunCliProgram({});
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Err, "");
  // The whole output is compared, so an added line or a changed order of lines fails here. The run
  // has no arguments and thus pins the defaults: jar 0, 120 °C, 60 minutes, reference 121.1 °C and
  // z 10 °C.
  EXPECT_EQ(run.Out,
            "Эффективность стерилизации: 1.01\n"
            "Время при Т>100°C в банке: 100 мин.\n"
            "Банка достигла температуры: 109.5 °C\n"
            "Банка провела при Т выдержки: 0 мин.\n"
            "F0 (121.1 °C, z 10 °C): 2.80 мин.\n");
}

TEST(CliProgram, TraceFollowsTheResults) {
  const TProcessResult run = RunCliProgram({"--trace"});
  ASSERT_EQ(run.ExitCode, 0);
  const std::vector<std::string> lines = Lines(run.Out);
  const std::vector<std::string> log = Expected(0, 120, 60).Result.Log;
  // Five result lines, one empty line, then the log. The check has to come before the indexing and
  // the iterator arithmetic below, which need at least six lines.
  ASSERT_EQ(lines.size(), 5 + 1 + log.size());
  EXPECT_EQ(lines[4], "F0 (121.1 °C, z 10 °C): 2.80 мин.");
  EXPECT_EQ(lines[5], "");
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 6, lines.end()), log);
  EXPECT_EQ(lines.back(), "cool time spent = 123.146666666667");
}

TEST(CliProgram, JsonReadsBackToTheCalculation) {
  // The rows use each built-in jar and both ends of the time range, 0 and 600 minutes, as well as
  // 100 °C, where the holding temperature is just the threshold itself.
  const struct {
    std::size_t Jar;
    std::int32_t Temp;
    std::int32_t Time;
  } cases[] = {{0, 120, 60}, {1, 125, 600}, {2, 120, 89}, {3, 110, 137}, {0, 100, 60}, {1, 120, 0}};
  for (const auto& c : cases) {
    const TProcessResult run =
        RunCliProgram({"--json", "--jar", Int(static_cast<std::int64_t>(c.Jar)), "--temp",
                       Int(c.Temp), "--time", Int(c.Time)});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    // The object ends with a line break. back() needs a non-empty string, and the assertion on the
    // exit code stands before it.
    ASSERT_EQ(run.Out.back(), '\n');
    ExpectCalculation(Json::parse(run.Out), c.Jar, c.Temp, c.Time, false);
  }
  const TProcessResult traced =
      RunCliProgram({"--json", "--trace", "--temp", "125", "--time", "600"});
  ASSERT_EQ(traced.ExitCode, 0) << traced.Err;
  const Json object = Json::parse(traced.Out);
  ExpectCalculation(object, 0, 125, 600, true);
  EXPECT_EQ(object.at("trace").size(), 733u);
}

TEST(CliProgram, TemperatureTextsReadLikeTheWindowField) {
  const std::string startUp = RunCliProgram({}).Out;
  // Each text is 120 in another notation: hexadecimal 78 is 7 * 16 + 8, binary 1111000 is 64 + 32
  // + 16 + 8, and octal 170 is 64 + 56. Blanks are accepted before the number only; "120 " is
  // among the refused texts of the next test.
  for (const std::string text : {"120", "  120", "\t 120", "+120", "0120", "$78", "x78", "X78",
                                 "0x78", "0X78", "%1111000", "&170"}) {
    // The value is joined with "=", so that its leading blanks and signs reach the program as part
    // of one argument.
    const TProcessResult run = RunCliProgram({"--temp=" + text});
    EXPECT_EQ(run.ExitCode, 0) << '"' << text << "\" " << run.Err;
    EXPECT_EQ(run.Out, startUp) << '"' << text << '"';
  }
  // A separate value works as well when it does not start with a sign.
  EXPECT_EQ(RunCliProgram({"--temp", " 0x78"}).Out, startUp);
  EXPECT_EQ(RunCliProgram({"--temp", "+120"}).Out, startUp);
}

TEST(CliProgram, ErrorsGoToStandardErrorWithExitCodeTwo) {
  // Some rows lie right at a limit. 2147483648 is one more than a 32-bit integer holds and is
  // refused as a number, while 2147483647 is read and then refused by the tables. For --time and
  // --jar, 99999999999999999999 and -1 are still recognised as whole numbers and reported as
  // outside the range.
  const struct {
    TArgs Args;
    std::string Message;  // a part of standard error
  } cases[] = {
      {{"--temp", "abc"}, "\"abc\" is an invalid integer"},
      {{"--temp", "сто двадцать"}, "\"сто двадцать\" is an invalid integer"},
      {{"--jar", "\"один\\\""}, "--jar: \"\"один\\\"\" is not a whole number"},
      {{"--temp", "120 "}, "\"120 \" is an invalid integer"},
      {{"--temp", ""}, "--temp: \"\" is an invalid integer"},
      {{"--temp="}, "--temp"},
      {{"--temp=-"}, "\"-\" is an invalid integer"},
      {{"--temp", "12.0"}, "\"12.0\" is an invalid integer"},
      {{"--temp", "1e2"}, "\"1e2\" is an invalid integer"},
      {{"--temp", "2147483648"}, "\"2147483648\" is an invalid integer"},
      {{"--temp=-0x78"},
       "Температура выдержки -120 °C вне расчётных таблиц: расчёт возможен для 98–126 °C"},
      {{"--temp", "130", "--time", "600"}, "Температура выдержки 130 °C вне расчётных таблиц"},
      {{"--temp", "97"}, "Температура выдержки 97 °C"},
      {{"--temp", "2147483647", "--time", "600"}, "Температура выдержки 2147483647 °C"},
      {{"--temp=-2147483648"}, "Температура выдержки -2147483648 °C"},
      {{"--time", "601"}, "--time: 601 is outside 0 to 600"},
      {{"--time=-1"}, "--time: -1 is outside 0 to 600"},
      {{"--time", "99999999999999999999"}, "--time: 99999999999999999999 is outside 0 to 600"},
      {{"--time", "1.5"}, "--time: \"1.5\" is not a whole number"},
      {{"--time", "0x10"}, "--time: \"0x10\" is not a whole number"},
      {{"--time", ""}, "--time: \"\" is not a whole number"},
      {{"--jar", "4"}, "--jar: 4 is outside 0 to 3"},
      {{"--jar=-1"}, "--jar: -1 is outside 0 to 3"},
      {{"--jar", "one"}, "--jar: \"one\" is not a whole number"},
      {{"--decimal-symbol", "ab"}, "--decimal-symbol: \"ab\""},
      {{"--decimal-symbol", ""}, "--decimal-symbol: \"\""},
      {{"--decimal-symbol", "5"}, "--decimal-symbol: \"5\""},
      {{"--decimal-symbol", " "}, "--decimal-symbol: \" \""},
      {{"--solve", "abc"}, "--solve: \"abc\" is not a number"},
      {{"--solve", "--temp", "97"}, "Температура выдержки 97 °C"},
      {{"--frobnicate"}, "--frobnicate"},
      {{"extra"}, "extra"},
      {{"--temp", "1", "--temp", "2"}, "--temp"},
      {{"--batch", "--temp", "120"}, "excludes"},
      {{"--list-jars", "--time", "60"}, "excludes"},
      {{"--solve", "--time", "60"}, "excludes"},
      {{"--solve", "--trace"}, "excludes"},
      {{"--time"}, "--time"},
      {{"--tref", "abc"}, "--tref: \"abc\" is not a number"},
      {{"--tref", "1e400"}, "--tref: \"1e400\" is out of range"},
      {{"--z", "1e-400"}, "--z: \"1e-400\" is out of range"},
      {{"--solve", "-1e999"}, "--solve: \"-1e999\" is out of range"},
      {{"--tref="}, "--tref: \"\" is not a number"},
      {{"--tref", "121.1.0"}, "--tref: \"121.1.0\" is not a number"},
      {{"--z", "0"}, "--z: \"0\" is not above 0"},
      {{"--z", "-0,5"}, "--z: \"-0,5\" is not above 0"},
      {{"--z", "ten"}, "--z: \"ten\" is not a number"},
      {{"--z"}, "--z needs a value"},
      {{"--solve-f", "x"}, "--solve-f: \"x\" is not a number"},
      {{"--solve-f"}, "--solve-f needs a value"},
      {{"--solve-f", "3", "--solve"}, "--solve excludes --solve-f"},
      {{"--solve-f", "3", "--time", "60"}, "--solve-f excludes --time"},
      {{"--list-jars", "--z", "8"}, "--list-jars excludes --z"},
      // Refused before any calculation, even one that would fail.
      {{"--temp", "130", "--z", "0"}, "--z: \"0\" is not above 0"},
      {{"--temp", "97", "--solve-f", "1", "--tref", "?"}, "--tref: \"?\" is not a number"},
  };
  // Each refused run must satisfy all four checks: exit code 2, nothing on standard output, the
  // row's message somewhere in the error, and the program's prefix at the very start of it.
  for (const auto& c : cases) {
    SCOPED_TRACE(Shown(c.Args));
    const TProcessResult run = RunCliProgram(c.Args);
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_EQ(run.Out, "");
    EXPECT_NE(run.Err.find(c.Message), std::string::npos) << run.Err;
    EXPECT_EQ(run.Err.rfind("jarheat-cli: error: ", 0), 0u) << run.Err;
  }
}

TEST(CliProgram, BatchMixesResultsAndErrors) {
  const std::string input =
      "120 60 0\n"
      "\n"
      "abc 60 0\n"
      "  \t \n"
      "125\t600\t1\r\n"
      "120 601 0\n"
      "120 60\n"
      "130 600 0\n"
      "120 60 0 9\n"
      "0x78 89 2\n"
      "120 60 4\n"
      "127 60 0\n"
      "  110   137  3  ";  // no final newline
  const TProcessResult run = RunCliProgram({"--batch"}, input);
  EXPECT_EQ(run.ExitCode, 1);
  // Errors of single lines go to standard output as JSON objects, in their line's place, so
  // standard error stays empty even though the exit code is 1.
  EXPECT_EQ(run.Err, "");
  const std::vector<std::string> lines = Lines(run.Out);
  ASSERT_EQ(lines.size(), 11u);
  std::vector<Json> objects;
  for (const std::string& line : lines) {
    objects.push_back(Json::parse(line));
  }
  // Takes the index in the output and the line number in the input separately, since skipped blank
  // lines still count in the numbering. The comparison of whole objects also rules out extra keys,
  // such as figures beside an error.
  const auto expectError = [&objects](std::size_t at, int line, const std::string& message) {
    SCOPED_TRACE(objects[at].dump());
    EXPECT_EQ(objects[at], (Json{{"line", line}, {"error", message}}));
  };
  EXPECT_EQ(objects[0].at("line"), 1);
  ExpectCalculation(objects[0], 0, 120, 60, false);
  expectError(1, 3, "temp: \"abc\" is an invalid integer");
  EXPECT_EQ(objects[2].at("line"), 5);
  ExpectCalculation(objects[2], 1, 125, 600, false);
  expectError(3, 6, "time: 601 is outside 0 to 600");
  expectError(4, 7, "expected the three fields TEMP TIME JAR, found 2");
  expectError(5, 8,
              "Температура выдержки 130 °C вне расчётных таблиц: расчёт возможен для 98–126 °C");
  expectError(6, 9, "expected the three fields TEMP TIME JAR, found 4");
  ExpectCalculation(objects[7], 2, 120, 89, false);
  expectError(8, 11, "jar: 4 is outside 0 to 3");
  // Switched off before the ramp nears the table's end: 127 °C calculates.
  ExpectCalculation(objects[9], 0, 127, 60, false);
  EXPECT_EQ(objects[10].at("line"), 13);
  ExpectCalculation(objects[10], 3, 110, 137, false);
}

TEST(CliProgram, BatchOfGoodLinesSucceedsAndKeepsOrder) {
  // Enough lines for the output to go out in several pieces.
  std::string input;
  std::vector<std::array<std::int32_t, 3>> rows;
  // Temperatures run from 100 to 125 and the jars from 0 to 3, so every row can be calculated. As
  // 601 is prime, multiplying by 37 reaches every minute from 0 to 600 in a scattered order, which
  // makes neighbouring rows differ. The largest product, 5999 * 37 = 221963, fits 32 bits easily.
  for (std::int32_t i = 0; i < 6000; ++i) {
    rows.push_back({100 + i % 26, (i * 37) % 601, i % 4});
    input += Int(rows.back()[0]) + " " + Int(rows.back()[1]) + " " + Int(rows.back()[2]) + "\n";
  }
  const TProcessResult run = RunCliProgram({"--batch"}, input);
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  const std::vector<std::string> lines = Lines(run.Out);
  ASSERT_EQ(lines.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Json object = Json::parse(lines[i]);
    // These are ASSERTs so that one misplaced line stops the test instead of reporting thousands
    // of later ones.
    ASSERT_EQ(object.at("line"), i + 1);
    ASSERT_EQ(object.at("temp"), rows[i][0]);
    ASSERT_EQ(object.at("time"), rows[i][1]);
    ASSERT_EQ(object.at("jar"), rows[i][2]);
  }
  // The loop compares only the inputs echoed in each object. The full figures are checked for this
  // one row from the middle: 105 °C, 11 minutes, jar 1.
  ExpectCalculation(Json::parse(lines[4321]), static_cast<std::size_t>(rows[4321][2]),
                    rows[4321][0], rows[4321][1], false);
}

// A batch fed line by line, as by a program that waits for each answer:
// every line is answered before the next one is written, with and without
// a trace (whose chunks are one line each).
TEST(CliProgram, BatchAnswersEachLineAsItComes) {
  for (const TArgs& args :
       {TArgs{"--batch"}, TArgs{"--batch", "--threads", "2"}, TArgs{"--batch", "--trace"}}) {
    SCOPED_TRACE(args.back());
    // Each element of the result is the output collected up to that answer, not the answer alone:
    // replies[0] holds one line and replies[2] all three. The last input line is a bad one, to
    // show that an error is sent out as promptly as a result.
    const std::vector<std::string> replies = jarheat::test::Converse(
        JARHEAT_CLI_PATH, args, kPlainEnvironment, {"120 60 0\n", "115 90 2\n", "x\n"}, 20000);
    // Fewer than three replies means that a line was not answered on its own, and the indexing
    // below would then go past the end.
    ASSERT_EQ(replies.size(), 3u);
    EXPECT_EQ(Lines(replies[0]).size(), 1u) << replies[0];
    EXPECT_TRUE(replies[0].starts_with("{\"line\":1,")) << replies[0];
    const std::vector<std::string> lines = Lines(replies[2]);
    ASSERT_EQ(lines.size(), 3u) << replies[2];
    EXPECT_TRUE(lines[1].starts_with("{\"line\":2,")) << lines[1];
    EXPECT_TRUE(lines[2].starts_with("{\"line\":3,\"error\":")) << lines[2];
  }
}

TEST(CliProgram, BatchWithTraceAndEmptyInput) {
  const TProcessResult traced = RunCliProgram({"--batch", "--trace"}, "120 60 0\n");
  ASSERT_EQ(traced.ExitCode, 0);
  // Parses the whole output as one JSON value, which succeeds only if the trace is inside the
  // single object.
  ExpectCalculation(Json::parse(traced.Out), 0, 120, 60, true);

  // No input is not an error: there is no line that could fail, so the exit code is 0.
  const TProcessResult empty = RunCliProgram({"--batch"}, "");
  EXPECT_EQ(empty.ExitCode, 0);
  EXPECT_EQ(empty.Out, "");
}

TEST(CliProgram, SolveFindsTheFirstMinuteThatReachesTheTarget) {
  // Without a value the target is an efficiency of 2. The two checks after the text show that 80
  // minutes fall short and 81 reach it.
  const TProcessResult run = RunCliProgram({"--solve"});
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Out, "Выдержка до отключения нагрева: 81 мин. (эффективность 2.01, цель 2)\n");
  EXPECT_LT(Expected(0, 120, 80).Result.Efficiency, 2.0);
  EXPECT_GE(Expected(0, 120, 81).Result.Efficiency, 2.0);

  const TProcessResult json = RunCliProgram({"--solve=1.5", "--json", "--jar", "2"});
  ASSERT_EQ(json.ExitCode, 0);
  const Json object = Json::parse(json.Out);
  const std::int32_t minute = object.at("time").get<std::int32_t>();
  EXPECT_EQ(object.at("temp"), 120);
  EXPECT_EQ(object.at("jar"), 2);
  EXPECT_EQ(object.at("target"), 1.5);
  EXPECT_EQ(object.at("efficiency").get<double>(), Expected(2, 120, minute).Result.Efficiency);
  EXPECT_GE(Expected(2, 120, minute).Result.Efficiency, 1.5);
  // Goes through all the earlier minutes, not just the one before, so the answer is proved to be
  // the first even if the efficiency did not rise steadily with the time.
  for (std::int32_t earlier = 0; earlier < minute; ++earlier) {
    EXPECT_LT(Expected(2, 120, earlier).Result.Efficiency, 1.5) << earlier;
  }
}

TEST(CliProgram, SolveThatReachesNothing) {
  const TProcessResult run = RunCliProgram({"--solve", "50", "--temp", "104"});
  // Exit code 1 marks a valid question without an answer, as opposed to 2 for wrong arguments. The
  // explanation is therefore on standard output and standard error is empty.
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Err, "");
  EXPECT_NE(run.Out.find("Эффективность 50 не достигается"), std::string::npos) << run.Out;

  const TProcessResult json = RunCliProgram({"--solve", "50", "--json"});
  EXPECT_EQ(json.ExitCode, 1);
  const Json object = Json::parse(json.Out);
  // The keys stay in the object with null as their value, so a reader can look them up whether or
  // not a minute was found.
  EXPECT_TRUE(object.at("time").is_null());
  EXPECT_TRUE(object.at("efficiency").is_null());
}

TEST(CliProgram, ListsTheCatalogue) {
  const TProcessResult text = RunCliProgram({"--list-jars"});
  ASSERT_EQ(text.ExitCode, 0);
  const std::vector<std::string> lines = Lines(text.Out);
  ASSERT_EQ(lines.size(), ACalc::kModelCount);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Compares the start of the line only: index, two spaces, name, two spaces and the opening
    // parenthesis. For index 0 the text must begin with "0  ", then the first catalogue name.
    EXPECT_EQ(lines[i].rfind(
                  Int(static_cast<std::int64_t>(i)) + "  " + ACalc::Catalogue[i].Name + "  (", 0),
              0u)
        << lines[i];
  }
  EXPECT_NE(lines[0].find("0.256 °C/мин."), std::string::npos);

  const TProcessResult json = RunCliProgram({"--list-jars", "--json"});
  ASSERT_EQ(json.ExitCode, 0);
  const Json jars = Json::parse(json.Out).at("jars");
  ASSERT_EQ(jars.size(), ACalc::kModelCount);
  for (std::size_t i = 0; i < jars.size(); ++i) {
    EXPECT_EQ(jars[i].at("index"), i);
    EXPECT_EQ(jars[i].at("name"), ACalc::Catalogue[i].Name);
    EXPECT_EQ(jars[i].at("time100"), ACalc::Catalogue[i].Time100);
    EXPECT_EQ(jars[i].at("heat_speed").get<double>(), ACalc::Catalogue[i].HeatSpeed);
    EXPECT_EQ(jars[i].at("cool_speed").get<double>(), ACalc::Catalogue[i].CoolSpeed);
  }
}

TEST(CliProgram, HelpAndVersion) {
  const TProcessResult help = RunCliProgram({"--help"});
  EXPECT_EQ(help.ExitCode, 0);
  EXPECT_EQ(help.Err, "");
  for (const char* option : {"--temp", "--time", "--jar", "--decimal-symbol", "--trace", "--json",
                             "--batch", "--list-jars", "--solve", "--version", "Exit status"}) {
    EXPECT_NE(help.Out.find(option), std::string::npos) << option;
  }
  const TProcessResult version = RunCliProgram({"--version"});
  EXPECT_EQ(version.ExitCode, 0);
  // The version is a string literal defined by the build; the compiler joins it with the literals
  // beside it, so the macro has to expand to a quoted string.
  EXPECT_EQ(version.Out, "jarheat-cli " JARHEAT_EXPECTED_VERSION "\n");
}

TEST(CliProgram, FValueLineFollowsTheLethalityAndTheDecimalSymbol) {
  // Formats the expected line with the library's own function. It is used where the figure comes
  // from Expected(), while the rows with a literal text check the wording and rounding
  // independently of it.
  const auto line = [](double f, const ACalc::TLethality& lethality, std::string_view symbol) {
    return ACalc::FValueText(f, lethality, symbol);
  };
  const ACalc::TLethality f0;
  const ACalc::TLethality other{115.0, 8.5};
  const struct {
    TArgs Args;
    std::string Line;
  } cases[] = {
      {{}, "F0 (121.1 °C, z 10 °C): 2.80 мин."},
      {{"--jar", "1"}, "F0 (121.1 °C, z 10 °C): 22.91 мин."},
      {{"--jar", "2"}, "F0 (121.1 °C, z 10 °C): 0.58 мин."},
      {{"--jar", "3"}, "F0 (121.1 °C, z 10 °C): 1.46 мин."},
      {{"--time", "0"}, "F0 (121.1 °C, z 10 °C): 0.00 мин."},
      // The defaults given by hand, in either decimal symbol or an exponent.
      {{"--tref", "121,1", "--z", "1e1"}, "F0 (121.1 °C, z 10 °C): 2.80 мин."},
      {{"--tref", "115", "--z=8,5"}, line(Expected(0, 120, 60, ".", other).F.Total, other, ".")},
      {{"--tref", "115", "--z", "8.5", "--decimal-symbol", ","},
       line(Expected(0, 120, 60, ".", other).F.Total, other, ",")},
      {{"--tref", "121.1", "--z", "10.5"},
       line(Expected(0, 120, 60, ".", {121.1, 10.5}).F.Total, {121.1, 10.5}, ".")},
      {{"--jar", "1", "--temp", "125", "--time", "600"},
       line(Expected(1, 125, 600).F.Total, f0, ".")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Shown(c.Args));
    const TProcessResult run = RunCliProgram(c.Args);
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    const std::vector<std::string> lines = Lines(run.Out);
    // The F-value is the fifth and last line of the results, hence index 4.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[4], c.Line);
  }
  // Pins the text for a lethality other than the default: the label is "F" instead of "F0", and
  // the comma appears in z and in the value. 131.058... is rounded to two decimals, 131,06.
  EXPECT_EQ(line(131.05839258870043, other, ","), "F (115 °C, z 8,5 °C): 131,06 мин.");
}

TEST(CliProgram, EveryCalculationsJsonCarriesItsFValue) {
  const ACalc::TLethality other{115.0, 8.5};
  const TProcessResult single = RunCliProgram(
      {"--json", "--jar", "3", "--temp", "110", "--time", "137", "--tref", "115", "--z", "8.5"});
  ASSERT_EQ(single.ExitCode, 0) << single.Err;
  ExpectCalculation(Json::parse(single.Out), 3, 110, 137, false, other);

  // In a batch, --tref and --z are given once and hold for each line, which the two objects below
  // confirm with different jars.
  const TProcessResult batch =
      RunCliProgram({"--batch", "--tref=115", "--z=8,5"}, "120 60 0\n125 600 1\n");
  ASSERT_EQ(batch.ExitCode, 0) << batch.Err;
  const std::vector<std::string> lines = Lines(batch.Out);
  ASSERT_EQ(lines.size(), 2u);
  ExpectCalculation(Json::parse(lines[0]), 0, 120, 60, false, other);
  ExpectCalculation(Json::parse(lines[1]), 1, 125, 600, false, other);

  const TProcessResult solve = RunCliProgram({"--solve", "--json"});
  ASSERT_EQ(solve.ExitCode, 0) << solve.Err;
  const Json object = Json::parse(solve.Out);
  // Solving for the efficiency also reports the F-value, taken at the minute that was found: 81
  // for the default target of 2.
  const TExpected at81 = Expected(0, 120, 81);
  EXPECT_EQ(object.at("time"), 81);
  EXPECT_EQ(object.at("f_value").get<double>(), at81.F.Total);
  EXPECT_EQ(object.at("f_heating").get<double>(), at81.F.Heating);
  EXPECT_EQ(object.at("f_cooling").get<double>(), at81.F.Cooling);
  EXPECT_EQ(object.at("tref"), 121.1);
  EXPECT_EQ(object.at("z"), 10.0);
}

TEST(CliProgram, SolveForAnFValue) {
  const ACalc::TLethality other{115.0, 8.5};
  // The rows cover a decimal comma, the "=" form, a lethality of its own and a negative target.
  // Target must repeat the number in Args, as it is compared with the "target" of the JSON.
  const struct {
    TArgs Args;
    std::size_t Jar;
    std::int32_t Temp;
    double Target;
    ACalc::TLethality Lethality;
  } cases[] = {
      {{"--solve-f", "3"}, 0, 120, 3.0, {}},
      {{"--solve-f", "0,5", "--jar", "2"}, 2, 120, 0.5, {}},
      {{"--solve-f=12", "--jar", "1", "--temp", "118"}, 1, 118, 12.0, {}},
      {{"--solve-f", "3", "--tref", "115", "--z", "8.5", "--temp", "112"}, 0, 112, 3.0, other},
      {{"--solve-f", "-1"}, 0, 120, -1.0, {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.Args;
    args.push_back("--json");
    const TProcessResult run = RunCliProgram(args);
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    const Json object = Json::parse(run.Out);
    SCOPED_TRACE(object.dump());
    const std::int32_t minute = object.at("time").get<std::int32_t>();
    const TExpected at = Expected(c.Jar, c.Temp, minute, ".", c.Lethality);
    EXPECT_GE(at.F.Total, c.Target);
    // Minute 0 has no earlier minute to compare with. The target of -1 leads here, since an
    // F-value of 0 already exceeds it.
    if (minute > 0) {
      // Looking at only the minute before is enough as long as the F-value does not fall when the
      // heating lasts longer; the efficiency test above goes through every minute instead.
      EXPECT_LT(Expected(c.Jar, c.Temp, minute - 1, ".", c.Lethality).F.Total, c.Target);
    }
    EXPECT_EQ(object.at("jar"), c.Jar);
    EXPECT_EQ(object.at("target").get<double>(), c.Target);
    EXPECT_EQ(object.at("efficiency").get<double>(), at.Result.Efficiency);
    EXPECT_EQ(object.at("f_value").get<double>(), at.F.Total);
    EXPECT_EQ(object.at("tref").get<double>(), c.Lethality.Tref);
  }
  // Gives the figure at minute 62, 3.19, beside the target of 3: the solver moves in whole
  // minutes, so the result usually lies a little above what was asked.
  EXPECT_EQ(RunCliProgram({"--solve-f", "3"}).Out,
            "Выдержка до отключения нагрева: 62 мин. (F0 (121.1 °C, z 10 °C): 3.19 мин., цель 3 "
            "мин.)\n");

  // 600 minutes at 104 °C are far from 50 minutes at 121.1 °C.
  const TProcessResult none = RunCliProgram({"--solve-f", "50", "--temp", "104"});
  EXPECT_EQ(none.ExitCode, 1);
  EXPECT_EQ(none.Err, "");
  // Matches only the beginning of the line, up to the words that introduce the largest value; the
  // value itself is not pinned.
  EXPECT_EQ(none.Out.rfind("F0 (121.1 °C, z 10 °C) 50 мин. не достигается при выдержке от 0 до "
                           "600 мин. (наибольшее ",
                           0),
            0u)
      << none.Out;
  const TProcessResult noneJson = RunCliProgram({"--solve-f", "50", "--temp", "104", "--json"});
  EXPECT_EQ(noneJson.ExitCode, 1);
  const Json object = Json::parse(noneJson.Out);
  for (const char* key : {"time", "efficiency", "f_value", "f_heating", "f_cooling"}) {
    EXPECT_TRUE(object.at(key).is_null()) << key;
  }
}

TEST(CliProgram, MixedLoad) {
  // Each jar in turn, in the order given.
  const TProcessResult each = RunCliProgram({"--jar", "2", "--jar", "0", "--json"});
  ASSERT_EQ(each.ExitCode, 0) << each.Err;
  const std::vector<std::string> lines = Lines(each.Out);
  // Several jars give one object per line, not an array, so each line has to be parsed separately.
  ASSERT_EQ(lines.size(), 2u);
  ExpectCalculation(Json::parse(lines[0]), 2, 120, 60, false);
  ExpectCalculation(Json::parse(lines[1]), 0, 120, 60, false);

  const TProcessResult text = RunCliProgram({"--jar", "2", "--jar", "0"});
  ASSERT_EQ(text.ExitCode, 0) << text.Err;
  const std::vector<std::string> blocks = Lines(text.Out);
  // Each block has a heading and five result lines, with one empty line between the two blocks: 6
  // + 1 + 6 = 13. The second heading is thus at index 7 and the last F-value at index 12. With a
  // single jar there is no heading, as the start-up test shows.
  ASSERT_EQ(blocks.size(), 13u);
  EXPECT_EQ(blocks[0], "Банка 2: " + ACalc::Catalogue[2].Name);
  EXPECT_EQ(blocks[1], "Эффективность стерилизации: 0.32");
  EXPECT_EQ(blocks[5], "F0 (121.1 °C, z 10 °C): 0.58 мин.");
  EXPECT_EQ(blocks[6], "");
  EXPECT_EQ(blocks[7], "Банка 0: " + ACalc::Catalogue[0].Name);
  EXPECT_EQ(blocks[12], "F0 (121.1 °C, z 10 °C): 2.80 мин.");

  // The load needs the latest of its jars' minutes.
  const TProcessResult solved =
      RunCliProgram({"--jar", "0", "--jar", "1", "--jar", "2", "--solve-f", "3", "--json"});
  ASSERT_EQ(solved.ExitCode, 0) << solved.Err;
  const Json load = Json::parse(solved.Out);
  // The single minutes are 62, 36 and 76. The largest is the load's time, because by then the
  // other two jars have reached the target as well, and jar 2 becomes the deciding one.
  EXPECT_EQ(load.at("time"), 76);
  EXPECT_EQ(load.at("deciding_jar"), 2);
  EXPECT_EQ(load.at("jars"), Json::parse(R"([{"jar":0,"time":62},{"jar":1,"time":36},)"
                                         R"({"jar":2,"time":76}])"));
  // The load's own F-value is that of the deciding jar at the load's minute.
  EXPECT_EQ(load.at("f_value").get<double>(), Expected(2, 120, 76).F.Total);

  const TProcessResult byEfficiency =
      RunCliProgram({"--jar", "1", "--jar", "0", "--solve", "--json"});
  ASSERT_EQ(byEfficiency.ExitCode, 0) << byEfficiency.Err;
  const Json efficiencyLoad = Json::parse(byEfficiency.Out);
  EXPECT_EQ(efficiencyLoad.at("time"), 81);
  // The number is the jar's index in the list of jars, not its place among the arguments: jar 0
  // was given second here.
  EXPECT_EQ(efficiencyLoad.at("deciding_jar"), 0);
  EXPECT_EQ(efficiencyLoad.at("efficiency").get<double>(), Expected(0, 120, 81).Result.Efficiency);

  // One jar that never gets there decides, and the load has no minute: at
  // 100 °C jar 1 reaches 4.4 minutes before minute 600, jar 2 never does.
  EXPECT_GE(Expected(1, 100, 600).F.Total, 4.4);
  EXPECT_LT(Expected(2, 100, 600).F.Total, 4.4);
  const TProcessResult unreached =
      RunCliProgram({"--jar", "1", "--jar", "2", "--temp", "100", "--solve-f", "4.4", "--json"});
  EXPECT_EQ(unreached.ExitCode, 1);
  const Json none = Json::parse(unreached.Out);
  EXPECT_TRUE(none.at("time").is_null());
  // An unreached jar decides over one that has a minute. Jar 1 still reports its own minute in the
  // list, but the load as a whole gets null for the time and the F-value.
  EXPECT_EQ(none.at("deciding_jar"), 2);
  EXPECT_FALSE(none.at("jars").at(0).at("time").is_null());
  EXPECT_TRUE(none.at("jars").at(1).at("time").is_null());
  EXPECT_TRUE(none.at("f_value").is_null());

  const TProcessResult solvedText =
      RunCliProgram({"--jar", "0", "--jar", "1", "--jar", "2", "--solve-f", "3"});
  EXPECT_EQ(solvedText.Out,
            "Выдержка до отключения нагрева: 76 мин. (решает банка 2, цель 3 мин.)\n"
            "  банка 0: 62 мин. (F0 (121.1 °C, z 10 °C): 3.19 мин.)\n"
            "  банка 1: 36 мин. (F0 (121.1 °C, z 10 °C): 3.02 мин.)\n"
            "  банка 2: 76 мин. (F0 (121.1 °C, z 10 °C): 3.25 мин.)\n");

  // A load whose jars never get there: each jar's best, in words that agree
  // with the figure (the efficiency is feminine, the F-value neuter).
  const TProcessResult neverText =
      RunCliProgram({"--jar", "0", "--jar", "1", "--temp", "100", "--solve", "30"});
  EXPECT_EQ(neverText.ExitCode, 1);
  // Three lines are expected, the verdict for the load and then one line for each jar in the order
  // given.
  const std::vector<std::string> never = Lines(neverText.Out);
  ASSERT_EQ(never.size(), 3u) << neverText.Out;
  EXPECT_EQ(never[0], "Для банки 0 цель 30 не достигается при выдержке от 0 до 600 мин.");
  EXPECT_EQ(never[1].rfind("  банка 0: не достигается (наибольшая эффективность ", 0), 0u)
      << never[1];
  const TProcessResult neverF =
      RunCliProgram({"--jar", "0", "--jar", "1", "--temp", "100", "--solve-f", "1000"});
  // at(2) is the line of the second jar. It throws when the output is shorter, so no size check is
  // needed before it.
  EXPECT_EQ(Lines(neverF.Out).at(2).rfind("  банка 1: не достигается (наибольшее F0 ", 0), 0u)
      << neverF.Out;
}

TEST(CliProgram, CurvePointsAsCsv) {
  jarheat::test::TTestFolder folder;
  // The same path is used by every case, so from the second one on each run also has to replace
  // the file of the run before.
  const std::string path = folder.Text() + "/curve.csv";
  // With "," as the decimal symbol the columns are separated by ";", as 109,472 would otherwise
  // read as two fields. The "·" does not clash with the comma, so the separator stays. The last
  // heat point and the first cool point repeat the moment the heating is switched off, minute 60
  // by default.
  const struct {
    TArgs Args;
    std::string Csv;
  } cases[] = {
      {{},
       "jar,curve,minute,jar_temp\n0,heat,23,100\n0,heat,60,109.472\n0,cool,60,109.472\n"
       "0,cool,123,100\n"},
      {{"--decimal-symbol", ","},
       "jar;curve;minute;jar_temp\n0;heat;23;100\n0;heat;60;109,472\n0;cool;60;109,472\n"
       "0;cool;123;100\n"},
      {{"--decimal-symbol", "·"},
       "jar,curve,minute,jar_temp\n0,heat,23,100\n0,heat,60,109·472\n0,cool,60,109·472\n"
       "0,cool,123,100\n"},
      {{"--jar", "1", "--jar", "0", "--temp", "125", "--time", "600"},
       "jar,curve,minute,jar_temp\n1,heat,17,100\n1,heat,52,125\n1,heat,600,125\n"
       "1,cool,600,125\n1,cool,691,100\n0,heat,23,100\n0,heat,111,125\n0,heat,600,125\n"
       "0,cool,600,125\n0,cool,750,100\n"},
  };
  for (const auto& c : cases) {
    TArgs args = c.Args;
    args.insert(args.end(), {"--csv", path});
    const TProcessResult run = RunCliProgram(args);
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    // Runs the same arguments again without --csv, to show that asking for the file does not alter
    // the report.
    EXPECT_EQ(run.Out, RunCliProgram(c.Args).Out);  // the output as without --csv
    std::ifstream file(path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), c.Csv);
  }
  // A file that cannot be written: an error naming it, nothing on standard
  // output, and the old file left alone.
  const std::string blocked = path + "/inside.csv";
  const TProcessResult run = RunCliProgram({"--csv", blocked});
  EXPECT_EQ(run.ExitCode, 2);
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(run.Err.rfind("jarheat-cli: error: --csv: " + blocked, 0), 0u) << run.Err;
  // These combinations are refused because a curve belongs to a calculation with a given time, not
  // to a batch, a search or a listing; an empty file name is refused as well. They name the
  // existing file so that the check after the loop can show it was not touched.
  for (const TArgs& args : {TArgs{"--csv", path, "--batch"}, TArgs{"--csv", path, "--solve"},
                            TArgs{"--csv", path, "--solve-f", "3"},
                            TArgs{"--csv", path, "--list-jars"}, TArgs{"--csv="}}) {
    EXPECT_EQ(RunCliProgram(args).ExitCode, 2);
  }
  std::ifstream file(path);
  // The file must still hold what the last good run wrote, which is the text of the last row in
  // cases.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), std::rbegin(cases)->Csv);
}

#if !defined(_WIN32)
// On Windows the decimal symbol comes from the regional settings, which
// wine takes from the locale it is started with and hands on to every
// program started from it: tests/cli/CMakeLists.txt starts jarheat-cli
// under each locale instead. Nor has Windows a pseudo-terminal for the
// colour test.

// The decimal symbol comes from the locale the environment names, with
// LC_ALL before LC_NUMERIC before LANG, unless --decimal-symbol says
// otherwise. The test compiles a locale whose decimal point is ",".
class CliLocale : public testing::Test {
 protected:
  void SetUp() override {
    // localedef needs the character maps of Debian's "locales" package,
    // which scripts/install-deps.sh installs: without them this fails
    // rather than checking nothing.
    ASSERT_TRUE(jarheat::test::MakeLocaleWithDecimalPoint(Folder.Text(), "xx_YY", U','))
        << "localedef cannot build a test locale: is Debian's locales package installed?";
  }

  // LOCPATH and the leak sanitizer's allowance for what glibc keeps of it,
  // which matches a function's name: the symbolizer that finds the name
  // goes along (the sanitize preset names it), since the child gets no PATH
  // to look for one.
  std::vector<std::string> Environment(const std::vector<std::string>& variables) const {
    // Holds only what finding the locale and the sanitizer need. The language variables come from
    // the caller alone, so that Environment({}) really is a run with no locale named.
    std::vector<std::string> environment = {
        "LOCPATH=" + Folder.Text(),
        "LSAN_OPTIONS=suppressions=" JARHEAT_LOCPATH_LEAK_SUPPRESSIONS ":print_suppressions=0"};
    // getenv gives a null pointer when the variable is not set, and building a string from that is
    // not allowed; in that case the entry is left out.
    if (const char* symbolizer = std::getenv("ASAN_SYMBOLIZER_PATH")) {
      environment.push_back(std::string("ASAN_SYMBOLIZER_PATH=") + symbolizer);
    }
    environment.insert(environment.end(), variables.begin(), variables.end());
    return environment;
  }

  // Returns the first output line, the one with the efficiency, whose 1.01 shows the decimal
  // symbol. A wrong exit code is reported but does not stop the function; if there was no output,
  // at(0) throws.
  std::string LabelOf(const std::vector<std::string>& variables, const TArgs& args = {}) {
    const TProcessResult run = RunProgram(JARHEAT_CLI_PATH, args, Environment(variables), "");
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    return Lines(run.Out).at(0);
  }

  jarheat::test::TTestFolder Folder;
};

TEST_F(CliLocale, DecimalSymbolFollowsTheEnvironment) {
  const std::string comma = "Эффективность стерилизации: 1,01";
  const std::string point = "Эффективность стерилизации: 1.01";
  EXPECT_EQ(LabelOf({"LANG=xx_YY"}), comma);
  EXPECT_EQ(LabelOf({"LC_NUMERIC=xx_YY", "LANG=C.UTF-8"}), comma);
  // Here LC_ALL alone has the comma and in the next line it alone has the point, so the pair shows
  // that LC_ALL wins in both directions.
  EXPECT_EQ(LabelOf({"LC_ALL=xx_YY", "LC_NUMERIC=C", "LANG=C"}), comma);
  EXPECT_EQ(LabelOf({"LC_ALL=C.UTF-8", "LC_NUMERIC=xx_YY", "LANG=xx_YY"}), point);
  EXPECT_EQ(LabelOf({"LC_ALL=", "LC_NUMERIC=", "LANG=xx_YY"}), comma);  // empty counts as unset
  EXPECT_EQ(LabelOf({"LANG=zz_ZZ.UTF-8"}), point);                      // not installed
  // A locale that is named but not installed ends the search: the result is the point, although
  // LANG names one with a comma.
  EXPECT_EQ(LabelOf({"LC_ALL=zz_ZZ", "LANG=xx_YY"}), point);
  EXPECT_EQ(LabelOf({}), point);
  EXPECT_EQ(LabelOf({"LANG=xx_YY"}, {"--decimal-symbol", "."}), point);
  EXPECT_EQ(LabelOf({"LANG=C"}, {"--decimal-symbol", ","}), comma);

  // The trace and JSON texts follow it too; JSON numbers never do.
  const TProcessResult json =
      RunProgram(JARHEAT_CLI_PATH, {"--json", "--trace"}, Environment({"LANG=xx_YY"}), "");
  const Json object = Json::parse(json.Out);
  // Index 2 of the texts is the highest temperature. It is shown with one decimal, while the
  // number below keeps its full precision.
  EXPECT_EQ(object.at("texts").at(2), "109,5 °C");
  EXPECT_EQ(object.at("trace").back(), "cool time spent = 123,146666666667");
  EXPECT_EQ(object.at("max_temp").get<double>(), Expected(0, 120, 60).Result.MaxTemp);
  // Looks at the raw text, since a parser would hide how the number was written. The JSON grammar
  // allows only a point in a number; a comma would end the value.
  EXPECT_NE(json.Out.find("\"max_temp\":109.472"), std::string::npos);
}

TEST_F(CliLocale, ALocalesUnusableSymbolFallsBackToThePoint) {
  // A locale may say anything; a symbol that would make numbers unreadable
  // ("1001" for 1.01, "21E82" for 21.82) is not used.
  const struct {
    std::string Name;
    char32_t Point;
    // In the momayyez row the literal is split after \xAB because a hexadecimal escape takes in
    // all the hexadecimal digits that follow it and would swallow "01". The two bytes D9 AB are
    // U+066B in UTF-8.
    std::string Shown;
  } cases[] = {
      {"zero_ZZ", U'0', "1.01"},
      {"seven_ZZ", U'7', "1.01"},
      {"exp_ZZ", U'E', "1.01"},
      {"exp_zz", U'e', "1.01"},
      {"minus_ZZ", U'-', "1.01"},
      {"plus_ZZ", U'+', "1.01"},
      {"tab_ZZ", U'\t', "1.01"},
      {"nbsp_ZZ", U'\u00A0', "1.01"},
      {"csi_ZZ", U'\u009B', "1.01"},
      {"momayyez_ZZ", U'\u066B',
       "1\xD9\xAB"
       "01"},
      {"slash_ZZ", U'/', "1/01"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The locales are built side by side in the fixture's folder, each under its own name, so the
    // one from SetUp and the earlier ones stay in place.
    ASSERT_TRUE(jarheat::test::MakeLocaleWithDecimalPoint(Folder.Text(), c.Name, c.Point));
    EXPECT_EQ(LabelOf({"LANG=" + c.Name}), "Эффективность стерилизации: " + c.Shown);
  }
}

TEST(CliTerminal, EfficiencyColouredOnATerminalOnly) {
  const TProcessResult terminal =
      RunProgram(JARHEAT_CLI_PATH, {}, kPlainEnvironment, "", /*stdoutTerminal=*/true);
  EXPECT_EQ(terminal.ExitCode, 0);
  // Red, and the terminal's line discipline ends the line with CR LF.
  const std::string red = "\x1b[31m";
  const std::string reset = "\x1b[0m";
  EXPECT_NE(terminal.Out.find("Эффективность стерилизации: " + red + "1.01" + reset + "\r\n"),
            std::string::npos)
      << terminal.Out;
  // Searches on from just after the escape character of the first reset, so a further colour
  // sequence anywhere later fails. If there were no reset, npos + 1 would wrap to 0 and the search
  // would cover the whole output.
  EXPECT_EQ(terminal.Out.find("\x1b", terminal.Out.find("\x1b[0m") + 1), std::string::npos);

  std::vector<std::string> noColor = kPlainEnvironment;
  noColor.push_back("NO_COLOR=1");
  const TProcessResult plain = RunProgram(JARHEAT_CLI_PATH, {}, noColor, "", true);
  EXPECT_EQ(plain.Out.find('\x1b'), std::string::npos) << plain.Out;

  // An empty NO_COLOR counts as not set, so the colour has to be there again.
  std::vector<std::string> emptyNoColor = kPlainEnvironment;
  emptyNoColor.push_back("NO_COLOR=");
  const TProcessResult coloured = RunProgram(JARHEAT_CLI_PATH, {}, emptyNoColor, "", true);
  EXPECT_NE(coloured.Out.find("\x1b[31m"), std::string::npos);

  // JSON stays free of colour even on a terminal, since escape sequences between its tokens would
  // make it unreadable to a parser.
  const TProcessResult json = RunProgram(JARHEAT_CLI_PATH, {"--json"}, kPlainEnvironment, "", true);
  EXPECT_EQ(json.Out.find('\x1b'), std::string::npos);
}
#endif

}  // namespace
