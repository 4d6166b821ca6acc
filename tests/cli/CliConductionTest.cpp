// jarheat-cli with a conduction jar of the own-jar file: chosen wherever a
// jar can be, its figures those of the conduction model, its efficiency not
// made up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ProcessRunner.h"
#include "calc/Conduction.h"
#include "tests/cli/CliTesting.h"
#include "tests/files/FileTesting.h"

namespace {

using jarheat::test::Lines;
using jarheat::test::RunProgram;
using jarheat::test::TProcessResult;
using jarheat::test::TTestFolder;
using Json = nlohmann::json;
using TArgs = std::vector<std::string>;

// The program numbers jars from 0 and lists these two after four others, so throughout the tests
// the linear jar is 4 and the conduction jar is 5. A jar saved later becomes 6.
constexpr const char* kJars = R"([[jar]]
name = "Банка 1 л"
time100 = 21
heat_speed = 0.5
cool_speed = 0.2

[[jar]]
name = "Тушёнка, банка 0,5 л"
model = "conduction"
radius = 40
height = 110
diffusivity = 0.15
start_temp = 20
come_up = 20
autoclave_cool_speed = 2.6667
cooling_medium = 40
)";

// The same jar as the second entry of kJars, built directly for the model: radius, height and
// diffusivity, then start temperature, come-up, cooling speed and cooling medium. The tests
// compare results with exact equality, so a figure changed in one place must be changed in the
// other.
const ACalc::TConductionProfile kStew{
    "Тушёнка, банка 0,5 л", {40, 110, 0.15}, {20, 20, 2.6667, 40}};

// Each test gets a fresh fixture and so its own folder and jar file. That matters because one test
// appends a jar to the file, which would shift what another test sees.
class CliConduction : public testing::Test {
 protected:
  // Written in binary so that the file holds exactly the bytes of kJars on every platform; later
  // checks compare the file with that text byte for byte.
  void SetUp() override {
    std::ofstream file(Folder.Path() / "jars.toml", std::ios::binary);
    file << kJars;
  }

  // Takes the arguments by value because it puts the jar file in front of them. HOME points into
  // the test folder, so nothing from the home directory of whoever runs the tests can affect the
  // result.
  TProcessResult Run(TArgs args, const std::string& input = "") const {
    args.insert(args.begin(), {"--jars", (Folder.Path() / "jars.toml").string()});
    return RunProgram(JARHEAT_CLI_PATH, args, {"LANG=C.UTF-8", "HOME=" + Folder.Text()}, input);
  }

  TTestFolder Folder;
};

// Turns a JSON list of [minute, temperature] pairs into the form the model returns, so whole
// curves compare with a single ==. A point with fewer than two numbers makes at() throw, which
// fails the test.
std::vector<std::pair<double, double>> PointsOf(const Json& list) {
  std::vector<std::pair<double, double>> points;
  for (const Json& point : list) {
    points.emplace_back(point.at(0).get<double>(), point.at(1).get<double>());
  }
  return points;
}

