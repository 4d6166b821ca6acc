// A stop signal in the middle of a batch: what is calculated is written,
// each line whole, and the program says how far it got.
#include <gtest/gtest.h>

#if !defined(_WIN32)

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/Files.h"
#include "tests/cli/CliTesting.h"
#include "tests/files/FileTesting.h"

namespace {

using jarheat::test::TTestFolder;

struct TStopped {
  int Status = -1;  // the exit code, -1 when the program did not exit
  std::string Out;
  std::string Err;
  double Seconds = 0;  // from the signal to the end
};

// Whether process `pid` has a handler of its own for `signal`, from the
// caught-signals mask of /proc/PID/status: a signal sent before the program
// got that far would end it by the default action, which tells nothing
// about the program's handling.
bool CatchesSignal(pid_t pid, int signal) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("SigCgt:", 0) == 0) {
      const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
      return ((mask >> (signal - 1)) & 1ULL) != 0;
    }
  }
  return false;
}

// Runs jarheat-cli with `args`, standard input from `inputFile` (or a pipe
// this test keeps open and never writes to, when empty), and sends
// `signal` `delayMs` after `outputBeforeSignal` bytes of output have
// arrived (0: after the start) and `ready`, when given, holds, and never
// before the program catches it: a
// signal before the program is ready ends it as any program.
TStopped RunAndStop(const std::vector<std::string>& args, const std::string& inputFile, int signal,
                    std::size_t outputBeforeSignal, int delayMs,
                    const std::function<bool()>& ready = {}) {
  int outPipe[2];
  int errPipe[2];
  int inPipe[2];
  EXPECT_EQ(::pipe2(outPipe, O_CLOEXEC), 0);
  EXPECT_EQ(::pipe2(errPipe, O_CLOEXEC), 0);
  EXPECT_EQ(::pipe2(inPipe, O_CLOEXEC), 0);
  std::vector<std::string> texts = {JARHEAT_CLI_PATH};
  texts.insert(texts.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& text : texts) argv.push_back(text.data());
  argv.push_back(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    const int in = inputFile.empty() ? inPipe[0] : ::open(inputFile.c_str(), O_RDONLY);
    ::dup2(in, STDIN_FILENO);
    ::dup2(outPipe[1], STDOUT_FILENO);
    ::dup2(errPipe[1], STDERR_FILENO);
    char lang[] = "LANG=C.UTF-8";
    char* environment[] = {lang, nullptr};
    ::execve(argv[0], argv.data(), environment);
    ::_exit(127);
  }
  ::close(outPipe[1]);
  ::close(errPipe[1]);
  ::close(inPipe[0]);
  TStopped stopped;
  bool signalled = false;
  std::chrono::steady_clock::time_point signalledAt;
  const auto start = std::chrono::steady_clock::now();
  std::optional<std::chrono::steady_clock::time_point> thresholdAt;
  const auto send = [&] {
    ::kill(child, signal);
    signalled = true;
    signalledAt = std::chrono::steady_clock::now();
  };
  int outFd = outPipe[0];
  int errFd = errPipe[0];
  char buffer[65536];
  while (outFd >= 0 || errFd >= 0) {
    if (!signalled && stopped.Out.size() >= outputBeforeSignal && (!ready || ready())) {
      if (!thresholdAt) {
        thresholdAt = std::chrono::steady_clock::now();
      }
      if (std::chrono::steady_clock::now() - *thresholdAt >= std::chrono::milliseconds(delayMs) &&
          CatchesSignal(child, signal)) {
        send();
      }
    }
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    if (::poll(fds, 2, 5) < 0) break;
    for (int i = 0; i < 2; ++i) {
      int& fd = i == 0 ? outFd : errFd;
      if (fd >= 0 && (fds[i].revents & (POLLIN | POLLHUP)) != 0) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0) {
          ::close(fd);
          fd = -1;
        } else {
          (i == 0 ? stopped.Out : stopped.Err).append(buffer, static_cast<std::size_t>(got));
        }
      }
    }
    if (std::chrono::steady_clock::now() - start > std::chrono::seconds(60)) {
      ::kill(child, SIGKILL);
      break;
    }
  }
  ::close(inPipe[1]);
  int status = 0;
  ::waitpid(child, &status, 0);
  stopped.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  stopped.Seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - signalledAt).count();
  return stopped;
}

