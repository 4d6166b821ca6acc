// jarheat-cli with the user's own jar file: where it is found, how a jar is
// chosen, and that a broken file or an extreme jar changes nothing. Every
// run names its own configuration folder, so that the file of the
// machine's user never reaches these tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "ProcessRunner.h"
#include "calc/ACalc.h"
#include "calc/FValue.h"
#include "tests/cli/CliTesting.h"
#include "tests/files/FileTesting.h"

namespace {

using jarheat::test::Lines;
using jarheat::test::RunProgram;
using jarheat::test::Shown;
using jarheat::test::TProcessResult;
using jarheat::test::TTestFolder;
using Json = nlohmann::json;
using TArgs = std::vector<std::string>;

// The variable that names the configuration folder the own-jar file is
// looked for in: XDG_CONFIG_HOME, on Windows APPDATA.
std::string ConfigFolderVariable(const std::string& folder) {
#if defined(_WIN32)
  return "APPDATA=" + folder;
#else
  return "XDG_CONFIG_HOME=" + folder;
#endif
}

constexpr const char* kOwnJars = R"([[jar]]
name = "Банка 1 л"
time100 = 21
heat_speed = 0.5
cool_speed = 0.2

[[jar]]
name = "Банка 0,5 л на пару, мой автоклав"  # a comma and spaces in the name
time100 = 12
heat_speed = 1
cool_speed = 0.3

[[jar]]
name = "fast"
time100 = 5
heat_speed = 14
cool_speed = 20
)";

// The jars of kOwnJars, from index 4.
const std::vector<ACalc::TModel> kOwnModels = {
    {"Банка 1 л", 21, 0.5, 0.2},
    {"Банка 0,5 л на пару, мой автоклав", 12, 1.0, 0.3},
    {"fast", 5, 14.0, 20.0},
};

// Creates the parent folders first, because an ofstream does not make them. Binary mode keeps "\n"
// as one byte on Windows too. A failed ASSERT_TRUE returns only from this helper: called from
// SetUp it keeps the test body from running, but called from a test body it marks the failure and
// the test goes on.
void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream file(path, std::ios::binary);
  file << text;
  ASSERT_TRUE(file.good()) << path;
}

// googletest builds a new fixture object for each test, so each one starts with two folders of its
// own and a freshly written jar file. A test may therefore overwrite the file without affecting
// the next.
class CliOwnJars : public testing::Test {
 protected:
  // The configuration folder of the runs, holding kOwnJars unless a test
  // writes another file.
  void SetUp() override { WriteText(DefaultFile(), kOwnJars); }

  // Also serves as the expected "source" of an own jar. The program's text is compared with this
  // path's string(), so both must spell the path alike.
  std::filesystem::path DefaultFile() const {
    return std::filesystem::path(Config.Text()) / "jarheat" / "jars.toml";
  }

  // Sets both places the program can look in, the configuration folder and the home folder, to
  // folders of this test. Tests that need one of them missing, such as TheFilesPlace, call
  // RunProgram themselves.
  TProcessResult Run(const TArgs& args, const std::string& input = "") const {
    return RunProgram(JARHEAT_CLI_PATH, args,
                      {"LANG=C.UTF-8", ConfigFolderVariable(Config.Text()), "HOME=" + Home.Text()},
                      input);
  }

  TTestFolder Config;
  TTestFolder Home;  // holds no file unless a test puts one there
};

// The figures of one calculation with a jar of any origin.
void ExpectFigures(const Json& object, const ACalc::TModel& model, std::int32_t temp,
                   std::int32_t time) {
  SCOPED_TRACE(object.dump());
  ACalc::TCalcResult result;
  ACalc::TPointList heat;
  ACalc::TPointList cool;
  // Simulate has to be given the two point lists, but only the figures are compared here.
  ACalc::Simulate(ACalc::CalcFor(model, temp, time), result, heat, cool, ".");
  // The empty braces take the default reference temperature and z, so this helper fits only runs
  // without --tref or --z.
  const ACalc::TFValue f = ACalc::ModelFValue(ACalc::CalcFor(model, temp, time), {});
  EXPECT_EQ(object.at("temp"), temp);
  EXPECT_EQ(object.at("time"), time);
  // The doubles are compared exactly, not within a tolerance: the JSON has to carry enough digits
  // to read back to the same value that the calculation gives here.
  EXPECT_EQ(object.at("efficiency").get<double>(), result.Efficiency);
  EXPECT_EQ(object.at("max_temp").get<double>(), result.MaxTemp);
  EXPECT_EQ(object.at("keep_spent"), result.KeepSpent);
  EXPECT_EQ(object.at("f_value").get<double>(), f.Total);
}

