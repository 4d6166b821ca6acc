// Every example of jarheat-cli --help and of its manual page runs as
// written, from a folder that holds a copy of the examples/ folder (so that
// what an example writes lands in a scratch folder), and succeeds; the
// manual page sets each example of the help on a line of its own; the bash
// completion offers the jars an own-jar file holds.

#include "ShellRun.h"
#include "tests/files/FileTesting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using jarheat::test::FileBytes;
using jarheat::test::NonEmptyLines;
using jarheat::test::RunShell;
using jarheat::test::ShellQuoted;
using jarheat::test::TShellRun;
using jarheat::test::TTestFolder;

namespace fs = std::filesystem;

const fs::path kCli = JARHEAT_CLI_PATH;
const fs::path kExamples = JARHEAT_EXAMPLES_DIR;

// The lines of `text` that `pattern` matches whole, as its first group.
std::vector<std::string> Matches(const std::string& text, const std::regex& pattern) {
  std::vector<std::string> found;
  std::istringstream lines(text);
  std::smatch match;
  for (std::string line; std::getline(lines, line);) {
    if (std::regex_match(line, match, pattern)) {
      found.push_back(match[1]);
    }
  }
  return found;
}

const std::regex kExampleLine(R"(^\s+\$ (.+)$)");

std::string Help() {
  const TShellRun help =
      RunShell("env LC_ALL=C.UTF-8 NO_COLOR=1 " + ShellQuoted(kCli.string()) + " --help");
  EXPECT_EQ(help.ExitCode, 0);
  return help.Out;
}

std::string ManPage() {
  const TShellRun page =
      RunShell("env LC_ALL=C.UTF-8 MANWIDTH=4000 man --no-hyphenation --no-justification -l " +
               ShellQuoted(JARHEAT_MAN_PAGE) + " 2>&1");
  EXPECT_EQ(page.ExitCode, 0) << page.Out;
  return page.Out;
}

// Every file under `folder`, by its path below it, with its bytes.
std::map<std::string, std::string> Files(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) {
      files[fs::relative(entry.path(), folder).string()] = FileBytes(entry.path());
    }
  }
  return files;
}

// A scratch folder holding a copy of examples/, the program on the PATH, and
// a configuration folder of its own (so that no user's own-jar file is
// read or written).
class TExampleFolder {
 public:
  TExampleFolder() {
    fs::copy(kExamples, Folder() / "examples", fs::copy_options::recursive);
    fs::create_directories(Folder() / "config");
  }
  const fs::path& Folder() const { return Scratch_.Path(); }

  // Runs `command` with sh in the folder; standard error goes to a file.
  TShellRun Run(const std::string& command, std::string& err) const {
    const fs::path errFile = Folder() / "stderr.txt";
    TShellRun run =
        RunShell("env -C " + ShellQuoted(Folder().string()) + " LC_ALL=C.UTF-8 NO_COLOR=1 " +
                 ShellQuoted("XDG_CONFIG_HOME=" + (Folder() / "config").string()) + " " +
                 ShellQuoted("PATH=" + kCli.parent_path().string() + ":/usr/bin:/bin") + " sh -c " +
                 ShellQuoted(command) + " 2>" + ShellQuoted(errFile.string()));
    err = FileBytes(errFile);
    fs::remove(errFile);
    return run;
  }

 private:
  TTestFolder Scratch_;
};

void ExpectRuns(const std::string& command) {
  SCOPED_TRACE(command);
  const TExampleFolder folder;
  std::string err;
  const TShellRun run = folder.Run(command, err);
  EXPECT_EQ(run.ExitCode, 0) << err;
  EXPECT_EQ(err, "");
  // What it shows, or else a file it wrote (a batch sent to a file).
  EXPECT_TRUE(!run.Out.empty() || Files(folder.Folder()).size() > Files(kExamples).size());
  // The examples' own files stay as they are.
  EXPECT_EQ(Files(folder.Folder() / "examples"), Files(kExamples));
}

TEST(Examples, EveryExampleOfTheHelpRunsAsWritten) {
  const std::vector<std::string> examples = Matches(Help(), kExampleLine);
  ASSERT_FALSE(examples.empty());
  for (const std::string& example : examples) {
    ExpectRuns(example);
  }
}