// A batch of `lines` varied lines, a few of them refused.
std::string BatchInput(std::size_t lines) {
  std::string input;
  for (std::size_t i = 0; i < lines; ++i) {
    input += std::to_string(100 + i % 27) + " " + std::to_string(i % 601) + " " +
             std::to_string(i % 5 == 4 ? 9 : i % 4) + "\n";
  }
  return input;
}

// Every line whole and valid JSON, numbered 1, 2, ... in input order.
void ExpectWholeNumberedLines(const std::string& out, const std::string& what) {
  ASSERT_TRUE(out.empty() || out.back() == '\n') << what << ": a cut last line";
  std::int64_t expected = 1;
  for (const std::string& line : jarheat::test::Lines(out)) {
    const nlohmann::json object = nlohmann::json::parse(line, nullptr, false);
    ASSERT_FALSE(object.is_discarded()) << what << ": " << line;
    ASSERT_EQ(object.value("line", std::int64_t{-1}), expected) << what;
    ++expected;
  }
}

TEST(CliSignals, ABatchStoppedBySigtermNeverLeavesAPartialLine) {
  TTestFolder folder;
  const std::string input = folder.File("batch.txt");
  jarheat::test::PutFile(input, BatchInput(400000));
  std::mt19937 random(20270102);
  for (int run = 0; run < 20; ++run) {
    const std::string what = "run " + std::to_string(run);
    // Stopped at some point of their output, or a moment after it began,
    // while they calculate; on one thread and on many.
    const std::size_t after = run % 2 == 0 ? 1 + random() % 200000 : 1;
    const int delay = run % 2 == 0 ? 0 : static_cast<int>(random() % 40);
    const std::vector<std::string> args =
        run % 3 == 0 ? std::vector<std::string>{"--batch", "--threads", "1"}
                     : std::vector<std::string>{"--batch"};
    const TStopped stopped = RunAndStop(args, input, SIGTERM, after, delay);
    ExpectWholeNumberedLines(stopped.Out, what);
    const std::size_t lines = jarheat::test::Lines(stopped.Out).size();
    if (stopped.Status == 1) {
      // Done before the signal came: every line is there.
      EXPECT_EQ(lines, 400000u) << what;
      continue;
    }
    EXPECT_EQ(stopped.Status, 143) << what << ": " << stopped.Err;
    EXPECT_EQ(stopped.Err, "jarheat-cli: stopped by SIGTERM after " + std::to_string(lines) +
                               " lines, each written whole\n")
        << what;
  }
}

TEST(CliSignals, AStopEndsAWaitForInputAndSaysSo) {
  for (const int signal : {SIGINT, SIGTERM}) {
    const TStopped stopped = RunAndStop({"--batch"}, "", signal, 0, 1000);
    const std::string name = signal == SIGINT ? "SIGINT" : "SIGTERM";
    EXPECT_EQ(stopped.Status, signal == SIGINT ? 130 : 143) << stopped.Err;
    EXPECT_EQ(stopped.Out, "");
    EXPECT_EQ(stopped.Err,
              "jarheat-cli: stopped by " + name + " after 0 lines, each written whole\n");
    EXPECT_LT(stopped.Seconds, 10.0);
  }
}

// A log stopped while it is read writes no report and no file: a CSV
// from half a log would look whole.
TEST(CliSignals, AStoppedLogChangesNoFile) {
  TTestFolder folder;
  const std::string log = folder.File("long.csv");
  const std::string csv = folder.File("samples.csv");
  // Seconds of a slow heating, long enough to be read for a while.
  constexpr int kSamples = 3000000;
  std::string text;
  text.reserve(static_cast<std::size_t>(kSamples) * 14);
  for (int second = 0; second < kSamples; ++second) {
    text += std::to_string(second) + ";" + std::to_string(20 + second / 40000) + "\n";
  }
  jarheat::test::PutFile(log, text);
  const TStopped stopped =
      RunAndStop({"--log", log, "--time-unit", "s", "--csv", csv}, "", SIGTERM, 0, 0);
  EXPECT_EQ(stopped.Status, 143) << stopped.Err;
  EXPECT_EQ(stopped.Out, "");
  EXPECT_EQ(stopped.Err, "jarheat-cli: stopped by SIGTERM after reading " +
                             std::to_string(kSamples) +
                             " samples of the log; no report was written and no file changed\n");
  EXPECT_FALSE(std::filesystem::exists(jarheat::files::PathFromUtf8(csv)));
}