TEST_F(CliOwnJars, ListedAfterTheCatalogueWithTheirSource) {
  const TProcessResult text = Run({"--list-jars"});
  ASSERT_EQ(text.ExitCode, 0) << text.Err;
  const std::vector<std::string> lines = Lines(text.Out);
  // Must be an ASSERT, since the lines below index into the vector. With four built-in jars and
  // three own ones it holds seven lines, and index 4 is the first own jar.
  ASSERT_EQ(lines.size(), ACalc::kModelCount + kOwnModels.size());
  EXPECT_EQ(lines[4],
            "4  Банка 1 л  (100 °C через 21 мин., нагрев 0.5 °C/мин., охлаждение "
            "0.2 °C/мин.)  из " +
                DefaultFile().string());
  // A built-in jar is listed without a source; only the own jars name their file.
  EXPECT_EQ(lines[0].find(" из "), std::string::npos);

  const TProcessResult json = Run({"--list-jars", "--json"});
  ASSERT_EQ(json.ExitCode, 0) << json.Err;
  const Json jars = Json::parse(json.Out).at("jars");
  ASSERT_EQ(jars.size(), ACalc::kModelCount + kOwnModels.size());
  for (std::size_t i = 0; i < jars.size(); ++i) {
    EXPECT_EQ(jars[i].at("index"), i);
    EXPECT_EQ(jars[i].at("source"), i < ACalc::kModelCount ? "built-in" : DefaultFile().string());
  }
  // Index 5 is the second own jar, 5 - 4 = 1 in kOwnModels. Its name holds a comma and is followed
  // by a TOML comment in the file, so this also shows that the name is read whole and the comment
  // is left out.
  EXPECT_EQ(jars[5].at("name"), kOwnModels[1].Name);
  EXPECT_EQ(jars[5].at("heat_speed"), 1.0);
}

TEST_F(CliOwnJars, TheFilesPlace) {
  const std::filesystem::path other = std::filesystem::path(Home.Text()) / "other.toml";
  WriteText(other, "[[jar]]\nname = \"other\"\ntime100 = 30\nheat_speed = 0.3\ncool_speed = 0.1\n");
  const std::filesystem::path atHome =
      std::filesystem::path(Home.Text()) / ".config" / "jarheat" / "jars.toml";
  const struct {
    std::vector<std::string> Environment;
    TArgs Args;
    std::vector<std::string> OwnNames;
    std::string Source;
  } cases[] = {
    // $XDG_CONFIG_HOME/jarheat/jars.toml.
    {{ConfigFolderVariable(Config.Text()), "HOME=" + Home.Text()},
     {},
     {"Банка 1 л", "Банка 0,5 л на пару, мой автоклав", "fast"},
     DefaultFile().string()},
    // --jars names another file, and the default one is not read.
    {{ConfigFolderVariable(Config.Text())}, {"--jars", other.string()}, {"other"}, other.string()},
    {{ConfigFolderVariable(Config.Text())},
     {"--jars=" + other.string()},
     {"other"},
     other.string()},
    // No file at the default place is no own jar.
    {{ConfigFolderVariable(Home.Text())}, {}, {}, ""},
    {{}, {}, {}, ""},
#if defined(_WIN32)
    // Windows has no ~/.config: without APPDATA there is no default file.
    {{"HOME=" + Home.Text()}, {}, {}, ""},
#else
    // Without XDG_CONFIG_HOME, ~/.config (written below).
    {{"HOME=" + Home.Text()}, {}, {"home"}, atHome.string()},
#endif
  };
  // Written before the first run, so the home file exists during every case. The first case thus
  // shows that XDG_CONFIG_HOME goes before ~/.config, and the case with Home as the configuration
  // folder shows that only Home/jarheat is looked in, not Home/.config/jarheat.
  WriteText(atHome, "[[jar]]\nname = \"home\"\ntime100 = 30\nheat_speed = 0.3\ncool_speed = 0.1\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(Shown(c.Environment) + Shown(c.Args));
    TArgs args = c.Args;
    args.insert(args.end(), {"--list-jars", "--json"});
    std::vector<std::string> environment = c.Environment;
    // Added to each case's own variables, so that a case lists only what decides the file's place.
    environment.push_back("LANG=C.UTF-8");
    const TProcessResult run = RunProgram(JARHEAT_CLI_PATH, args, environment, "");
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    const Json jars = Json::parse(run.Out).at("jars");
    // Checks the total before indexing; for a case without own names it is the whole check, as the
    // loop below then has nothing to compare.
    ASSERT_EQ(jars.size(), ACalc::kModelCount + c.OwnNames.size());
    for (std::size_t i = 0; i < c.OwnNames.size(); ++i) {
      EXPECT_EQ(jars[ACalc::kModelCount + i].at("name"), c.OwnNames[i]);
      EXPECT_EQ(jars[ACalc::kModelCount + i].at("source"), c.Source);
    }
  }
}

