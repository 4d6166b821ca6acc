// jarheat-cli under bad input and failing output: options matched whole,
// empty values, control characters and huge texts in messages, long batch
// lines, a byte order mark, a full disk, unusable decimal symbols.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "ProcessRunner.h"
#include "logs/LogReader.h"
#include "tests/cli/CliTesting.h"
#include "tests/files/FileTesting.h"

namespace {

using jarheat::test::Lines;
using jarheat::test::Repeated;
using jarheat::test::RunProgram;
using jarheat::test::Shown;
using jarheat::test::TProcessResult;
using Json = nlohmann::json;
using TArgs = std::vector<std::string>;

// Names no configuration folder and no home. CliOwnJarsTest.cpp expects a run with nothing but
// LANG to list the built-in jars alone.
const std::vector<std::string> kEnvironment = {"LANG=C.UTF-8"};

// `input` becomes the program's standard input. It is empty by default, which suits the runs
// without --batch.
TProcessResult RunCliProgram(const TArgs& args, const std::string& input = "") {
  return RunProgram(JARHEAT_CLI_PATH, args, kEnvironment, input);
}

// One command line that must be turned down before any result is written.
struct TRefusal {
  TArgs Args;
  std::string Message;  // the whole first line of standard error after "jarheat-cli: error: "
};

// Exit code 2 and an empty standard output are required of a refusal. Only the first line of
// standard error is compared, so further lines may follow it. at(0) throws when nothing was
// written there, which fails the test instead of reading past the end.
void ExpectRefused(const TRefusal& c) {
  SCOPED_TRACE(Shown(c.Args));
  const TProcessResult run = RunCliProgram(c.Args);
  EXPECT_EQ(run.ExitCode, 2);
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(Lines(run.Err).at(0), "jarheat-cli: error: " + c.Message);
}

TEST(CliHardening, AnEmptyValueAfterTheEqualsSignNeverTakesTheNextWord) {
  const TRefusal cases[] = {
      {{"--temp="}, "--temp: \"\" is an invalid integer"},
      {{"--temp=", "110"}, "unexpected argument \"110\" (every value belongs to an option)"},
      {{"--temp=", "--time=5"}, "--temp: \"\" is an invalid integer"},
      {{"--time=", "5"}, "unexpected argument \"5\" (every value belongs to an option)"},
      {{"--time=", "--temp=110"}, "--time: \"\" is not a whole number"},
      {{"--jar=", "--temp=110"},
       "--jar: \"\" is not a whole number nor the name of a jar (see "
       "--list-jars)"},
      {{"--decimal-symbol=", "--temp=110"},
       "--decimal-symbol: \"\" is not one character other than a digit, a sign, \"e\", a space "
       "or a control character"},
      {{"--tref=", "--z=5"}, "--tref: \"\" is not a number"},
      {{"--z=", "--tref=5"}, "--z: \"\" is not a number"},
      {{"--solve=", "--temp=110"}, "--solve: \"\" is not a number"},
      {{"--solve-f=", "--temp=110"}, "--solve-f: \"\" is not a number"},
      {{"--solve-f=", "3"}, "unexpected argument \"3\" (every value belongs to an option)"},
      {{"--threads=", "--batch"}, "--threads: \"\" is not a whole number"},
      {{"--threads", "0", "--batch"}, "--threads: 0 is outside 1 to 256"},
      {{"--threads", "257", "--batch"}, "--threads: 257 is outside 1 to 256"},
      {{"--threads", "two", "--batch"}, "--threads: \"two\" is not a whole number"},
      {{"--jars=", "--list-jars"}, "--jars: the file name is empty"},
      {{"--csv="}, "--csv: the file name is empty"},
      // Without "=", a following option means the value is missing.
      {{"--temp", "--time=5"}, "--temp needs a value"},
      {{"--jars", "--list-jars"}, "--jars needs a value"},
  };
  for (const TRefusal& c : cases) {
    ExpectRefused(c);
  }
}

TEST(CliHardening, OptionsAreMatchedWhole) {
  const TRefusal cases[] = {
      {{"-hfoo"}, "unknown option \"-hfoo\""},
      {{"-help"}, "unknown option \"-help\""},
      {{"--batch=no"}, "--batch takes no value, found \"no\""},
      {{"--batch="}, "--batch takes no value, found \"\""},
      {{"--json=1"}, "--json takes no value, found \"1\""},
      {{"--trace=false"}, "--trace takes no value, found \"false\""},
      {{"--list-jars=yes"}, "--list-jars takes no value, found \"yes\""},
      {{"--help=me"}, "--help takes no value, found \"me\""},
      {{"--version2"}, "unknown option \"--version2\""},
      {{"--tem", "120"}, "unknown option \"--tem\""},
      {{"--Temp", "120"}, "unknown option \"--Temp\""},
      {{"-t", "120"}, "unknown option \"-t\""},
      {{"--", "--help"}, "unexpected argument \"--\" (every value belongs to an option)"},
      {{"--json", "--json"}, "--json is given more than once"},
      // The log command's options go by the same rules.
      {{"--log=-", "--fit=yes"}, "--fit takes no value, found \"yes\""},
      {{"--log"}, "--log needs a value"},
      {{"--log", "--fit"}, "--log needs a value"},
      {{"--lo", "-"}, "unknown option \"--lo\""},
      {{"--columns", "1,2"}, "--columns requires --log or --autoclave-log"},
      {{"--log=-", "--solve"}, "--solve excludes --log"},
      {{"--log=-", "--log=-"}, "--log is given more than once"},
  };
  for (const TRefusal& c : cases) {
    ExpectRefused(c);
  }
  // Help is only asked for whole, and stops the reading of what follows.
  EXPECT_EQ(RunCliProgram({"-h"}).ExitCode, 0);
  EXPECT_EQ(RunCliProgram({"--help", "--frobnicate"}).ExitCode, 0);
  EXPECT_EQ(RunCliProgram({"-h"}).Out, RunCliProgram({"--help"}).Out);
}

TEST(CliHardening, MessagesShowControlCharactersEscapedAndLongTextsCut) {
  const std::string a64 = Repeated("a", 64);
  const std::string ya64 = Repeated("я", 64);
  const TRefusal cases[] = {
    {{"--temp", "\x1b[31m"}, "--temp: \"\\x1b[31m\" is an invalid integer"},
    {{"--temp=\x1b]0;title\x07"}, "--temp: \"\\x1b]0;title\\x07\" is an invalid integer"},
    {{"--\x1b[2J"}, "unknown option \"--\\x1b[2J\""},
    {{"--jar", "a\rb"},
     "--jar: \"a\\x0db\" is not a whole number nor the name of a jar (see "
     "--list-jars)"},
    {{"--solve", "1\n2"}, "--solve: \"1\\x0a2\" is not a number"},
    {{"--decimal-symbol", "\x7f"},
     "--decimal-symbol: \"\\x7f\" is not one character other than a digit, a sign, \"e\", a "
     "space or a control character"},
    {{"--tref",
      "\xC2\x9B"
      "1"},
     "--tref: \"\\xc2\\x9b1\" is not a number"},  // C1 CSI
#if !defined(_WIN32)
    // Not UTF-8. (A Windows command line is UTF-16: such bytes never reach
    // a program there.)
    {{"--tref", "\xFF"}, "--tref: \"\\xff\" is not a number"},
#endif
    {{"--temp", "1\t2"}, "--temp: \"1\t2\" is an invalid integer"},  // tab kept
#if defined(_WIN32)
    // Windows allows no control character in a file name.
    {{"--jars", "/nonexistent/\x1b.toml"},
     "/nonexistent/\\x1b.toml: cannot open: Invalid argument"},
#else
    {{"--jars", "/nonexistent/\x1b.toml"},
     "/nonexistent/\\x1b.toml: cannot open: No such file or directory"},
#endif
    // Quoted input is cut after 64 characters.
    {{"--temp", Repeated("a", 100)}, "--temp: \"" + a64 + "…\" is an invalid integer"},
    {{"--temp", a64}, "--temp: \"" + a64 + "\" is an invalid integer"},
    {{"--z", Repeated("я", 65)}, "--z: \"" + ya64 + "…\" is not a number"},
    {{"--time", Repeated("9", 70)}, "--time: \"" + Repeated("9", 64) + "…\" is outside 0 to 600"},
    {{"--" + Repeated("x", 100)}, "unknown option \"--" + Repeated("x", 62) + "…\""},
  };
  for (const TRefusal& c : cases) {
    ExpectRefused(c);
    const TProcessResult run = RunCliProgram(c.Args);
    for (const char byte : run.Err) {
      const auto code = static_cast<unsigned char>(byte);
      EXPECT_TRUE(code == '\n' || code == '\t' || (code >= 0x20 && code != 0x7F))
          << Shown(c.Args) << ": " << static_cast<int>(code);
    }
  }
  // In a batch the message is JSON's, which escapes in its own way; the cut
  // is the same.
  const TProcessResult batch = RunCliProgram({"--batch"}, Repeated("b", 200) + " 60 0\n");
  EXPECT_EQ(Json::parse(batch.Out).at("error"),
            "temp: \"" + Repeated("b", 64) + "…\" is an invalid integer");
}

TEST(CliHardening, UnusableDecimalSymbolsAreRefused) {
  // A cut-off UTF-8 sequence cannot be given on a Windows command line,
  // which is UTF-16.
  for (const std::string symbol : {
         "E", "e", "0", "9", "+", "-", " ", "\x01", "\xC2\x85", "\xC2\xA0", ",,",
#if !defined(_WIN32)
             "\xD9",
#endif
       }) {
    SCOPED_TRACE(Shown({symbol}));
    const TProcessResult run = RunCliProgram({"--decimal-symbol", symbol});
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_EQ(run.Out, "");
    EXPECT_NE(run.Err.find("--decimal-symbol: "), std::string::npos) << run.Err;
  }
  for (const std::string symbol : {",", ".", "\xD9\xAB", "/", "'"}) {
    EXPECT_EQ(RunCliProgram({"--decimal-symbol", symbol}).ExitCode, 0) << symbol;
  }
}

// The batch input of `lines`, each followed by `end`.
std::string BatchOf(const std::vector<std::string>& lines, const std::string& end = "\n") {
  // The last line gets its `end` too. A case that needs input without a final line end has to join
  // its text by hand.
  std::string input;
  for (const std::string& line : lines) {
    input += line + end;
  }
  return input;
}

TEST(CliHardening, BatchLinesUpTo4096BytesAndAByteOrderMark) {
  const std::string good = "120 60 0";
  const std::string longest = good + std::string(4096 - good.size(), ' ');
  const std::string tooLong = longest + " ";
  const std::string tooLongError = "the line is longer than 4096 bytes";
  const std::string bom = "\xEF\xBB\xBF";
  const struct {
    std::string Name;
    std::string Input;
    // Per output line: the line number and the error, empty for a
    // calculation.
    std::vector<std::pair<int, std::string>> Expected;
  } cases[] = {
      {"longest", BatchOf({longest, good}), {{1, ""}, {2, ""}}},
      {"longest with CR LF", BatchOf({longest, good}, "\r\n"), {{1, ""}, {2, ""}}},
      {"one byte too long", BatchOf({tooLong, good}), {{1, tooLongError}, {2, ""}}},
      {"too long, CR LF", BatchOf({tooLong, good}, "\r\n"), {{1, tooLongError}, {2, ""}}},
      {"too long and blank", BatchOf({std::string(5000, ' '), good}), {{1, tooLongError}, {2, ""}}},
      {"too long without a line end", good + "\n" + tooLong, {{1, ""}, {2, tooLongError}}},
      {"a megabyte",
       BatchOf({good, Repeated("1 ", 1 << 19), good}),
       {{1, ""}, {2, tooLongError}, {3, ""}}},
      {"mark", bom + BatchOf({good, good}), {{1, ""}, {2, ""}}},
      {"mark and CR LF", bom + BatchOf({good}, "\r\n"), {{1, ""}}},
      {"mark and a blank line", bom + BatchOf({"", good}), {{2, ""}}},
      {"only the mark", bom, {}},
      {"a mark later is text",
       BatchOf({good}) + bom + BatchOf({good}),
       {{1, ""}, {2, "temp: \"" + bom + "120\" is an invalid integer"}}},
      {"two marks",
       bom + bom + BatchOf({good}),
       {{1, "temp: \"" + bom + "120\" is an invalid integer"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TProcessResult run = RunCliProgram({"--batch"}, c.Input);
    bool anyError = false;
    const std::vector<std::string> lines = Lines(run.Out);
    ASSERT_EQ(lines.size(), c.Expected.size()) << run.Out.substr(0, 300);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const Json object = Json::parse(lines[i]);
      EXPECT_EQ(object.at("line"), c.Expected[i].first);
      const std::string& error = c.Expected[i].second;
      anyError = anyError || !error.empty();
      if (error.empty()) {
        EXPECT_EQ(object.at("efficiency"), 1.0142999999999998) << lines[i];
      } else {
        EXPECT_EQ(object.at("error"), error);
      }
    }
    EXPECT_EQ(run.ExitCode, anyError ? 1 : 0) << run.Err;
  }
}

TEST(CliHardening, BatchMemoryStaysBounded) {
  // The input comes from a file, written in pieces, and the program's peak
  // is measured by the small probe that starts it.
  jarheat::test::TTestFolder folder;
  const std::string path = folder.Text() + "/input.txt";
  const std::string peakFile = folder.Text() + "/peak.txt";
  const auto peakOf = [&](const TArgs& args, const auto& write) {
    {
      std::ofstream file(path, std::ios::binary);
      write(file);
    }
    TArgs probed = {peakFile, JARHEAT_CLI_PATH};
    probed.insert(probed.end(), args.begin(), args.end());
    // Under AddressSanitizer freed memory waits in a quarantine of up to
    // 256 MiB before it is reused, which a program making many small strings
    // fills; that is the sanitizer's memory, not the program's. A small one
    // keeps the peak the program's own; other builds ignore the variable.
    std::vector<std::string> environment = kEnvironment;
    environment.push_back("ASAN_OPTIONS=quarantine_size_mb=4");
    const TProcessResult run =
        RunProgram(JARHEAT_PEAK_PROBE, probed, environment, "", false, "", path);
    EXPECT_LE(run.ExitCode, 1) << run.Err;
    long peak = -1;
    std::ifstream(peakFile) >> peak;
    EXPECT_GT(peak, 0);
    return peak;
  };
  // A line of 64 MiB of fields is passed over without being held.
  EXPECT_LT(peakOf({"--batch"},
                   [](std::ofstream& file) {
                     const std::string piece = Repeated("1 ", 1 << 19);
                     file << "120 60 0\n";
                     for (int i = 0; i < 64; ++i) {
                       file << piece;
                     }
                     file << "\n120 60 0\n";
                   }),
            64 * 1024);
  // A long batch is calculated in bounded chunks on however many threads.
  const auto many = [](std::ofstream& file) {
    for (int i = 0; i < 60000; ++i) {  // eight chunks
      file << 100 + i % 27 << ' ' << i % 601 << ' ' << i % 4 << '\n';
    }
  };
  for (const std::string threads : {"1", "64"}) {
    EXPECT_LT(peakOf({"--batch", "--threads", threads}, many), 64 * 1024) << threads;
  }
}

TEST(CliHardening, AFailedWriteStopsTheRunAndIsReported) {
  std::string many;
  // Lines of 8 to 10 bytes, nearly 3 MB in all: far more than the program should take in before
  // its first write fails.
  for (int i = 0; i < 300000; ++i) {
    many += "120 " + std::to_string(i % 601) + " 1\n";
  }
  const struct {
    TArgs Args;
    std::string Input;
  } cases[] = {
      {{"--batch"}, many},
      {{"--batch", "--threads", "1"}, many},
      {{"--batch", "--trace"}, many},
      {{"--version"}, ""},
      {{"--help"}, ""},
      {{}, ""},
      {{"--list-jars", "--json"}, ""},
      {{"--solve-f", "3"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Shown(c.Args));
    const TProcessResult run =
        RunProgram(JARHEAT_CLI_PATH, c.Args, kEnvironment, c.Input, false, "/dev/full");
    // /dev/full opens normally but fails each write for lack of space, so the error appears only
    // when output is really written out. Short outputs such as --version must therefore be checked
    // as well, not just the long batches.
    EXPECT_EQ(run.ExitCode, 2);
    // The whole of standard error is compared: the failure is reported once, however many threads
    // were calculating.
    EXPECT_EQ(run.Err, "jarheat-cli: error: writing standard output failed\n");
    // The batch stopped reading long before the end of its input.
    EXPECT_LT(run.InputTaken, c.Input.size() / 2 + 1);
  }
}

TEST(CliHardening, HelpGivesTheLogsSampleLimit) {
  const TProcessResult help = RunCliProgram({"--help"});
  EXPECT_NE(help.Out.find(std::to_string(jarheat::logs::kMaxSamples) +
                          " samples: a longer log is refused"),
            std::string::npos)
      << help.Out;
}

TEST(CliHardening, HelpSaysWhatAFailureLeaves) {
  // Users rely on these two promises, and the test above checks the second. Rewording them in the
  // help means changing the phrases here.
  const TProcessResult help = RunCliProgram({"--help"});
  EXPECT_NE(help.Out.find("the lines written so far stay written"), std::string::npos);
  EXPECT_NE(help.Out.find("the run stops at the first failed write"), std::string::npos);
}

}  // namespace
