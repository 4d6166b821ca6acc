// RunCli in-process: what needs a chosen environment or failing streams.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <vector>

#include "cli/Cli.h"

namespace {

using jarheat::cli::CliEnvironment;
using jarheat::cli::RunCli;
using Json = nlohmann::json;

struct TRun {
  int ExitCode = -1;
  std::string Out;
  std::string Err;
};

TRun Invoke(std::vector<std::string> args, const CliEnvironment& environment = {},
            std::istream* input = nullptr) {
  args.insert(args.begin(), "jarheat-cli");
  std::vector<const char*> argv;
  for (const std::string& arg : args) {
    argv.push_back(arg.c_str());
  }
  argv.push_back(nullptr);
  std::istringstream none;
  std::ostringstream out;
  std::ostringstream err;
  TRun run;
  run.ExitCode = RunCli(static_cast<int>(args.size()), argv.data(), input ? *input : none, out, err,
                        environment);
  run.Out = out.str();
  run.Err = err.str();
  return run;
}

TRun Batch(const std::string& input, std::vector<std::string> args = {"--batch"}) {
  std::istringstream in(input);
  return Invoke(std::move(args), {}, &in);
}

CliEnvironment Terminal(bool noColor = false) {
  CliEnvironment environment;
  environment.StdoutIsTerminal = true;
  environment.NoColor = noColor;
  return environment;
}

std::string Coloured(const std::string& code, const std::string& text) {
  return "\x1b[" + code + "m" + text + "\x1b[0m";
}

TEST(RunCli, EfficiencyColourFollowsItsBand) {
  const struct {
    std::string Jar;
    std::string Temp;
    std::string Time;
    std::string Shown;
  } cases[] = {
      {"0", "120", "60", Coloured("31", "1.01")},   // red
      {"3", "110", "137", Coloured("31", "1.49")},  // red although it shows as 1.49
      {"2", "120", "89", Coloured("33", "1.67")},   // orange
      {"1", "120", "60", Coloured("32", "2.07")},   // green
      {"0", "120", "0", Coloured("31", "0.00")},    // 0 lies in the lowest band
  };
  for (const auto& c : cases) {
    const TRun run = Invoke({"--jar", c.Jar, "--temp", c.Temp, "--time", c.Time}, Terminal());
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(run.Out.substr(0, run.Out.find('\n')), "Эффективность стерилизации: " + c.Shown);
    // Only the efficiency is coloured.
    EXPECT_EQ(run.Out.find('\x1b', run.Out.find('\n')), std::string::npos) << run.Out;
  }
  EXPECT_EQ(Invoke({}, Terminal(/*noColor=*/true)).Out.find('\x1b'), std::string::npos);
  EXPECT_EQ(Invoke({"--trace"}, Terminal(true)).Out.find('\x1b'), std::string::npos);
  EXPECT_EQ(Invoke({"--json"}, Terminal()).Out.find('\x1b'), std::string::npos);
}

TEST(RunCli, NegativeMinutesAndCommaTexts) {
  const TRun run = Invoke({"--time", "0", "--decimal-symbol", ","});
  EXPECT_EQ(run.Out,
            "Эффективность стерилизации: 0,00\n"
            "Время при Т>100°C в банке: -23 мин.\n"
            "Банка достигла температуры: 100,0 °C\n"
            "Банка провела при Т выдержки: 0 мин.\n"
            "F0 (121,1 °C, z 10 °C): 0,00 мин.\n");
  // Any one character that is not a digit, sign or space may be the symbol.
  const TRun arabic = Invoke({"--decimal-symbol", "\xD9\xAB", "--json"});
  ASSERT_EQ(arabic.ExitCode, 0) << arabic.Err;
  const std::string arabicComma = "\xD9\xAB";
  EXPECT_EQ(Json::parse(arabic.Out).at("texts").at(0), "1" + arabicComma + "01");
}

TEST(RunCli, BatchLineRules) {
  // CRLF endings, tabs and runs of spaces separate; blank lines are skipped
  // but counted; anything else in a field is refused.
  const std::string input = std::string("120 60 0\r\n") + "\r\n" + " \t \n" + "120\t\t60 \t 0\n" +
                            "120 60 0\r\r\n" + "120 +60 0\n" + "120 60 00\n" + "120 60 0x1\n" +
                            std::string("12\0 60 0\n", 9) + "\xFF 60 0\n" + "120,0 60 0\n" +
                            "120 60 0 #\n" + "120\v60 0\n";
  const TRun run = Batch(input);
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Err, "");
  std::vector<Json> objects;
  std::istringstream lines(run.Out);
  for (std::string line; std::getline(lines, line);) {
    objects.push_back(Json::parse(line));
  }
  ASSERT_EQ(objects.size(), 11u);
  const auto line = [&objects](std::size_t i) { return objects[i].at("line").get<int>(); };
  const auto error = [&objects](std::size_t i) {
    return objects[i].contains("error") ? objects[i].at("error").get<std::string>() : "";
  };
  EXPECT_EQ(line(0), 1);
  EXPECT_EQ(error(0), "");
  EXPECT_EQ(line(1), 4);
  EXPECT_EQ(error(1), "");
  EXPECT_EQ(line(2), 5);
  EXPECT_EQ(error(2), "jar: \"0\r\" is not a whole number");  // only one CR is a line end
  EXPECT_EQ(error(3), "time: \"+60\" is not a whole number");
  EXPECT_EQ(error(4), "");  // "00" is a whole number
  EXPECT_EQ(objects[4].at("jar"), 0);
  EXPECT_EQ(error(5), "jar: \"0x1\" is not a whole number");
  using namespace std::string_literals;
  EXPECT_EQ(error(6), "temp: \"12\0\" is an invalid integer"s);         // the NUL kept
  EXPECT_EQ(error(7), "temp: \"\xEF\xBF\xBD\" is an invalid integer");  // not UTF-8: U+FFFD
  EXPECT_EQ(error(8), "temp: \"120,0\" is an invalid integer");
  EXPECT_EQ(error(9), "expected the three fields TEMP TIME JAR, found 4");
  EXPECT_EQ(error(10), "expected the three fields TEMP TIME JAR, found 2");
  EXPECT_EQ(line(10), 13);
}

