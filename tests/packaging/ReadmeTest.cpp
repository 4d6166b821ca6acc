// The README runs as written: each `console` block's commands are run in
// a scratch folder (a copy of examples/, plus the files the README itself
// shows in `file=NAME` blocks) with the programs of this build, and must
// print what the block quotes; a quoted JSON object is compared as JSON.
// HACKING.md tells how to mark a block.

#include "ShellRun.h"
#include "tests/files/FileTesting.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace jarheat::test {
namespace {

namespace fs = std::filesystem;

struct TBlock {
  int Line = 0;                    // of the opening fence
  std::vector<std::string> Words;  // of the info string: the language first
  std::string Text;                // with a line break after each line
};

struct TReadme {
  std::vector<TBlock> Blocks;
  std::string Prose;  // the text outside the blocks
};

TReadme Read(const fs::path& file) {
  std::ifstream in(file);
  TReadme readme;
  std::optional<TBlock> open;
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (line.rfind("```", 0) == 0) {
      if (open) {
        readme.Blocks.push_back(std::move(*open));
        open.reset();
      } else {
        open.emplace();
        open->Line = number;
        std::istringstream words(line.substr(3));
        for (std::string word; words >> word;) open->Words.push_back(word);
      }
    } else if (open) {
      open->Text += line + '\n';
    } else {
      readme.Prose += line + '\n';
    }
  }
  EXPECT_FALSE(open) << file << ":" << open->Line << ": a block is never closed";
  return readme;
}

// The value of the info string's word `key=VALUE`, or "".
std::string Setting(const TBlock& block, const std::string& key) {
  for (const std::string& word : block.Words) {
    if (word.rfind(key + "=", 0) == 0) return word.substr(key.size() + 1);
  }
  return "";
}

bool IsConsole(const TBlock& block) { return !block.Words.empty() && block.Words[0] == "console"; }

struct TCommand {
  std::string Line;      // after "$ "
  std::string Expected;  // the lines quoted after it
};

std::vector<TCommand> Commands(const TBlock& block) {
  std::vector<TCommand> commands;
  std::istringstream lines(block.Text);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("$ ", 0) == 0) {
      commands.push_back({line.substr(2), ""});
    } else if (!commands.empty()) {
      commands.back().Expected += line + '\n';
    } else {
      ADD_FAILURE() << "README.md:" << block.Line << ": output before any \"$ \" command";
    }
  }
  return commands;
}

// What was quoted is what was printed: the same text, or for a quoted JSON
// object the same JSON.
void ExpectPrinted(const std::string& expected, const std::string& printed) {
  if (expected.rfind('{', 0) == 0) {
    const nlohmann::json quoted = nlohmann::json::parse(expected, nullptr, false);
    ASSERT_FALSE(quoted.is_discarded()) << "the quoted JSON does not parse:\n" << expected;
    const nlohmann::json real = nlohmann::json::parse(printed, nullptr, false);
    ASSERT_FALSE(real.is_discarded()) << "the program printed no JSON:\n" << printed;
    EXPECT_EQ(real, quoted) << "printed:\n" << real.dump(2) << "\nquoted:\n" << quoted.dump(2);
  } else {
    EXPECT_EQ(printed, expected);
  }
}

const fs::path kSource = JARHEAT_SOURCE_DIR;

TEST(Readme, EveryConsoleBlockPrintsWhatItQuotes) {
  const TReadme readme = Read(kSource / "README.md");
  const TTestFolder scratch;
  const fs::path& folder = scratch.Path();
  if (fs::exists(kSource / "examples")) {
    fs::copy(kSource / "examples", folder / "examples", fs::copy_options::recursive);
  }
  fs::create_directories(folder / "config");
  int run = 0;
  for (const TBlock& block : readme.Blocks) {
    const std::string file = Setting(block, "file");
    if (!file.empty()) {
      ASSERT_EQ(file.find(".."), std::string::npos) << "README.md:" << block.Line;
      fs::create_directories((folder / file).parent_path());
      PutFile(folder / file, block.Text);
    }
    if (!IsConsole(block)) continue;
    const std::string exit = Setting(block, "exit");
    for (const TCommand& command : Commands(block)) {
      SCOPED_TRACE("README.md:" + std::to_string(block.Line) + ": $ " + command.Line);
      ++run;
      // A user's terminal: no display, the own-jar file in a folder of the
      // test's own; the window program picks the offscreen platform itself.
      const TShellRun result =
          RunShell("cd " + ShellQuoted(folder.string()) + " && env -i " +
                   ShellQuoted("PATH=" JARHEAT_PROGRAM_DIRS ":/usr/bin:/bin") + " LANG=C.UTF-8 " +
                   ShellQuoted("HOME=" + folder.string()) + " " +
                   ShellQuoted("XDG_CONFIG_HOME=" + (folder / "config").string()) + " sh -c " +
                   ShellQuoted(command.Line) + " 2>&1");
      EXPECT_EQ(result.ExitCode, exit.empty() ? 0 : std::stoi(exit)) << result.Out;
      ExpectPrinted(command.Expected, result.Out);
    }
  }
  EXPECT_GE(run, 3) << "no console blocks in README.md";
}

// A command written in the running text (`jarheat-cli --jar 2 ...`) is one
// a console block runs, unless it stands for many (a capital placeholder
// such as FILE); pictures are in the repository; the two set-up commands
// are there, and CI runs the test one.
TEST(Readme, CommandsInTheTextAreRunAndThePicturesAndSetUpCommandsAreThere) {
  const TReadme readme = Read(kSource / "README.md");
  std::set<std::string> run;
  std::set<std::string> shown;
  for (const TBlock& block : readme.Blocks) {
    std::istringstream lines(block.Text);
    for (std::string line; std::getline(lines, line);) shown.insert(line);
    if (!IsConsole(block)) continue;
    for (const TCommand& command : Commands(block)) run.insert(command.Line);
  }
  const std::regex code(R"(`(jarheat(?:-cli)? [^`]*)`)");
  const std::regex placeholder(R"((^|[^A-Za-z])[A-Z]+([^A-Za-z]|$))");
  for (std::sregex_iterator it(readme.Prose.begin(), readme.Prose.end(), code), end; it != end;
       ++it) {
    const std::string command = (*it)[1];
    if (std::regex_search(command, placeholder)) continue;
    EXPECT_EQ(run.count(command), 1U) << "`" << command << "` is in README.md but no block runs it";
  }

  const std::regex image(R"(!\[[^\]]*\]\(([^)]+)\))");
  int pictures = 0;
  for (std::sregex_iterator it(readme.Prose.begin(), readme.Prose.end(), image), end; it != end;
       ++it, ++pictures) {
    EXPECT_TRUE(fs::is_regular_file(kSource / std::string((*it)[1]))) << (*it)[1];
  }
  EXPECT_GE(pictures, 1);

  EXPECT_EQ(shown.count("./scripts/run.sh"), 1U);
  EXPECT_EQ(shown.count("./scripts/test.sh"), 1U);
  EXPECT_NE(FileBytes(kSource / ".ci" / "run").find("exec ./scripts/test.sh\n"), std::string::npos);
}

}  // namespace
}  // namespace jarheat::test