// Runs the model in this process and requires the program's JSON to carry the very same doubles.
// Exact comparison is deliberate: it fails if the program rounds a figure or feeds the model a
// slightly different input.
void ExpectRun(const Json& object, int temp, int time) {
  SCOPED_TRACE(object.dump().substr(0, 300));
  const ACalc::TConductionRun run = ACalc::CalculateConduction(kStew, temp, time, {});
  EXPECT_EQ(object.at("model"), "conduction");
  // The key has to be present and null: at() throws on a missing key, so leaving the efficiency
  // out would fail as well.
  EXPECT_TRUE(object.at("efficiency").is_null());
  EXPECT_TRUE(object.at("band").is_null());
  EXPECT_EQ(object.at("f_value").get<double>(), run.F.Total);
  EXPECT_EQ(object.at("f_heating").get<double>(), run.F.Heating);
  EXPECT_EQ(object.at("f_cooling").get<double>(), run.F.Cooling);
  EXPECT_EQ(object.at("time_over_100").get<double>(), run.TimeOver100);
  EXPECT_EQ(object.at("max_temp").get<double>(), run.MaxTemp);
  EXPECT_EQ(object.at("max_temp_minute").get<double>(), run.MaxTempMinute);
  EXPECT_EQ(object.at("keep_spent").get<double>(), run.NearHolding);
  EXPECT_EQ(PointsOf(object.at("autoclave")), run.Autoclave);
  const auto heat = PointsOf(object.at("heat"));
  const auto cool = PointsOf(object.at("cool"));
  EXPECT_EQ(heat, run.Heat);
  EXPECT_EQ(cool, run.Cool);
  // front() and back() below are undefined on an empty vector. A failed ASSERT leaves only this
  // helper; the calling test goes on.
  ASSERT_FALSE(heat.empty());
  ASSERT_FALSE(cool.empty());
  // Split at the switch-off, points at most a minute apart.
  EXPECT_EQ(heat.back().first, time);
  // The switch-off point belongs to both curves, so a consumer can draw them separately without a
  // gap. Anything that counts points, as the CSV test does, counts it twice.
  EXPECT_EQ(cool.front(), heat.back());
  for (const auto* curve : {&heat, &cool}) {
    for (std::size_t i = 1; i < curve->size(); ++i) {
      EXPECT_LE((*curve)[i].first - (*curve)[i - 1].first, 1.0);
    }
  }
}

