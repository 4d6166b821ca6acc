// jarheat-cli --log as a program: standard input, the options that go with
// --log and those that do not, exit codes, and the own-jar file's default
// place taken from XDG_CONFIG_HOME (APPDATA on Windows).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "ProcessRunner.h"
#include "platform/files/Files.h"
#include "tests/files/FileTesting.h"

namespace {

using jarheat::test::FileBytes;
using jarheat::test::PutFile;
using jarheat::test::RunProgram;
using jarheat::test::TProcessResult;
using jarheat::test::TTestFolder;
using Json = nlohmann::json;
using TArgs = std::vector<std::string>;

const char* const kLog =
    "minute;jar\n0;20\n10;100\n11;103\n12;106\n13;108\n14;109,2\n15;110\n"
    "16;110\n17;108\n18;106\n19;104,5\n20;102\n21;99\n";

// Every run has a configuration folder of its own (APPDATA on Windows).
TProcessResult RunLog(const TArgs& args, const std::string& config,
                      const std::string& input = kLog) {
  return RunProgram(JARHEAT_CLI_PATH, args,
                    {"LANG=C.UTF-8", "PATH=/usr/bin:/bin", "XDG_CONFIG_HOME=" + config,
                     "HOME=" + config, "APPDATA=" + config},
                    input);
}

// The own-jar file's default place in the configuration folder `config`,
// as the program names it.
std::string DefaultJarFile(const std::string& config) {
#if defined(_WIN32)
  return config + "\\jarheat\\jars.toml";
#else
  return config + "/jarheat/jars.toml";
#endif
}

TEST(LogProgram, ReadsStandardInput) {
  TTestFolder config;
  const TProcessResult json = RunLog({"--log", "-", "--json", "--fit"}, config.Text());
  ASSERT_EQ(json.ExitCode, 0) << json.Err;
  EXPECT_EQ(json.Err, "");
  const Json report = Json::parse(json.Out);
  EXPECT_EQ(report.at("samples"), 13);
  EXPECT_EQ(report.at("fit").at("time100"), 10);
  const TProcessResult text = RunLog({"--log", "-", "--decimal-symbol", ","}, config.Text());
  ASSERT_EQ(text.ExitCode, 0) << text.Err;
  EXPECT_EQ(text.Out.substr(0, text.Out.find('\n')), "Образцов в журнале: 13");
  EXPECT_NE(text.Out.find("Банка достигла температуры: 110 °C на 15 мин.\n"), std::string::npos)
      << text.Out;
}

TEST(LogProgram, RefusesOptionsThatDoNotGoTogether) {
  TTestFolder config;
  // Only a run that reads its standard input gets one: the others stop
  // before reading it.
  const struct {
    TArgs Args;
    std::string Input;
    std::string Message;
  } cases[] = {
      {{"--log", "-", "--temp", "120"}, "", "--temp excludes --log"},
      {{"--log", "-", "--batch"}, "", "--batch excludes --log"},
      {{"--fit"}, "", "--fit requires --log"},
      {{"--cooling-medium", "20"}, "", "--cooling-medium requires --log"},
      {{"--log", "-", "--log", "-"}, "", "--log"},
      {{"--log", "-", "--unit", "K"}, "", "--unit: \"K\" is not C or F"},
      {{"--log", "-", "--columns", "1,5"},
       kLog,
       "-:1: --columns: the jar temperature column 5 is not in the header, which has 2 fields"},
      {{"--log", "-"}, "", "-: no samples: a log needs at least 3"},
  };
  for (const auto& c : cases) {
    const TProcessResult run = RunLog(c.Args, config.Text(), c.Input);
    EXPECT_EQ(run.ExitCode, 2) << c.Message;
    EXPECT_EQ(run.Out, "");
    EXPECT_NE(run.Err.find(c.Message), std::string::npos) << run.Err;
  }
}

// A --tref and --z whose lethal rate overflows a double: a calculation is
// refused as a log is, with the same message, never an F-value of "Inf" or
// null; a batch refuses each line it overflows and goes on.
TEST(LogProgram, AnFValueBeyondNumbersIsRefusedByTheCalculationsAsByALog) {
  TTestFolder config;
  const std::string message = "the F-value is beyond the range of numbers: check --tref and --z";
  const std::string hot = "0;20\n10;126\n20;126\n30;20\n";
  const struct {
    TArgs Args;
    std::string Input;
  } cases[] = {
      {{"--log", "-", "--z", "0.01"}, hot},
      {{"--log", "-", "--tref", "-1e300", "--json"}, hot},
      {{"--temp", "126", "--time", "600", "--z", "0.01"}, ""},
      {{"--temp", "126", "--time", "600", "--z", "0.01", "--json"}, ""},
      {{"--tref", "-1e300", "--json"}, ""},
      {{"--jar", "1", "--jar", "0", "--z", "0.01", "--temp", "126", "--time", "600"}, ""},
      {{"--temp", "126", "--solve", "50", "--z", "0.01", "--json"}, ""},
  };
  for (const auto& c : cases) {
    const TProcessResult run = RunLog(c.Args, config.Text(), c.Input);
    EXPECT_EQ(run.ExitCode, 2) << c.Args.front();
    EXPECT_EQ(run.Out, "");
    EXPECT_NE(run.Err.find(message), std::string::npos) << run.Err;
  }
  const TProcessResult batch =
      RunLog({"--batch", "--z", "0.01"}, config.Text(), "126 600 0\n120 60 0\n");
  EXPECT_EQ(batch.ExitCode, 1);
  const std::vector<std::string> lines = {batch.Out.substr(0, batch.Out.find('\n')),
                                          batch.Out.substr(batch.Out.find('\n') + 1)};
  EXPECT_EQ(Json::parse(lines[0]), Json::parse("{\"line\": 1, \"error\": \"" + message + "\"}"));
  EXPECT_TRUE(Json::parse(lines[1]).at("f_value").is_number()) << batch.Out;
}

TEST(LogProgram, SavesTheProfileWhereXdgConfigHomeSays) {
  TTestFolder config;
  const TProcessResult run = RunLog({"--log", "-", "--save-jar", "my jar"}, config.Text());
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  const std::string file = DefaultJarFile(config.Text());
  const std::string saved = FileBytes(file);
  EXPECT_EQ(saved.substr(0, 37), "[[jar]]\nname = \"my jar\"\ntime100 = 10\n") << saved;
  // The same name again: refused, the file as it was.
  const TProcessResult again = RunLog({"--log", "-", "--save-jar", "my jar"}, config.Text());
  EXPECT_EQ(again.ExitCode, 2);
  EXPECT_EQ(again.Out, "");
  EXPECT_NE(again.Err.find(file), std::string::npos) << again.Err;
  EXPECT_EQ(FileBytes(file), saved);
}

// A CSV file is written only into a folder that is there: a mistyped
// folder ends with the error for an unwritable file, naming it, and no
// folder is made for it (only the own-jar file gets its folder made).
TEST(LogProgram, ACsvFileInAMissingFolderIsAnErrorAndMakesNoFolder) {
  TTestFolder base;
  const std::string log = base.Text() + "/run.csv";
  PutFile(log, kLog);
  const std::string csv = base.Text() + "/gone/deeper/x.csv";
  const struct {
    std::string Name;
    TArgs Args;
  } cases[] = {
      {"calculation", {"--csv", csv}},
      {"log", {"--log", log, "--csv", csv}},
      {"log from standard input", {"--log", "-", "--csv", csv}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TProcessResult run = RunLog(c.Args, base.Text() + "/config");
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_NE(
        run.Err.find(csv + ": cannot create: there is no folder " + base.Text() + "/gone/deeper"),
        std::string::npos)
        << run.Err;
    EXPECT_FALSE(std::filesystem::exists(base.Text() + "/gone"));
  }
  // The CSV is refused before anything is read or written: the profile is
  // not saved either, and the own-jar file's folder is not made.
  const TProcessResult saved =
      RunLog({"--log", log, "--save-jar", "j", "--csv", csv}, base.Text() + "/config");
  EXPECT_EQ(saved.ExitCode, 2);
  EXPECT_NE(saved.Err.find(csv), std::string::npos) << saved.Err;
  EXPECT_FALSE(std::filesystem::exists(base.Text() + "/config"));
  EXPECT_FALSE(std::filesystem::exists(base.Text() + "/gone"));
}

// Cyrillic names of files and folders, which a Windows program must pass
// to the system as wide characters: the log is read from one, the profile
// saved into an own-jar file in one (named, or the default place under a
// configuration folder with such a name), and that file read back when the
// name is offered again.
TEST(LogProgram, CyrillicFileAndFolderNames) {
  TTestFolder base;
  const std::string folder = base.Text() + "/Журналы и банки";
  const std::string config = base.Text() + "/Настройки";
  const std::string log = folder + "/прогон №1.csv";
  const std::string named = folder + "/мои банки.toml";
  std::filesystem::create_directory(jarheat::files::PathFromUtf8(folder));
  PutFile(log, kLog);
  const struct {
    std::string Name;
    TArgs Args;
    std::string File;
  } cases[] = {
      {"named file", {"--jars", named}, named},
      {"default place", {}, DefaultJarFile(config)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TArgs args = {"--log", log, "--save-jar", "Банка 0,5 л"};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    const TProcessResult run = RunLog(args, config, "");
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_NE(run.Out.find("Профиль \"Банка 0,5 л\" добавлен в " + c.File), std::string::npos)
        << run.Out;
    const std::string saved = FileBytes(c.File);
    const std::string head = "[[jar]]\nname = \"Банка 0,5 л\"\ntime100 = 10\n";
    EXPECT_EQ(saved.substr(0, head.size()), head) << saved;
    // Offered again, the name is found in the file and refused.
    const TProcessResult again = RunLog(args, config, "");
    EXPECT_EQ(again.ExitCode, 2);
    EXPECT_NE(again.Err.find(c.File), std::string::npos) << again.Err;
    EXPECT_EQ(FileBytes(c.File), saved);
  }
}

// Runs of --save-jar at the same moment on one file: each is told the
// index its profile really got, and none is lost.
TEST(LogProgram, SaveJarRunsAtOnceAllLandUnderTheIndicesTheyReport) {
  TTestFolder folder;
  const std::string file = folder.File("jars.toml");
  const std::string log = folder.File("run.csv");
  PutFile(jarheat::files::PathFromUtf8(log), kLog);
  constexpr int kRuns = 10;
  constexpr int kRounds = 3;
  std::vector<std::pair<std::string, std::string>> told;  // name, "(банка N)"
  for (int round = 0; round < kRounds; ++round) {
    std::vector<TProcessResult> results(kRuns);
    std::vector<std::thread> threads;
    for (int run = 0; run < kRuns; ++run) {
      threads.emplace_back([&, run] {
        // Standard input from a file, so that no run holds a pipe of
        // another's open.
        results[static_cast<std::size_t>(run)] =
            RunProgram(JARHEAT_CLI_PATH,
                       {"--log", log, "--save-jar",
                        "r" + std::to_string(round) + "." + std::to_string(run), "--jars", file},
                       {"LANG=C.UTF-8", "PATH=/usr/bin:/bin"}, "", false, "", log);
      });
    }
    for (std::thread& thread : threads) {
      thread.join();
    }
    for (int run = 0; run < kRuns; ++run) {
      const TProcessResult& result = results[static_cast<std::size_t>(run)];
      ASSERT_EQ(result.ExitCode, 0) << result.Err;
      const std::size_t at = result.Out.rfind("(банка ");
      ASSERT_NE(at, std::string::npos) << result.Out;
      told.emplace_back("r" + std::to_string(round) + "." + std::to_string(run),
                        result.Out.substr(at + std::string("(банка ").size()));
    }
  }
  // --list-jars shows the index each name has in the file.
  const TProcessResult list = RunProgram(JARHEAT_CLI_PATH, {"--list-jars", "--jars", file},
                                         {"LANG=C.UTF-8", "PATH=/usr/bin:/bin"}, "");
  ASSERT_EQ(list.ExitCode, 0) << list.Err;
  for (const auto& [name, index] : told) {
    const std::string number = index.substr(0, index.find(')'));
    EXPECT_NE(list.Out.find("\n" + number + "  " + name + "  "), std::string::npos)
        << name << " was told " << number << ":\n"
        << list.Out;
  }
}

// A thermometer-hygrometer's export: the humidity (55 %) is no autoclave
// and no probe; the report says which column is what.
TEST(LogProgram, AHumidityColumnIsLeftOutAndListed) {
  TTestFolder config;
  std::string log = "Timestamp,Temperature_Celsius,Relative_Humidity\n";
  char line[96];
  for (int minute = 0; minute < 60; ++minute) {
    const double jar = minute <= 30 ? 20.0 + 3.2 * minute : 116.0 - 2.0 * (minute - 30);
    std::snprintf(line, sizeof line, "2027-01-02 09:%02d:00,%.1f,55\n", minute, jar);
    log += line;
  }
  const TProcessResult json = RunLog({"--log", "-", "--json"}, config.Text(), log);
  ASSERT_EQ(json.ExitCode, 0) << json.Err;
  const Json report = Json::parse(json.Out);
  EXPECT_EQ(report.at("max_temp"), 116.0);
  EXPECT_FALSE(report.contains("ball"));
  EXPECT_FALSE(report.contains("time_at_holding"));
  const Json& humidity = report.at("columns").at(2);
  EXPECT_EQ(humidity.at("role"), "other");
  EXPECT_EQ(humidity.at("note"), "humidity, not a temperature");
  EXPECT_EQ(report.at("columns").at(1).at("role"), "probe");
  const TProcessResult text = RunLog({"--log", "-"}, config.Text(), log);
  ASSERT_EQ(text.ExitCode, 0) << text.Err;
  EXPECT_NE(text.Out.find("Столбцы: 1 «Timestamp» — время; 2 «Temperature_Celsius» — датчик банки "
                          "(°C по заголовку); 3 «Relative_Humidity» — не используется "
                          "(влажность, не температура)\n"),
            std::string::npos)
      << text.Out;
  EXPECT_EQ(text.Out.find("Tr 55"), std::string::npos) << text.Out;
}

// Three probes and an autoclave in the last column: every probe analysed,
// the coldest (lowest F) decides.
TEST(LogProgram, SeveralProbesAndTheAutoclaveLast) {
  TTestFolder config;
  std::string log = "time;probe1;probe2;probe3;autoclave\n";
  char line[128];
  for (int minute = 0; minute <= 70; ++minute) {
    const auto jar = [minute](double lag) {
      const double top = 20.0 + 101.0 * (1.0 - std::exp(-std::min(minute, 50) / lag));
      return minute <= 50 ? top : top - 2.5 * (minute - 50);
    };
    std::snprintf(line, sizeof line, "%d;%.2f;%.2f;%.2f;%s\n", minute, jar(10.0), jar(14.0),
                  jar(12.0), minute <= 50 ? "121.0" : "40.0");
    log += line;
  }
  const TProcessResult json = RunLog({"--log", "-", "--json"}, config.Text(), log);
  ASSERT_EQ(json.ExitCode, 0) << json.Err;
  const Json report = Json::parse(json.Out);
  ASSERT_EQ(report.at("probes").size(), 3u);
  EXPECT_EQ(report.at("deciding_probe"), "probe2");
  EXPECT_EQ(report.at("f_value"), report.at("probes").at(1).at("f_value"));
  EXPECT_EQ(report.at("columns").at(4).at("role"), "autoclave");
  EXPECT_TRUE(report.contains("time_at_holding"));
  const TProcessResult text = RunLog({"--log", "-"}, config.Text(), log);
  ASSERT_EQ(text.ExitCode, 0) << text.Err;
  for (const char* probe : {"«probe1»", "«probe2»", "«probe3»"}) {
    EXPECT_NE(text.Out.find(std::string("Датчик ") + probe + ": F0 "), std::string::npos)
        << text.Out;
  }
  EXPECT_NE(text.Out.find("Дальше — по датчику «probe2» с наименьшим F"), std::string::npos)
      << text.Out;
}

// --start after the first clock sample is no next day, and one long before
// it is no switch-on of this run: both refused with the first sample's line.
TEST(LogProgram, AStartAfterOrLongBeforeTheFirstSampleIsRefused) {
  TTestFolder config;
  const std::string log = "time;jar\n10:00;20\n10:01;25\n10:02;30\n10:03;35\n";
  const struct {
    std::string Start;
    std::string Message;
  } cases[] = {
      {"10:05", "-:2: --start: \"10:05\" is after the first sample (\"10:00\")"},
      {"08:30", "-:2: --start: \"08:30\" is 90 minutes before the first sample (\"10:00\")"},
  };
  for (const auto& c : cases) {
    const TProcessResult run = RunLog({"--log", "-", "--start", c.Start}, config.Text(), log);
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_EQ(run.Out, "");
    EXPECT_NE(run.Err.find(c.Message), std::string::npos) << run.Err;
  }
  const TProcessResult fine =
      RunLog({"--log", "-", "--start", "9:55", "--json"}, config.Text(), log);
  ASSERT_EQ(fine.ExitCode, 0) << fine.Err;
  EXPECT_EQ(Json::parse(fine.Out).at("max_temp_minute"), 8.0);
}

#if !defined(_WIN32)
// A log of a million samples with --json and --csv takes at most 100
// bytes a sample beyond what the program takes for a log of three: the
// file is read a piece at a time and the CSV written as it is made.
TEST(LogProgram, AMillionSamplesTakeAtMostAHundredBytesEach) {
  TTestFolder folder;
  const std::string path = folder.Text() + "/big.csv";
  const std::string small = folder.Text() + "/small.csv";
  constexpr int kSamples = 1'000'000;
  {
    std::ofstream file(path, std::ios::binary);
    file << "minute;jar;autoclave\n";
    char line[64];
    for (int i = 0; i < kSamples; ++i) {
      const double t = i * 0.01;
      std::snprintf(line, sizeof line, "%.2f;%.2f;121.0\n", t,
                    20.0 + 100.0 * (1.0 - std::exp(-t / 3000.0)));
      file << line;
    }
  }
  PutFile(small, "minute;jar;autoclave\n0;20;121\n1;30;121\n2;40;121\n");
  const std::string peakFile = folder.Text() + "/peak.txt";
  const auto peakOf = [&](const std::string& log) {
    const TProcessResult run = RunProgram(
        JARHEAT_PEAK_PROBE,
        {peakFile, JARHEAT_CLI_PATH, "--log", log, "--json", "--csv", folder.Text() + "/out.csv"},
        {"LANG=C.UTF-8", "ASAN_OPTIONS=quarantine_size_mb=4"}, "");
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    long peak = -1;
    std::ifstream(peakFile) >> peak;
    EXPECT_GT(peak, 0);
    return static_cast<double>(peak) * 1024.0;
  };
  const double base = peakOf(small);
  const double big = peakOf(path);
  EXPECT_LE((big - base) / kSamples, 100.0) << big << " " << base;
  std::ifstream csv(folder.Text() + "/out.csv");
  std::size_t lines = 0;
  for (std::string l; std::getline(csv, l);) {
    ++lines;
  }
  EXPECT_EQ(lines, kSamples + 1u);
}
#endif

}  // namespace