TEST(RunCli, BatchWithoutTraceGivesWhatTheTracedPathGives) {
  // Every temperature of the tables, every jar, the minutes in steps of 13
  // and both ends (the calculation's own tests cover every minute).
  std::string input;
  for (int temp = 98; temp <= 126; ++temp) {
    for (int jar = 0; jar < 4; ++jar) {
      for (int minute = 0; minute <= 600; minute += minute == 598 ? 2 : 13) {
        input +=
            std::to_string(temp) + " " + std::to_string(minute) + " " + std::to_string(jar) + "\n";
      }
    }
  }
  const TRun plain = Batch(input, {"--batch"});
  const TRun traced = Batch(input, {"--batch", "--trace", "--threads", "1"});
  ASSERT_EQ(plain.ExitCode, 0) << plain.Err;
  ASSERT_EQ(traced.ExitCode, 0) << traced.Err;
  std::istringstream plainLines(plain.Out);
  std::istringstream tracedLines(traced.Out);
  std::size_t count = 0;
  for (std::string line, withTrace; std::getline(plainLines, line);) {
    ASSERT_TRUE(std::getline(tracedLines, withTrace));
    // The trace is the last key.
    const std::size_t trace = withTrace.find(",\"trace\":[");
    ASSERT_NE(trace, std::string::npos) << withTrace.substr(0, 200);
    ASSERT_EQ(withTrace.substr(0, trace) + "}", line);
    ++count;
  }
  EXPECT_EQ(count, 29u * 4u * 48u);
  EXPECT_FALSE(std::getline(tracedLines, input));
}

TEST(RunCli, BatchChunksOnManyThreadsComeOutInInputOrder) {
  // Several chunks of thousands of lines, blank and failing lines among
  // them, on more threads than cores.
  std::string input;
  std::vector<std::string> expected;  // per output line: "line temp" or "line error"
  for (int i = 1; i <= 30000; ++i) {
    if (i % 997 == 0) {
      input += "\n";
    } else if (i % 1009 == 0) {
      input += "x 1 1\n";
      expected.push_back(std::to_string(i) + " error");
    } else {
      const int temp = 98 + i % 29;
      input +=
          std::to_string(temp) + " " + std::to_string(i % 601) + " " + std::to_string(i % 4) + "\n";
      expected.push_back(std::to_string(i) + " " + std::to_string(temp));
    }
  }
  for (const std::string threads : {"1", "3", "32"}) {
    SCOPED_TRACE(threads);
    const TRun run = Batch(input, {"--batch", "--threads", threads});
    EXPECT_EQ(run.ExitCode, 1);
    std::istringstream lines(run.Out);
    std::size_t at = 0;
    for (std::string line; std::getline(lines, line); ++at) {
      ASSERT_LT(at, expected.size());
      // Only the start of each object is read: {"line":N,"temp":T,... or
      // {"line":N,"error":...
      const std::size_t comma = line.find(',');
      ASSERT_EQ(line.rfind("{\"line\":", 0), 0u) << line;
      const std::string number = line.substr(8, comma - 8);
      const std::string rest = line.substr(comma + 1);
      const std::string seen =
          number + " " +
          (rest.rfind("\"error\":", 0) == 0 ? "error" : rest.substr(7, rest.find(',') - 7));
      ASSERT_EQ(seen, expected[at]);
    }
    EXPECT_EQ(at, expected.size());
  }
}