TEST(Examples, TheManualPageSetsEachExampleOfTheHelpOnALineOfItsOwn) {
  const std::string page = ManPage();
  const std::vector<std::string> onPage = Matches(page, kExampleLine);
  const std::set<std::string> lines(onPage.begin(), onPage.end());
  for (const std::string& example : Matches(Help(), kExampleLine)) {
    EXPECT_EQ(lines.count(example), 1U) << example << "\nin:\n" << page;
  }
}

TEST(Examples, EveryExampleOfTheManualPageRunsAsWritten) {
  const std::string page = ManPage();
  const auto start = page.find("\nEXAMPLES\n");
  ASSERT_NE(start, std::string::npos) << page;
  const std::string section = page.substr(start, page.find("\nSEE ALSO\n", start) - start);
  const std::vector<std::string> examples =
      Matches(section, std::regex(R"(^ {7}(jarheat-cli .+)$)"));
  ASSERT_GE(examples.size(), 5U) << section;
  // Those under OPTIONS are the help's (see above).
  for (const std::string& example : examples) {
    ExpectRuns(example);
  }
}

// What the completion offers for the words, the last being typed.
std::set<std::string> Offered(const TExampleFolder& folder, const std::vector<std::string>& words) {
  std::string array;
  for (const std::string& word : words) {
    array += ShellQuoted(word) + " ";
  }
  std::string err;
  const TShellRun run =
      folder.Run("bash --norc --noprofile -c " +
                     ShellQuoted("source " + ShellQuoted(JARHEAT_COMPLETION) + "; COMP_WORDS=(" +
                                 array + "); COMP_CWORD=" + std::to_string(words.size() - 1) +
                                 "; _jarheat_cli; printf '%s\\n' \"${COMPREPLY[@]}\""),
                 err);
  EXPECT_EQ(run.ExitCode, 0) << err;
  return NonEmptyLines(run.Out);
}

TEST(Examples, CompletionOffersTheJarsThatListJarsGives) {
  const TExampleFolder folder;
  std::string err;
  const TShellRun listed = folder.Run("jarheat-cli --jars examples/jars.toml --list-jars", err);
  ASSERT_EQ(listed.ExitCode, 0) << err;
  // "4  Банка 1 л  (100 °C через ..." : the name between the index and the
  // profile.
  std::set<std::string> all;
  for (const std::string& name : Matches(listed.Out, std::regex(R"(^\d+  (.+?)  \(100 °C.*$)"))) {
    all.insert(name);
  }
  ASSERT_EQ(all.size(), 6U) << listed.Out;
  std::set<std::string> builtIn = all;
  builtIn.erase("Банка 1 л");
  builtIn.erase("Банка 0,5 л");

  struct TCase {
    std::vector<std::string> Words;
    std::set<std::string> Offered;
  };
  const std::vector<TCase> cases = {
      {{"jarheat-cli", "--jars", "examples/jars.toml", "--jar", ""}, all},
      {{"jarheat-cli", "--jars", "examples/jars.toml", "--jar", "Банка"},
       {"Банка 1 л", "Банка 0,5 л"}},
      {{"jarheat-cli", "--jars", "examples/jars.toml", "--jar", "\"Банка 1"}, {"Банка 1 л"}},
      {{"jarheat-cli", "--jars", "=", "examples/jars.toml", "--jar", "=", "Банка 0"},
       {"Банка 0,5 л"}},
      {{"jarheat-cli", "--jars=examples/jars.toml", "--jar", "Банка 1"}, {"Банка 1 л"}},
      // Without --jars, the (empty) configuration folder: the built-in jars.
      {{"jarheat-cli", "--jar", ""}, builtIn},
      // A broken own-jar file: nothing to offer, and no message.
      {{"jarheat-cli", "--jars", "examples/run.csv", "--jar", ""}, {}},
  };
  for (const TCase& test : cases) {
    std::string shown;
    for (const std::string& word : test.Words) {
      shown += "[" + word + "]";
    }
    SCOPED_TRACE(shown);
    EXPECT_EQ(Offered(folder, test.Words), test.Offered);
  }
}

}  // namespace