// A log whose CSV takes a while to write: seconds of a slow heating.
std::string SlowHeatingLog(int samples) {
  std::string text;
  text.reserve(static_cast<std::size_t>(samples) * 14);
  for (int second = 0; second < samples; ++second) {
    text += std::to_string(second) + ";" + std::to_string(20 + second / 40000) + "\n";
  }
  return text;
}

// A CSV going down a pipe stops between lines: those written are whole, and
// the program says how many.
TEST(CliSignals, ACsvStoppedOnStandardOutputEndsWithAWholeLine) {
  TTestFolder folder;
  const std::string log = folder.File("long.csv");
  constexpr int kSamples = 3000000;
  jarheat::test::PutFile(log, SlowHeatingLog(kSamples));
  for (const std::size_t after : {std::size_t{1}, std::size_t{3000000}}) {
    const TStopped stopped =
        RunAndStop({"--log", log, "--time-unit", "s", "--csv", "-"}, "", SIGTERM, after, 0);
    ASSERT_EQ(stopped.Status, 143) << stopped.Err;
    ASSERT_FALSE(stopped.Out.empty());
    ASSERT_EQ(stopped.Out.back(), '\n') << "a cut last line";
    const std::vector<std::string> lines = jarheat::test::Lines(stopped.Out);
    ASSERT_GT(lines.size(), 1u);
    ASSERT_LT(lines.size(), static_cast<std::size_t>(kSamples) + 1);
    EXPECT_EQ(lines.front().rfind("line,minute,jar_temp,", 0), 0u) << lines.front();
    // Numbered by the log's lines, the last one whole with all its fields.
    EXPECT_EQ(lines.back().rfind(std::to_string(lines.size() - 1) + ",", 0), 0u) << lines.back();
    EXPECT_EQ(std::count(lines.back().begin(), lines.back().end(), ','),
              std::count(lines.front().begin(), lines.front().end(), ','));
    const std::string said = "jarheat-cli: stopped by SIGTERM after " +
                             std::to_string(lines.size() - 1) +
                             " lines of the CSV, each written whole\n";
    ASSERT_GE(stopped.Err.size(), said.size());
    EXPECT_EQ(stopped.Err.substr(stopped.Err.size() - said.size()), said) << stopped.Err;
  }
}

// A CSV file stopped while it is written is given up whole: the file that
// was there is left as it was, and no temporary file stays behind.
TEST(CliSignals, ACsvFileStoppedWhileWrittenIsLeftAsItWas) {
  TTestFolder folder;
  const std::string log = folder.File("long.csv");
  const std::string csv = folder.File("samples.csv");
  jarheat::test::PutFile(log, SlowHeatingLog(3000000));
  jarheat::test::PutFile(csv, "old\n");
  // Sent once the new file is begun beside the old one.
  const std::string before = "long.csv\nsamples.csv\n";
  const auto writing = [&] { return jarheat::test::FolderListing(folder.Path()) != before; };
  const TStopped stopped =
      RunAndStop({"--log", log, "--time-unit", "s", "--csv", csv}, "", SIGTERM, 0, 0, writing);
  EXPECT_EQ(stopped.Status, 143) << stopped.Err;
  EXPECT_EQ(stopped.Out, "");
  EXPECT_EQ(stopped.Err,
            "jarheat-cli: stopped by SIGTERM while writing the CSV; no report was written and " +
                csv + " was left as it was\n");
  EXPECT_EQ(jarheat::test::FileBytes(jarheat::files::PathFromUtf8(csv)), "old\n");
  EXPECT_EQ(jarheat::test::FolderListing(folder.Path()), before);
}

}  // namespace

#endif