TEST_F(CliConduction, ChosenByIndexOrNameItsFiguresAreTheModels) {
  // The name holds spaces and a comma and travels as one argument, so this also shows that --jar
  // does not split its value.
  for (const std::string jar : {"5", "Тушёнка, банка 0,5 л"}) {
    const TProcessResult run = Run({"--jar", jar, "--time", "80", "--json"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    ExpectRun(Json::parse(run.Out), 120, 80);
  }
  const TProcessResult text = Run({"--jar", "5", "--time", "80"});
  ASSERT_EQ(text.ExitCode, 0) << text.Err;
  // The peak comes at minute 95, fifteen minutes after the switch-off at 80, because heat is still
  // moving inwards while the autoclave cools. At 112.1 °C the centre stays well below the holding
  // temperature of 120 °C, hence 0.0 minutes near it.
  EXPECT_EQ(text.Out,
            "Эффективность стерилизации: не определена для банки с теплопроводностью (оценка по "
            "F)\n"
            "Время при Т>100°C в банке: 45.8 мин.\n"
            "Банка достигла температуры: 112.1 °C на 95 мин.\n"
            "Банка провела при Т выдержки: 0.0 мин.\n"
            "F0 (121.1 °C, z 10 °C): 2.89 мин.\n");
}

TEST_F(CliConduction, SolveFindsTheSmallestSwitchOffAndRefusesTheEfficiency) {
  const TProcessResult solved = Run({"--jar", "5", "--solve-f", "3", "--json"});
  ASSERT_EQ(solved.ExitCode, 0) << solved.Err;
  const Json object = Json::parse(solved.Out);
  EXPECT_EQ(object.at("time"), 81);
  EXPECT_TRUE(object.at("efficiency").is_null());
  EXPECT_EQ(object.at("f_value").get<double>(),
            ACalc::CalculateConduction(kStew, 120, 81, {}).F.Total);
  // These two lines prove that 81 is the smallest answer and not just a sufficient one: minute 81
  // reaches the target of 3, while minute 80 gives about 2.89 and falls short.
  EXPECT_GE(ACalc::CalculateConduction(kStew, 120, 81, {}).F.Total, 3.0);
  EXPECT_LT(ACalc::CalculateConduction(kStew, 120, 80, {}).F.Total, 3.0);

  // At 105 °C each minute counts for 10^((105 - 121.1) / 10), about 0.025, so even 600 minutes,
  // the longest --time, give only about 15 of the 500 asked. A target out of reach exits with 1; a
  // request that is refused, as below, exits with 2.
  const TProcessResult never = Run({"--jar", "5", "--solve-f", "500", "--temp", "105"});
  EXPECT_EQ(never.ExitCode, 1);
  EXPECT_NE(never.Out.find("не достигается"), std::string::npos) << never.Out;

  const TProcessResult efficiency = Run({"--jar", "5", "--solve"});
  EXPECT_EQ(efficiency.ExitCode, 2);
  EXPECT_EQ(efficiency.Out, "");
  EXPECT_NE(efficiency.Err.find("--solve: jar 5 is a conduction jar"), std::string::npos)
      << efficiency.Err;
}

TEST_F(CliConduction, MixedLoadsBatchLinesAndCsv) {
  const TProcessResult load = Run({"--jar", "0", "--jar", "5", "--solve-f", "3", "--json"});
  ASSERT_EQ(load.ExitCode, 0) << load.Err;
  const Json solved = Json::parse(load.Out);
  // A load is held until its slowest jar has reached the target: jar 0 would be done at 62
  // minutes, jar 5 needs 81, so 81 is the answer and jar 5 decides it.
  EXPECT_EQ(solved.at("time"), 81);
  EXPECT_EQ(solved.at("deciding_jar"), 5);
  EXPECT_EQ(solved.at("jars").at(0).at("time"), 62);

  // A batch line reads temperature, minutes, jar. The first line is therefore the same run as
  // --jar 5 --time 80 and can go through ExpectRun unchanged.
  const TProcessResult batch = Run({"--batch"}, "120 80 5\n120 60 4\n");
  ASSERT_EQ(batch.ExitCode, 0) << batch.Err;
  const std::vector<std::string> lines = Lines(batch.Out);
  ASSERT_EQ(lines.size(), 2u);
  const Json first = Json::parse(lines[0]);
  EXPECT_EQ(first.at("line"), 1);
  ExpectRun(first, 120, 80);
  EXPECT_FALSE(Json::parse(lines[1]).contains("model"));  // the linear jar as before

  const std::string csv = (Folder.Path() / "curve.csv").string();
  const TProcessResult written = Run({"--jar", "4", "--jar", "5", "--time", "80", "--csv", csv});
  ASSERT_EQ(written.ExitCode, 0) << written.Err;
  const std::vector<std::string> rows = Lines(jarheat::test::FileBytes(csv));
  const ACalc::TConductionRun run = ACalc::CalculateConduction(kStew, 120, 80, {});
  // The linear jar holds from minute 56: three heating points and two cooling ones.
  ASSERT_EQ(rows.size(), 1 + 3 + 2 + run.Heat.size() + run.Cool.size());
  // Row 0 is the header and rows 1 to 5 are jar 4's, so row 6 opens jar 5's heating curve: minute
  // 0 at the start temperature of 20.
  EXPECT_EQ(rows[6], "5,heat,0,20");
  // rfind with position 0 can match only at the very start, which makes it a prefix test.
  EXPECT_EQ(rows.back().rfind("5,cool,", 0), 0u);
}

TEST_F(CliConduction, ListedWithItsModelAndTheKeysOfTheFile) {
  const TProcessResult list = Run({"--list-jars", "--json"});
  ASSERT_EQ(list.ExitCode, 0) << list.Err;
  const Json jar = Json::parse(list.Out).at("jars").at(5);
  EXPECT_EQ(jar.at("name"), "Тушёнка, банка 0,5 л");
  EXPECT_EQ(jar.at("model"), "conduction");
  EXPECT_EQ(jar.at("radius"), 40.0);
  EXPECT_EQ(jar.at("height"), 110.0);
  EXPECT_EQ(jar.at("diffusivity"), 0.15);
  EXPECT_EQ(jar.at("start_temp"), 20.0);
  EXPECT_EQ(jar.at("come_up"), 20.0);
  EXPECT_EQ(jar.at("autoclave_cool_speed"), 2.6667);
  EXPECT_EQ(jar.at("cooling_medium"), 40.0);
  // A key of the linear model must be absent here, not null or zero, so that a reader cannot take
  // this jar for a linear one.
  EXPECT_FALSE(jar.contains("time100"));
  const TProcessResult text = Run({"--list-jars"});
  EXPECT_NE(text.Out.find("5  Тушёнка, банка 0,5 л  (теплопроводность: радиус 40 мм"),
            std::string::npos)
      << text.Out;
}

// A log of the example jar made here with the series: the autoclave of its
// program at 120 °C to minute 80, the centre with a small noise of ±0.025 °C.
std::string MadeLog(bool withAutoclave) {
  const ACalc::THistory program = ACalc::AutoclaveProgram(kStew.Program, 120, 80);
  const ACalc::TCentreSeries series(kStew.Body);
  ACalc::TCentreStepper centre(series, program, 20);
  std::string log = withAutoclave ? "minute;jar;autoclave\n" : "minute;jar\n";
  // A fixed seed gives the same noise in every run, so the tolerances of the fit below cannot fail
  // by chance.
  unsigned state = 12345;
  for (int i = 0; i <= 400; ++i) {
    const double t = 0.5 * i;
    // Used when t lies past the last corner of the program: the autoclave then stays at its final
    // temperature.
    double autoclave = program.back().second;
    // Finds the first stretch that ends at or after t and interpolates along it. On the rise from
    // 20 °C at minute 0 to 120 °C at minute 20, t = 10 gives 20 + 100 * 10 / 20 = 70.
    for (std::size_t k = 1; k < program.size(); ++k) {
      if (t <= program[k].first) {
        const auto [a, ta] = program[k - 1];
        const auto [b, tb] = program[k];
        autoclave = ta + (tb - ta) * (t - a) / (b - a);
        break;
      }
    }
    // Unsigned arithmetic wraps by definition, so the sequence does not depend on signed overflow
    // or on a library's random distributions.
    state = state * 1103515245u + 12345u;
    // The remainder divided by 1000 runs from 0 to 0.999; less 0.5 and times 0.05 that is -0.025
    // to just under 0.025. The shift drops the lowest bits, which repeat quickly in a generator of
    // this kind.
    const double noise = 0.05 * (static_cast<double>((state >> 8) % 1000) / 1000.0 - 0.5);
    char line[96];
    // The short format has no place for the third value; printf functions evaluate and ignore
    // surplus arguments, so one call serves both kinds of log.
    std::snprintf(line, sizeof line, withAutoclave ? "%.1f;%.3f;%.3f\n" : "%.1f;%.3f\n", t,
                  centre.At(t) + noise, autoclave);
    log += line;
  }
  return log;
}

TEST_F(CliConduction, OneLoggedRunMeasuresTheDiffusivityAndSavesTheJar) {
  const std::string log = (Folder.Path() / "run.csv").string();
  {
    // The inner block closes the stream, so the whole log is on disk before the program opens it.
    std::ofstream file(log, std::ios::binary);
    file << MadeLog(true);
  }
  const TProcessResult fit = Run({"--log", log, "--fit-conduction", "40:110", "--json"});
  ASSERT_EQ(fit.ExitCode, 0) << fit.Err;
  const Json conduction = Json::parse(fit.Out).at("conduction");
  // One percent of the true 0.15. Noise spread evenly over ±0.025 °C has an rms of about 0.014, so
  // the limit of 0.03 below leaves room for a good fit but not for a wrong curve.
  EXPECT_NEAR(conduction.at("diffusivity").get<double>(), 0.15, 0.0015);
  EXPECT_LT(conduction.at("rms").get<double>(), 0.03);
  EXPECT_EQ(conduction.at("radius"), 40.0);
  EXPECT_EQ(conduction.at("height"), 110.0);
  EXPECT_NEAR(conduction.at("start_temp").get<double>(), 20.0, 0.03);
  EXPECT_NEAR(conduction.at("come_up").get<double>(), 20.0, 0.5);
  EXPECT_NEAR(conduction.at("autoclave_cool_speed").get<double>(), 2.6667, 1e-3);
  // Exact where its neighbours are only near: the noise is added to the jar column alone, and the
  // autoclave column ends level at 40.
  EXPECT_EQ(conduction.at("cooling_medium"), 40.0);

  // The linear profile fitted to the same log promises a ninth of what the
  // jar got, and says so.
  const TProcessResult linear = Run({"--log", log, "--fit", "--json"});
  ASSERT_EQ(linear.ExitCode, 0) << linear.Err;
  const Json report = Json::parse(linear.Out);
  EXPECT_NEAR(report.at("fit").at("f_value_model").get<double>(), 0.32, 0.01);
  EXPECT_NEAR(report.at("f_value").get<double>(), 2.89, 0.01);
  const std::string warning = report.at("fit").at("warning").get<std::string>();
  EXPECT_NE(warning.find("меньше измеренного"), std::string::npos) << warning;
  EXPECT_NE(warning.find("--fit-conduction"), std::string::npos) << warning;

  const TProcessResult saved =
      Run({"--log", log, "--fit-conduction", "40:110", "--save-jar", "Тушёнка из замера"});
  ASSERT_EQ(saved.ExitCode, 0) << saved.Err;
  EXPECT_NE(saved.Out.find("температуропроводность 0.15"), std::string::npos) << saved.Out;
  const TProcessResult list = Run({"--list-jars", "--json"});
  const Json jar = Json::parse(list.Out).at("jars").at(6);
  EXPECT_EQ(jar.at("name"), "Тушёнка из замера");
  EXPECT_EQ(jar.at("model"), "conduction");
  // Both fits read the same log, so equality here means the diffusivity went into the jar file and
  // came back without losing a digit.
  EXPECT_EQ(jar.at("diffusivity"), conduction.at("diffusivity"));
  // The file keeps every byte it had.
  EXPECT_TRUE(jarheat::test::FileBytes(Folder.Path() / "jars.toml").starts_with(kJars));
  // And the saved jar calculates.
  EXPECT_EQ(Run({"--jar", "6", "--time", "80"}).ExitCode, 0);
}

TEST_F(CliConduction, MeasuringNeedsTheAutoclaveColumnAndSizesInRange) {
  const std::string log = (Folder.Path() / "jar-only.csv").string();
  {
    std::ofstream file(log, std::ios::binary);
    file << MadeLog(false);
  }
  // Every case uses the log without an autoclave column, yet only the first complains about it.
  // The others must report their own fault, so the options have to be checked before the log's
  // columns.
  const struct {
    TArgs Args;
    const char* Error;
  } cases[] = {
      {{"--log", log, "--fit-conduction", "40:110"}, "has no autoclave column"},
      {{"--log", log, "--fit-conduction", "40"}, "--fit-conduction: \"40\" is not RADIUS:HEIGHT"},
      {{"--log", log, "--fit-conduction", "4:110"}, "the radius 4 mm is outside 5 to 200 mm"},
      {{"--log", log, "--fit-conduction", "40:x"}, "height is not a number"},
      {{"--log", log, "--fit-conduction", "40:110", "--fit"}, "--fit-conduction excludes --fit"},
  };
  for (const auto& c : cases) {
    const TProcessResult run = Run(c.Args);
    EXPECT_EQ(run.ExitCode, 2) << c.Error;
    EXPECT_EQ(run.Out, "");
    EXPECT_NE(run.Err.find(c.Error), std::string::npos) << run.Err;
  }
  EXPECT_EQ(jarheat::test::FileBytes(Folder.Path() / "jars.toml"), kJars);
}

// A logged run of the autoclave whose holding dipped to 110 °C between
// minutes 40 and 50, every half minute.
ACalc::THistory DippedRun() {
  ACalc::THistory run;
  for (int i = 0; i <= 400; ++i) {
    const double t = 0.5 * i;
    double temp = 120.0;
    if (t <= 20) {
      temp = 20 + 5 * t;
    } else if (t > 40 && t <= 45) {
      // The dip is a V: down 2 °C a minute to 110 at minute 45, then back up to 120 at minute 50.
      temp = 120 - 2 * (t - 40);
    } else if (t > 45 && t <= 50) {
      temp = 110 + 2 * (t - 45);
    } else if (t > 80) {
      // The fall from 120 to 40 takes 80 / 2.6667, about 30 minutes; max keeps the autoclave at 40
      // from then on.
      temp = std::max(40.0, 120 - 2.6667 * (t - 80));
    }
    run.emplace_back(t, std::round(temp * 1e4) / 1e4);  // as the log's text has it
  }
  return run;
}

// The run held at 120 °C for `extra` minutes at minute 80 (its sample 160),
// the rest that much later.
ACalc::THistory HeldLonger(const ACalc::THistory& run, double extra) {
  // Later samples move by `extra` so the cooling keeps its shape. With extra = 3 the run has 120
  // °C at minutes 80 and 83, and the sample of 80.5 (about 118.67 °C) moves to 83.5.
  ACalc::THistory held;
  for (const auto& [t, temp] : run) {
    if (t <= 80) {
      held.emplace_back(t, temp);
    }
  }
  held.emplace_back(80 + extra, 120.0);
  for (const auto& [t, temp] : run) {
    if (t > 80) {
      held.emplace_back(t + extra, temp);
    }
  }
  return held;
}

// Gives the model's F for a recorded autoclave history, with the jar starting at 20 °C and holding
// at 120 °C. `off` is the switch-off minute and `end` the last minute counted; both must move
// along when the history is lengthened.
double FOf(const ACalc::THistory& history, double off, double end) {
  return ACalc::RunConduction(ACalc::TCentreSeries(kStew.Body), history, 20, 120, off, {}, end)
      .F.Total;
}

TEST_F(CliConduction, AnAutoclaveLogWithADipAndTheHoldingThatMakesItUp) {
  const ACalc::THistory dipped = DippedRun();
  const std::string log = (Folder.Path() / "autoclave.csv").string();
  {
    std::ofstream file(log, std::ios::binary);
    file << "time;autoclave\n";
    for (const auto& [t, temp] : dipped) {
      char line[64];
      std::snprintf(line, sizeof line, "%.1f;%.4f\n", t, temp);
      file << line;
    }
  }
  // The dip costs the jar about a tenth of what the undipped program gives.
  const double undipped = ACalc::CalculateConduction(kStew, 120, 80, {}).F.Total;
  const double asLogged = FOf(dipped, 80, 200);
  EXPECT_LT(asLogged, 0.9 * undipped);

  const TProcessResult predicted =
      Run({"--jar", "5", "--autoclave-log", log, "--temp", "120", "--solve-f", "2.89", "--json"});
  ASSERT_EQ(predicted.ExitCode, 0) << predicted.Err;
  const Json object = Json::parse(predicted.Out);
  // The program takes fewer terms for a log without steps.
  EXPECT_NEAR(object.at("f_value").get<double>(), asLogged, 1e-6);
  // No --time was given: the program finds the switch-off in the log itself, at the last sample
  // before the final cooling, and is not misled by the dip at minute 40.
  EXPECT_EQ(object.at("heating_off"), 80.0);
  // Exact equality holds because DippedRun rounds to four decimals and the log is written with
  // four, so the text reads back as the same doubles.
  EXPECT_EQ(PointsOf(object.at("autoclave")), dipped);
  const int extension = object.at("extension").get<int>();
  EXPECT_GT(extension, 0);
  // As with --solve-f, the answer must be the smallest whole minute: `extension` reaches 2.89 and
  // one minute less does not. The 79 and 199 are 80 and 200 with that minute taken off.
  EXPECT_GE(FOf(HeldLonger(dipped, extension), 80 + extension, 200 + extension), 2.89);
  EXPECT_LT(FOf(HeldLonger(dipped, extension - 1), 79 + extension, 199 + extension), 2.89);

  const TProcessResult text = Run({"--jar", "5", "--autoclave-log", log, "--temp", "120",
                                   "--solve-f", "2,89", "--decimal-symbol", ","});
  ASSERT_EQ(text.ExitCode, 0) << text.Err;
  char expected[128];
  std::snprintf(expected, sizeof expected, "F0 %.2f мин. — меньше цели 2,89; держать ещё %d мин.",
                asLogged, extension);
  std::string line = expected;
  // snprintf writes a point here, and the first one in the line is that of the F figure. The full
  // stops after "мин" come later and stay; the target already has its comma.
  line[line.find('.')] = ',';
  EXPECT_EQ(Lines(text.Out).back(), line);

  // Reached as it ran, and out of reach however long it is held.
  EXPECT_EQ(Json::parse(Run({"--jar", "5", "--autoclave-log", log, "--temp", "120", "--solve-f",
                             "2", "--json"})
                            .Out)
                .at("extension"),
            0);
  // Null says that no holding is long enough, while 0 above says that none is needed. At 120 °C a
  // minute counts for less than one, so 100000 would take more than 100000 minutes.
  const TProcessResult never =
      Run({"--jar", "5", "--autoclave-log", log, "--temp", "120", "--solve-f", "100000", "--json"});
  EXPECT_EQ(never.ExitCode, 1);
  EXPECT_TRUE(Json::parse(never.Out).at("extension").is_null());

  // Columns by name, and what cannot be predicted.
  const TProcessResult named =
      Run({"--jar", "5", "--autoclave-log", log, "--columns", "time,autoclave", "--json"});
  ASSERT_EQ(named.ExitCode, 0) << named.Err;
  EXPECT_EQ(Json::parse(named.Out).at("f_value"), object.at("f_value"));
  // A log of the jar and the autoclave both: the column its header names
  // the autoclave is read, not the jar's probe before it.
  const std::string both = (Folder.Path() / "jar-and-autoclave.csv").string();
  {
    std::ofstream file(both, std::ios::binary);
    file << "minute,jar,autoclave\n";
    for (const auto& [t, temp] : dipped) {
      char row[64];
      // The made jar column lags far behind, 60 °C at minute 80, so reading it by mistake would
      // change F plainly. The autoclave column keeps its four decimals, which lets the result be
      // compared exactly with the two-column log's.
      std::snprintf(row, sizeof row, "%.1f,%.1f,%.4f\n", t, std::min(temp, 20 + 0.5 * t), temp);
      file << row;
    }
  }
  const TProcessResult fromBoth =
      Run({"--jar", "5", "--autoclave-log", both, "--temp", "120", "--json"});
  ASSERT_EQ(fromBoth.ExitCode, 0) << fromBoth.Err;
  const Json bothJson = Json::parse(fromBoth.Out);
  EXPECT_EQ(bothJson.at("f_value"), object.at("f_value"));
  EXPECT_EQ(bothJson.at("columns").at(1).at("role"), "other");
  EXPECT_EQ(bothJson.at("columns").at(2).at("role"), "autoclave");
  const TProcessResult bothText = Run({"--jar", "5", "--autoclave-log", both, "--temp", "120"});
  ASSERT_EQ(bothText.ExitCode, 0) << bothText.Err;
  EXPECT_EQ(Lines(bothText.Out).front(),
            "Столбцы: 1 «minute» — время; 2 «jar» — не используется (не выбран); 3 «autoclave» — "
            "автоклав");
  // Each entry breaks one rule: the log peaks at 120 °C, so a holding of 125 is never approached,
  // and it has two columns, so "1,3" names no autoclave column.
  const struct {
    TArgs Args;
    const char* Error;
  } refused[] = {
      {{"--jar", "4", "--autoclave-log", log}, "jar 4 is not a conduction jar"},
      {{"--jar", "5", "--autoclave-log", log, "--temp", "125"}, "never comes within 0.5 °C"},
      {{"--jar", "5", "--jar", "5", "--autoclave-log", log}, "give one --jar"},
      {{"--jar", "5", "--autoclave-log", log, "--columns", "1,3"}, "autoclave temperature column"},
      {{"--jar", "5", "--columns", "1,2"}, "--columns requires --log or --autoclave-log"},
      {{"--jar", "5", "--autoclave-log", log, "--time", "80"}, "excludes --time"},
  };
  for (const auto& c : refused) {
    const TProcessResult run = Run(c.Args);
    EXPECT_EQ(run.ExitCode, 2) << c.Error;
    EXPECT_EQ(run.Out, "");
    EXPECT_NE(run.Err.find(c.Error), std::string::npos) << run.Err;
  }
}

}  // namespace