TEST_F(CliOwnJars, ChosenByIndexOrExactName) {
  const struct {
    TArgs Args;
    std::size_t Jar;
  } cases[] = {
      {{"--jar", "4"}, 4},
      {{"--jar=004"}, 4},
      {{"--jar", "Банка 1 л"}, 4},
      {{"--jar", "Банка 0,5 л на пару, мой автоклав"}, 5},
      {{"--jar", "fast"}, 6},
      {{"--jar", "6"}, 6},
      {{"--jar", ACalc::Catalogue[2].Name}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Shown(c.Args));
    TArgs args = c.Args;
    args.push_back("--json");
    const TProcessResult run = Run(args);
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    const Json object = Json::parse(run.Out);
    EXPECT_EQ(object.at("jar"), c.Jar);
    // Own jars continue the catalogue's numbering, so the catalogue's size is taken off to index
    // kOwnModels: jar 6 is entry 6 - 4 = 2, "fast".
    const ACalc::TModel& model = c.Jar < ACalc::kModelCount
                                     ? ACalc::Catalogue[c.Jar]
                                     : kOwnModels[c.Jar - ACalc::kModelCount];
    // The cases give neither --temp nor --time, so the program's defaults of 120 °C and 60 minutes
    // apply.
    ExpectFigures(object, model, 120, 60);
  }
  // The upper limit in the message counts the own jars: 4 + 3 - 1 = 6. A name must match in full,
  // so a shortened name, another letter case and a trailing space are each refused, and a number
  // with a leading space is not read as an index.
  const struct {
    TArgs Args;
    std::string Message;
  } refused[] = {
      {{"--jar", "7"}, "--jar: 7 is outside 0 to 6"},
      {{"--jar", "Банка 1"}, "--jar: \"Банка 1\" is not a whole number nor the name of a jar"},
      {{"--jar", "банка 1 л"}, "--jar: \"банка 1 л\" is not a whole number nor the name"},
      {{"--jar", " 4"}, "--jar: \" 4\" is not a whole number"},
      {{"--jar", "4", "--jar", "fast ", "--solve"}, "--jar: \"fast \" is not a whole number"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(Shown(c.Args));
    const TProcessResult run = Run(c.Args);
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_EQ(run.Out, "");
    EXPECT_NE(run.Err.find(c.Message), std::string::npos) << run.Err;
  }
}

TEST_F(CliOwnJars, MixedLoadOfOwnAndBuiltInJars) {
  const TProcessResult run =
      Run({"--jar", "0", "--jar", "Банка 1 л", "--jar", "5", "--solve-f", "3", "--json"});
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  const Json load = Json::parse(run.Out);
  const Json jars = load.at("jars");
  ASSERT_EQ(jars.size(), 3u);
  EXPECT_EQ(jars[0].at("jar"), 0);
  EXPECT_EQ(jars[1].at("jar"), 4);
  EXPECT_EQ(jars[2].at("jar"), 5);
  // Starts below 0 so that even a jar needing 0 minutes would be taken. The comparison is strict,
  // so of two jars with the same minute the one named first stays the deciding one.
  std::int32_t latest = -1;
  std::size_t deciding = 0;
  for (const Json& jar : jars) {
    if (jar.at("time").get<std::int32_t>() > latest) {
      latest = jar.at("time").get<std::int32_t>();
      deciding = jar.at("jar").get<std::size_t>();
    }
  }
  EXPECT_EQ(load.at("time"), latest);
  EXPECT_EQ(load.at("deciding_jar"), deciding);
}

TEST_F(CliOwnJars, BatchNamesJarsByIndexOnly) {
  // The fields are temperature, time and jar. "fast" stands once in the temperature field and once
  // in the jar field, and in the latter it is refused although a jar has that name. Exit code 1
  // tells that some lines failed while the others were still answered.
  const TProcessResult run =
      Run({"--batch"}, "120 60 4\n120 60 6\n120 60 7\nfast 60 0\n120 60 fast\n110 90 5\n");
  EXPECT_EQ(run.ExitCode, 1);
  const std::vector<std::string> lines = Lines(run.Out);
  ASSERT_EQ(lines.size(), 6u);
  ExpectFigures(Json::parse(lines[0]), kOwnModels[0], 120, 60);
  ExpectFigures(Json::parse(lines[1]), kOwnModels[2], 120, 60);
  EXPECT_EQ(Json::parse(lines[2]).at("error"), "jar: 7 is outside 0 to 6");
  EXPECT_EQ(Json::parse(lines[3]).at("error"), "temp: \"fast\" is an invalid integer");
  EXPECT_EQ(Json::parse(lines[4]).at("error"), "jar: \"fast\" is not a whole number");
  ExpectFigures(Json::parse(lines[5]), kOwnModels[1], 110, 90);
}

TEST_F(CliOwnJars, AJarThatLeavesATableIsRefused) {
  // At 126 °C the ramp of "fast" takes two steps, the second past the
  // table's end.
  const std::string message =
      "Расчёт для температуры выдержки 126 °C выходит за расчётные таблицы: скорость нагрева или "
      "охлаждения банки вне допустимых значений";
  const std::filesystem::path csv = std::filesystem::path(Home.Text()) / "curve.csv";
  // In the two middle runs the good jar 0 comes first. Empty output there shows that the whole
  // load is calculated before anything is written, and the last run shows that solving meets the
  // same limit.
  for (const TArgs& args :
       {TArgs{"--jar", "fast", "--temp", "126"},
        TArgs{"--jar", "0", "--jar", "6", "--temp", "126", "--json"},
        TArgs{"--jar", "0", "--jar", "6", "--temp", "126", "--csv", csv.string()},
        TArgs{"--jar", "6", "--temp", "126", "--solve"}}) {
    SCOPED_TRACE(Shown(args));
    const TProcessResult run = Run(args);
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, "jarheat-cli: error: " + message + "\n");
  }
  EXPECT_FALSE(std::filesystem::exists(csv));  // nothing written for the good jar either
  // In a batch it is that line's error, and the run goes on.
  const TProcessResult batch = Run({"--batch"}, "126 60 6\n126 60 4\n");
  EXPECT_EQ(batch.ExitCode, 1);
  const std::vector<std::string> lines = Lines(batch.Out);
  ASSERT_EQ(lines.size(), 2u);
  // Comparing the whole object also checks that it has no keys besides these two.
  EXPECT_EQ(Json::parse(lines[0]), (Json{{"line", 1}, {"error", message}}));
  ExpectFigures(Json::parse(lines[1]), kOwnModels[0], 126, 60);
}