TEST(RunCli, BatchOnlyBlankLines) {
  const TRun run = Batch("\n\n   \n");
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Out, "");
}

// A stream that gives its text and then fails as a broken pipe or disk
// would.
class TFailingInput : public std::streambuf {
 public:
  explicit TFailingInput(std::string text) : Text_(std::move(text)) {
    setg(Text_.data(), Text_.data(), Text_.data() + Text_.size());
  }

 protected:
  int_type underflow() override { throw std::runtime_error("read error"); }

 private:
  std::string Text_;
};

// A stream that hands out its text a few bytes at a time, as a slow pipe
// does (a read returns what is there, however much was asked for): every
// line end, CR LF and byte order mark may be cut anywhere.
class TTrickle : public std::streambuf {
 public:
  // With `watched`, the lines `watched` holds when each piece is handed out
  // are kept in Seen.
  TTrickle(std::string text, std::size_t piece, const std::ostringstream* watched = nullptr)
      : Text_(std::move(text)), Piece_(piece), Watched_(watched) {}

  std::vector<std::size_t> Seen;

 protected:
  int_type underflow() override {
    if (At_ >= Text_.size()) {
      return traits_type::eof();
    }
    if (Watched_ != nullptr) {
      const std::string out = Watched_->str();
      Seen.push_back(static_cast<std::size_t>(std::count(out.begin(), out.end(), '\n')));
    }
    const std::size_t size = std::min(Piece_, Text_.size() - At_);
    char* const begin = Text_.data() + At_;
    setg(begin, begin, begin + size);
    At_ += size;
    return traits_type::to_int_type(*begin);
  }

  std::streamsize xsgetn(char* into, std::streamsize wanted) override {
    if (gptr() == egptr() && traits_type::eq_int_type(underflow(), traits_type::eof())) {
      return 0;
    }
    const std::streamsize size = std::min<std::streamsize>(wanted, egptr() - gptr());
    std::copy(gptr(), gptr() + size, into);
    gbump(static_cast<int>(size));
    return size;
  }

 private:
  std::string Text_;
  std::size_t Piece_;
  const std::ostringstream* Watched_;
  std::size_t At_ = 0;
};

TEST(RunCli, BatchReadInSmallPiecesGivesTheSameLines) {
  const std::string good = "120 60 0";
  const std::string longest = good + std::string(4096 - good.size(), ' ');
  const std::string inputs[] = {
      "\xEF\xBB\xBF" + good + "\r\n\r\n" + longest + "\r\n" + longest + " \n" + good,
      "\xEF\xBB" + good + "\n",  // half a mark is text
      "\xEF",
      good + "\r\r\n" + std::string(10000, 'x') + "\n\n" + good + "\r",
  };
  for (const std::string& input : inputs) {
    const TRun whole = Batch(input);
    for (const std::size_t piece : {1u, 2u, 3u, 7u, 4097u}) {
      TTrickle buffer(input, piece);
      std::istream in(&buffer);
      const TRun trickled = Invoke({"--batch"}, {}, &in);
      EXPECT_EQ(trickled.ExitCode, whole.ExitCode) << piece;
      EXPECT_EQ(trickled.Out, whole.Out) << piece;
    }
  }
  // And what the whole inputs give.
  EXPECT_EQ(Batch(inputs[0]).Out.substr(0, 10), "{\"line\":1,");
  EXPECT_NE(
      Batch(inputs[0]).Out.find("{\"line\":4,\"error\":\"the line is longer than 4096 bytes\"}"),
      std::string::npos);
  EXPECT_NE(Batch(inputs[1]).Out.find("is an invalid integer"), std::string::npos);
  EXPECT_NE(Batch(inputs[2]).Out.find("{\"line\":1,\"error\":\"expected the three fields"),
            std::string::npos);
}

