// Many processes appending to one own-jar file at the same moment: every
// jar lands, and each process was told the index its jar really has.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "jars/OwnJars.h"
#include "platform/files/Files.h"
#include "tests/files/FileTesting.h"

#if defined(_WIN32)
#include <process.h>
#else
#include <spawn.h>
#include <sys/wait.h>
// POSIX leaves the declaration of environ to the program; posix_spawn below hands it on to the
// child.
extern char** environ;
#endif

#ifndef JARHEAT_APPEND_PROBE
#error "JARHEAT_APPEND_PROBE must name the probe program"
#endif

namespace {

namespace fs = std::filesystem;
using jarheat::test::FileBytes;
using jarheat::test::TTestFolder;

#if defined(_WIN32)
using TChild = intptr_t;
TChild Start(const std::vector<std::string>& arguments) {
  std::vector<std::wstring> wide = {L"jar_append_probe"};
  for (const std::string& argument : arguments) {
    // _wspawnv joins the arguments with spaces into one command line, so a name such as "jar 0"
    // needs the quotes to arrive as one argument. An argument must not contain quotes itself.
    wide.push_back(L"\"" + jarheat::files::PathFromUtf8(argument).wstring() + L"\"");
  }
  // These pointers lead into the strings of wide, so wide must be complete before the first one is
  // taken.
  std::vector<const wchar_t*> argv;
  for (const std::wstring& text : wide) argv.push_back(text.c_str());
  argv.push_back(nullptr);
  return _wspawnv(_P_NOWAIT, jarheat::files::PathFromUtf8(JARHEAT_APPEND_PROBE).c_str(),
                  argv.data());
}
int Wait(TChild child) {
  int status = -1;
  return _cwait(&status, child, 0) == -1 ? -1 : status;
}
#else
using TChild = pid_t;
TChild Start(const std::vector<std::string>& arguments) {
  std::vector<std::string> texts = arguments;
  // The program's own path goes in before any pointer is taken, since an insertion can move the
  // strings. The copy is needed because argv wants writable characters.
  texts.insert(texts.begin(), JARHEAT_APPEND_PROBE);
  std::vector<char*> argv;
  for (std::string& text : texts) argv.push_back(text.data());
  argv.push_back(nullptr);
  pid_t child = -1;
  return posix_spawn(&child, JARHEAT_APPEND_PROBE, nullptr, nullptr, argv.data(), environ) == 0
             ? child
             : -1;
}
int Wait(TChild child) {
  int status = 0;
  // A child ended by a signal has no exit code and counts as -1, which fails the check for 0.
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}
#endif

TEST(AppendJar, ProcessesAppendingAtOnceAllLandUnderTheIndicesTheyWereTold) {
  constexpr int kProcesses = 20;
#if defined(_WIN32)
  // Starting a program under wine costs far more; fewer rounds still race.
  constexpr int kRounds = 5;
#else
  constexpr int kRounds = 20;
#endif
  TTestFolder folder;
  for (int round = 0; round < kRounds; ++round) {
    // Every other round the file and its folder are not there yet, so that
    // the writers also race to create them.
    const std::string file = round % 2 == 0
                                 ? folder.File("round" + std::to_string(round) + "/jars.toml")
                                 : folder.File("round" + std::to_string(round) + ".toml");
    if (round % 2 == 1) {
      jarheat::test::PutFile(file, "# mine\n");
    }
    // The whole batch is started before the first wait; waiting inside the starting loop would run
    // the writers one after another and nothing would race.
    std::vector<TChild> children;
    for (int p = 0; p < kProcesses; ++p) {
      children.push_back(
          Start({file, "jar " + std::to_string(p), folder.File("report-" + std::to_string(p))}));
      ASSERT_NE(children.back(), -1) << "cannot start " << JARHEAT_APPEND_PROBE;
    }
    for (int p = 0; p < kProcesses; ++p) {
      EXPECT_EQ(Wait(children[static_cast<std::size_t>(p)]), 0) << "round " << round;
    }
    const jarheat::jars::TJarList list = jarheat::jars::ReadJarFile(file);
    ASSERT_EQ(list.Jars.size(), static_cast<std::size_t>(kProcesses)) << "round " << round;
    for (int p = 0; p < kProcesses; ++p) {
      const std::string name = "jar " + std::to_string(p);
      const std::string report = FileBytes(folder.File("report-" + std::to_string(p)));
      ASSERT_FALSE(report.empty()) << name;
      // stoul stops at the line break that the probe writes after the number.
      const std::size_t index = std::stoul(report);
      ASSERT_LT(index, list.Jars.size()) << name;
      // The order in which the writers land is left open. If "jar 7" was told 3, the fourth jar of
      // the final file must be "jar 7"; an index worked out from a content that another writer had
      // replaced meanwhile would fail here.
      EXPECT_EQ(list.Jars[index].Name(), name) << "round " << round;
    }
    if (round % 2 == 1) {
      EXPECT_TRUE(FileBytes(file).starts_with("# mine\n"));
    }
  }
  // No temporary file of any writer is left behind.
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder.Path())) {
    EXPECT_EQ(jarheat::files::PathToUtf8(entry.path().filename()).find(".tmp-"), std::string::npos)
        << jarheat::files::PathToUtf8(entry.path());
  }
}

}  // namespace
