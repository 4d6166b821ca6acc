// The bash completion made from a help text (packaging/MakeCompletion.cmake),
// on a fixture help text with every kind of value an option can take: what
// bash offers after each option, with "--option=value" split at the "=" (as
// bash does by default) and whole (when "=" is not a word break).

#include "ShellRun.h"
#include "tests/files/FileTesting.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using jarheat::test::NonEmptyLines;
using jarheat::test::RunShell;
using jarheat::test::ShellQuoted;
using jarheat::test::TShellRun;
using jarheat::test::TTestFolder;

namespace fs = std::filesystem;

// A help text in the layout of jarheat-cli --help, with a second options
// block, and a folder with two files and a sub-folder to complete names in.
class Completion : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    Scratch = std::make_unique<TTestFolder>();
    Folder = Scratch->Path();
    ASSERT_FALSE(Folder.empty());
    fs::create_directories(Folder / "work" / "sub");
    std::ofstream(Folder / "work" / "a.toml") << "";
    std::ofstream(Folder / "work" / "b.csv") << "";
    std::ofstream(Folder / "help.txt")
        << "demo: the fixture.\n"
           "Usage: demo [OPTIONS]\n"
           "\n"
           "Options:\n"
           "  -h,--help                   Print this help message and exit\n"
           "  --jars FILE                 Own jar file\n"
           "  --out-dir DIR               Folder for the results\n"
           "  --unit {s,min}              Unit of time\n"
           "  --mode fast|slow            Mode\n"
           "  --solve [TARGET]            A value that may be left out\n"
           "  --temp TEXT                 A value of the user's own\n"
           "  --trace Excludes: --batch\n"
           "                              A flag with a note after its name\n"
           "  --batch                     A flag\n"
           "\n"
           "Log options:\n"
           "  --log=FILE                  A log\n"
           "\n"
           "Exit status: 0 done; -1 never (not an option).\n";
    const TShellRun made =
        RunShell(ShellQuoted(JARHEAT_CMAKE_COMMAND) +
                 " -DHELP_FILE=" + ShellQuoted((Folder / "help.txt").string()) +
                 " -DNAME=demo -DOUTPUT=" + ShellQuoted((Folder / "demo.bash").string()) + " -P " +
                 ShellQuoted(JARHEAT_MAKE_COMPLETION) + " 2>&1");
    ASSERT_EQ(made.ExitCode, 0) << made.Out;
  }

  static void TearDownTestSuite() { Scratch.reset(); }

  // What the completion offers for `words`, the last being the word typed;
  // `breakAtEquals` false takes "=" out of COMP_WORDBREAKS.
  static std::set<std::string> Offered(const std::vector<std::string>& words,
                                       bool breakAtEquals = true) {
    std::string array;
    for (const std::string& word : words) {
      array += ShellQuoted(word);
      array += ' ';
    }
    std::string script = "cd " + ShellQuoted((Folder / "work").string()) + " && source " +
                         ShellQuoted((Folder / "demo.bash").string()) + "; ";
    if (!breakAtEquals) {
      script += "COMP_WORDBREAKS=${COMP_WORDBREAKS//=}; ";
    }
    script += "COMP_WORDS=(" + array + "); COMP_CWORD=" + std::to_string(words.size() - 1) +
              "; _demo; printf '%s\\n' \"${COMPREPLY[@]}\"";
    const TShellRun run = RunShell("bash --norc --noprofile -c " + ShellQuoted(script));
    EXPECT_EQ(run.ExitCode, 0);
    return NonEmptyLines(run.Out);
  }

  static inline std::unique_ptr<TTestFolder> Scratch;
  static inline fs::path Folder;
};

using TWords = std::vector<std::string>;
using TSet = std::set<std::string>;

TEST_F(Completion, OffersWhatEachKindOfValueTakes) {
  const TSet options = {"-h",      "--help", "--jars",  "--out-dir", "--unit", "--mode",
                        "--solve", "--temp", "--trace", "--batch",   "--log"};
  const TSet files = {"a.toml", "b.csv", "sub"};
  struct TCase {
    TWords Words;
    TSet Expected;
  };
  const std::vector<TCase> cases = {
      {{"demo", ""}, options},
      {{"demo", "--b"}, {"--batch"}},
      {{"demo", "--jars", ""}, files},  // FILE: names of files
      {{"demo", "--jars", "a"}, {"a.toml"}},
      {{"demo", "--log", ""}, files},          // from the second block, written --log=FILE
      {{"demo", "--out-dir", ""}, {"sub"}},    // DIR: folders only
      {{"demo", "--unit", ""}, {"s", "min"}},  // {A,B}
      {{"demo", "--unit", "m"}, {"min"}},
      {{"demo", "--mode", ""}, {"fast", "slow"}},           // A|B
      {{"demo", "--solve", "--t"}, {"--temp", "--trace"}},  // [VALUE]: the options again
      {{"demo", "--temp", ""}, {}},                         // the user's own value: nothing
      {{"demo", "--temp", "-"}, {}},
      {{"demo", "--trace", "--ba"}, {"--batch"}},   // the note is not a value
      {{"demo", "--unit", "=", ""}, {"s", "min"}},  // --unit=<TAB>, split at "="
      {{"demo", "--unit", "=", "s"}, {"s"}},
      {{"demo", "--jars", "=", "b"}, {"b.csv"}},
      {{"demo", "--batch", "=", ""}, {}},  // a flag's "=value"
  };
  for (const TCase& test : cases) {
    std::string shown;
    for (const std::string& word : test.Words) {
      shown += "[" + word + "]";
    }
    SCOPED_TRACE(shown);
    EXPECT_EQ(Offered(test.Words), test.Expected);
  }
}

// With "=" not a word break the typed word is "--unit=m" whole, and bash
// puts each answer in its place: the answers keep the "--unit=".
TEST_F(Completion, KeepsTheOptionInAnUnsplitOptionEqualsValue) {
  struct TCase {
    TWords Words;
    TSet Expected;
  };
  const std::vector<TCase> cases = {
      {{"demo", "--unit=m"}, {"--unit=min"}},
      {{"demo", "--mode="}, {"--mode=fast", "--mode=slow"}},
      {{"demo", "--jars=a"}, {"--jars=a.toml"}},
      {{"demo", "--out-dir="}, {"--out-dir=sub"}},
      {{"demo", "--temp=1"}, {}},
      {{"demo", "--batch=x"}, {}},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Words.back());
    EXPECT_EQ(Offered(test.Words, false), test.Expected);
  }
}

}  // namespace