// What has been read is answered before the batch waits for more input:
// each piece here is handed out only after the lines before it are written.
// A line cut by a piece waits for its end.
TEST(RunCli, BatchAnswersTheLinesAtHandBeforeReadingOn) {
  for (const char* threads : {"1", "4"}) {
    SCOPED_TRACE(threads);
    std::ostringstream out;
    std::ostringstream err;
    TTrickle buffer("120 60 0\n115 90 2\n\nx\n125 600 1", 9, &out);
    std::istream in(&buffer);
    const char* const argv[] = {"jarheat-cli", "--batch", "--threads", threads, nullptr};
    EXPECT_EQ(RunCli(4, argv, in, out, err, {}), 1) << err.str();
    EXPECT_EQ(buffer.Seen, (std::vector<std::size_t>{0, 1, 2, 3}));
    std::vector<std::string> numbers;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
      numbers.push_back(line.substr(0, line.find(',')));
    }
    EXPECT_EQ(numbers, (std::vector<std::string>{"{\"line\":1", "{\"line\":2", "{\"line\":4",
                                                 "{\"line\":5"}));
  }
}

TEST(RunCli, BatchReadFailureIsAnError) {
  TFailingInput buffer("120 60 0\n120 60 1\n");
  std::istream in(&buffer);
  const TRun run = Invoke({"--batch"}, {}, &in);
  EXPECT_EQ(run.ExitCode, 2);
  EXPECT_NE(run.Err.find("reading standard input failed after line 2"), std::string::npos)
      << run.Err;
}

TEST(RunCli, WriteFailureIsAnError) {
  std::vector<const char*> argv = {"jarheat-cli", nullptr};
  std::istringstream in;
  std::ostringstream out;
  out.setstate(std::ios::badbit);
  std::ostringstream err;
  EXPECT_EQ(RunCli(1, argv.data(), in, out, err, {}), 2);
  EXPECT_NE(err.str().find("writing standard output failed"), std::string::npos);
}

TEST(RunCli, SolveTextsFollowTheDecimalSymbol) {
  const TRun run = Invoke({"--solve", "1,5", "--decimal-symbol", ",", "--jar", "2"});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(run.Out, "Выдержка до отключения нагрева: 87 мин. (эффективность 1,50, цель 1,5)\n");
  // "." is always understood, and so is "," as for every real of an option.
  EXPECT_EQ(Invoke({"--solve", "1.5", "--decimal-symbol", ",", "--jar", "2"}).Out, run.Out);
  EXPECT_EQ(Invoke({"--solve", "1,5", "--jar", "2"}).Out,
            "Выдержка до отключения нагрева: 87 мин. (эффективность 1.50, цель 1.5)\n");
  EXPECT_EQ(Invoke({"--solve=-1"}).Out,
            "Выдержка до отключения нагрева: 0 мин. (эффективность 0.00, цель -1)\n");
  EXPECT_EQ(Invoke({"--solve", "1e400"}).ExitCode, 2);
}

TEST(RunCli, LocaleWithoutAName) {
  CliEnvironment environment;
  EXPECT_EQ(jarheat::cli::LocaleDecimalSymbol(environment), ".");
  environment.Lang = "C.UTF-8";
  EXPECT_EQ(jarheat::cli::LocaleDecimalSymbol(environment), ".");
  environment.LcAll = "no_SUCH.locale";
  EXPECT_EQ(jarheat::cli::LocaleDecimalSymbol(environment), ".");
  environment.LcAll = "/etc/passwd";
  EXPECT_EQ(jarheat::cli::LocaleDecimalSymbol(environment), ".");
}

// The decimal-point text of regional settings (Windows) decides over the
// locale variables: its first character that is not a space, or "." when
// there is none or that character cannot stand between the digits.
TEST(RunCli, RegionalSettingsDecimalPoint) {
  const std::pair<const char*, const char*> cases[] = {
      {",", ","},
      {".", "."},
      {" ,", ","},               // leading spaces passed over
      {",.", ","},               // the first character only
      {"\xD9\xAB", "\xD9\xAB"},  // Arabic decimal separator, two bytes
      {"", "."},                 // the settings could not be read
      {"   ", "."},
      {"5", "."},  // unusable: a digit, a sign, "e", a control character
      {"-", "."},
      {"e", "."},
      {"\x01", "."},
      {"\xC2\xA0", "."},  // no-break space
  };
  for (const auto& [regional, symbol] : cases) {
    CliEnvironment environment;
    environment.Lang = "C.UTF-8";
    environment.RegionalDecimalPoint = regional;
    EXPECT_EQ(jarheat::cli::LocaleDecimalSymbol(environment), symbol) << '"' << regional << '"';
  }
}

}  // namespace