TEST_F(CliOwnJars, ABrokenFileStopsEveryRunWithNothingWritten) {
  const std::string broken = std::string(kOwnJars) +
                             "\n[[jar]]\nname = \"Банка 1 л\"\ntime100 = 21\n"
                             "heat_speed = 25\ncool_speed = 0.2\nlid = true\n";
  WriteText(DefaultFile(), broken);
  const std::string file = DefaultFile().string();
  // Every problem on a line of its own, naming the file and the line.
  const std::string expected =
      "jarheat-cli: error: " + file +
      ":20: name: \"Банка 1 л\" is already the name of the jar on line 1\n"
      "jarheat-cli: error: " +
      file +
      ":22: heat_speed: must be a number above 0 and at most 20\n"
      "jarheat-cli: error: " +
      file + ":24: \"lid\": unknown key; a jar has only name, time100, heat_speed and cool_speed\n";
  for (const TArgs& args : {TArgs{}, TArgs{"--list-jars"}, TArgs{"--batch"}, TArgs{"--solve"},
                            TArgs{"--jar", "0", "--json"}}) {
    SCOPED_TRACE(Shown(args));
    // Every run gets a good batch line on standard input, so that the refusal of --batch can come
    // only from the jar file.
    const TProcessResult run = Run(args, "120 60 0\n");
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_EQ(run.Out, "");
    // Compares all of standard error, so the number of messages and their order by line are
    // checked as well.
    EXPECT_EQ(run.Err, expected);
  }

  // A file named by --jars must be there; the default one need not.
  const std::string missing = Home.Text() + "/missing.toml";
  const TProcessResult run = Run({"--jars", missing});
  EXPECT_EQ(run.ExitCode, 2);
  EXPECT_EQ(run.Out, "");
  // rfind with position 0 can match only at the start, which makes this a "starts with" test. The
  // reason after the path is left open.
  EXPECT_EQ(run.Err.rfind("jarheat-cli: error: " + missing + ": ", 0), 0u) << run.Err;
  const TProcessResult empty = Run({"--jars="});
  EXPECT_EQ(empty.ExitCode, 2);
  EXPECT_NE(empty.Err.find("--jars: the file name is empty"), std::string::npos) << empty.Err;
}

}  // namespace
