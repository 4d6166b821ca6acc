// The Debian package as a user's system receives it: the files it holds and
// their modes, the documentation compressed as Debian policy asks, one
// application id across the desktop entry, the metainfo and the icons, the
// dependencies, and the manual page and shell completion of jarheat-cli
// against what the packaged program's --help says.

#include "ShellRun.h"
#include "tests/files/FileTesting.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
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

const std::string AppId = JARHEAT_APP_ID;

// The words as one shell command line, each quoted.
std::string ShellLine(std::initializer_list<std::string> words) {
  std::string line;
  for (const std::string& word : words) {
    line += (line.empty() ? "" : " ") + ShellQuoted(word);
  }
  return line;
}

// Every run of white space as one space, none at the ends: a manual page
// fills and adjusts its lines, the help text breaks them by hand.
std::string Collapsed(const std::string& text) {
  std::string out;
  bool space = false;
  for (const char c : text) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      space = !out.empty();
    } else {
      if (space) {
        out += ' ';
      }
      space = false;
      out += c;
    }
  }
  return out;
}

// The option names a help text lists: in its "Options:" block, on each
// line that starts with a dash, before the description (a run of two
// spaces) and before a note such as " Excludes:".
std::set<std::string> ListedOptions(const std::string& help) {
  std::set<std::string> listed;
  const std::regex name(R"((?:^|[\s,])(--?[A-Za-z][-A-Za-z0-9]*))");
  // Notes on other options: " Excludes: ...", " Needs: ...".
  const std::regex noteAfterNames(R"( [A-Z][a-z]+:( |$))");
  std::istringstream lines(help);
  std::string line;
  bool inOptions = false;
  while (std::getline(lines, line)) {
    if (line == "Options:") {
      inOptions = true;
    } else if (line.empty()) {
      inOptions = false;
    } else if (inOptions && line.size() > 2 && line.substr(0, 3) == "  -") {
      std::string names = line.substr(0, line.find("  ", 2));
      std::smatch note;
      if (std::regex_search(names, note, noteAfterNames)) {
        names.resize(static_cast<std::size_t>(note.position()));
      }
      for (std::sregex_iterator it(names.begin(), names.end(), name), end; it != end; ++it) {
        listed.insert((*it)[1]);
      }
    }
  }
  return listed;
}

// The package unpacked once for all tests, with its control fields.
class Package : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    Scratch = std::make_unique<TTestFolder>();
    Root = Scratch->Path();
    ASSERT_FALSE(Root.empty());
    ASSERT_EQ(RunShell(ShellLine({"dpkg-deb", "-x", JARHEAT_TEST_DEB, Root.string()})).ExitCode, 0);
    const TShellRun control = RunShell(ShellLine({"dpkg-deb", "-f", JARHEAT_TEST_DEB}));
    ASSERT_EQ(control.ExitCode, 0);
    // "Field: value" lines; a line that starts with a space continues the last.
    std::istringstream lines(control.Out);
    std::string line;
    std::string last;
    while (std::getline(lines, line)) {
      const auto colon = line.find(':');
      if (!line.empty() && line[0] != ' ' && colon != std::string::npos) {
        last = line.substr(0, colon);
        Fields[last] = Collapsed(line.substr(colon + 1));
      } else if (!last.empty()) {
        Fields[last] += '\n';
        Fields[last] += line;
      }
    }
  }

  static void TearDownTestSuite() { Scratch.reset(); }

  static fs::path File(const std::string& relative) { return Root / relative; }

  // What the packaged jarheat-cli says for `arguments`.
  static TShellRun Cli(const std::string& arguments) {
    return RunShell(ShellLine(
        {"env", "LC_ALL=C.UTF-8", "NO_COLOR=1", File("usr/bin/jarheat-cli").string(), arguments}));
  }

  // A manual page of the package as man shows it, each paragraph on one
  // line (no hyphenation, no adjusting).
  static TShellRun RenderedPage(const std::string& name) {
    return RunShell(ShellLine({"env", "LC_ALL=C.UTF-8", "MANWIDTH=4000", "man", "--no-hyphenation",
                               "--no-justification", "-l",
                               File("usr/share/man/man1/" + name + ".1.gz").string()}) +
                    " 2>&1");
  }

  static inline std::unique_ptr<TTestFolder> Scratch;
  static inline fs::path Root;
  static inline std::map<std::string, std::string> Fields;
};

TEST_F(Package, HoldsEveryFileOfTheInstalledProgram) {
  struct TEntry {
    std::string Path;
    unsigned Mode;
  };
  std::vector<TEntry> entries = {
      {"usr/bin/jarheat", 0755},
      {"usr/bin/jarheat-cli", 0755},
      {"usr/libexec/jarheat/jarheat-record", 0755},
      {"usr/share/applications/" + AppId + ".desktop", 0644},
      {"usr/share/applications/" + AppId + ".process.desktop", 0644},
      {"usr/share/metainfo/" + AppId + ".metainfo.xml", 0644},
      {"usr/share/man/man1/jarheat.1.gz", 0644},
      {"usr/share/man/man1/jarheat-cli.1.gz", 0644},
      {"usr/share/bash-completion/completions/jarheat-cli", 0644},
      {"usr/share/doc/jarheat/copyright", 0644},
      {"usr/share/doc/jarheat/changelog.Debian.gz", 0644},
      {"usr/share/doc/jarheat/examples/jars.toml", 0644},
      {"usr/share/doc/jarheat/examples/run.csv", 0644},
      {"usr/share/doc/jarheat/examples/long-run.csv", 0644},
      {"usr/share/doc/jarheat/examples/autoclave-dip.csv", 0644},
      {"usr/share/doc/jarheat/examples/batch.txt", 0644},
      {"usr/share/lintian/overrides/jarheat", 0644},
  };
  for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    const std::string side = std::to_string(size);
    entries.push_back(
        {"usr/share/icons/hicolor/" + side + "x" + side + "/apps/" + AppId + ".png", 0644});
  }
  for (const TEntry& entry : entries) {
    SCOPED_TRACE(entry.Path);
    struct stat info {};
    ASSERT_EQ(lstat(File(entry.Path).c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 07777, entry.Mode);
  }
}

// gzip -9n: deflate at the best ratio, and neither the original name nor a
// time stamp in the header, so that equal pages give equal bytes (and
// lintian is satisfied).
TEST_F(Package, CompressesItsDocumentsAsDebianPolicyAsks) {
  for (const char* path : {"usr/share/man/man1/jarheat.1.gz", "usr/share/man/man1/jarheat-cli.1.gz",
                           "usr/share/doc/jarheat/changelog.Debian.gz"}) {
    SCOPED_TRACE(path);
    const std::string bytes = FileBytes(File(path));
    ASSERT_GE(bytes.size(), 18U);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x1fU);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0x8bU);
    EXPECT_EQ(bytes[2], 8) << "deflate";
    EXPECT_EQ(bytes[3], 0) << "no name, comment or extra field";
    EXPECT_EQ(bytes.substr(4, 4), std::string(4, '\0')) << "no time stamp";
    EXPECT_EQ(bytes[8], 2) << "compressed at the best ratio (-9)";
  }
}

// Desktops tie the window, its menu entry, its icon and its software-centre
// page together by one id; a mismatch anywhere loses the icon or the page.
TEST_F(Package, NamesTheApplicationByOneIdEverywhere) {
  const std::string entry = FileBytes(File("usr/share/applications/" + AppId + ".desktop"));
  EXPECT_NE(entry.find("\nIcon=" + AppId + "\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("\nExec=jarheat\n"), std::string::npos) << entry;
  // The process window's entry, beside it with the same icon.
  const std::string process =
      FileBytes(File("usr/share/applications/" + AppId + ".process.desktop"));
  EXPECT_NE(process.find("\nIcon=" + AppId + "\n"), std::string::npos) << process;
  EXPECT_NE(process.find("\nExec=jarheat --process\n"), std::string::npos) << process;
  EXPECT_NE(process.find("\nName=Прогревник: процесс и F0\n"), std::string::npos) << process;

  const std::string metainfo = FileBytes(File("usr/share/metainfo/" + AppId + ".metainfo.xml"));
  EXPECT_NE(metainfo.find("<id>" + AppId + "</id>"), std::string::npos);
  EXPECT_NE(metainfo.find("<launchable type=\"desktop-id\">" + AppId + ".desktop</launchable>"),
            std::string::npos);
  EXPECT_NE(metainfo.find("<image>" JARHEAT_SCREENSHOT_URL "</image>"), std::string::npos)
      << "the screenshot address is the build's setting";

  // The window tells Wayland compositors the same id, a Qt string literal
  // in the program: UTF-16 in the machine's byte order.
  std::string little;
  std::string big;
  for (const char c : AppId) {
    little += c;
    little += '\0';
    big += '\0';
    big += c;
  }
  const std::string program = FileBytes(File("usr/bin/jarheat"));
  EXPECT_TRUE(program.find(little) != std::string::npos || program.find(big) != std::string::npos)
      << "usr/bin/jarheat does not hold the id " << AppId;
}

// The installed jarheat-cli finds jarheat-record in the package's libexec
// folder and has it lay the record out, with no display.
TEST_F(Package, TheCommandLineWritesARecordThroughItsInstalledHelper) {
  TTestFolder out;
  const std::string pdf = out.File("record.pdf");
  const TShellRun run =
      RunShell(ShellLine({"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "LC_ALL=C.UTF-8",
                          File("usr/bin/jarheat-cli").string(), "--report", pdf}) +
               " 2>&1");
  EXPECT_EQ(run.ExitCode, 0) << run.Out;
  EXPECT_EQ(FileBytes(pdf).substr(0, 5), "%PDF-");
}

// dpkg-shlibdeps finds what the programs link; what Qt and the window load
// only while running is named by hand.
TEST_F(Package, DependsOnWhatItLinksAndWhatItLoadsAtRunTime) {
  EXPECT_EQ(Fields["Package"], "jarheat");
  EXPECT_EQ(Fields["Version"], JARHEAT_DEBIAN_VERSION);
  // The package names of a relation field, without versions.
  auto names = [](const std::string& field) {
    std::set<std::string> found;
    std::istringstream list(field);
    std::string item;
    while (std::getline(list, item, ',')) {
      item = Collapsed(item);
      found.insert(item.substr(0, item.find(' ')));
    }
    return found;
  };
  struct TCase {
    const char* Field;
    const char* Package;
  };
  for (const TCase& test : std::vector<TCase>{
           // linked, found by dpkg-shlibdeps; libqt6gui6 also brings the
           // X11 and offscreen platform plugins
           {"Depends", "libc6"},
           {"Depends", "libstdc++6"},
           {"Depends", "libqt6core6"},
           {"Depends", "libqt6gui6"},
           {"Depends", "libqt6widgets6"},
           // loaded at run time
           {"Depends", "qt6-translations-l10n"},
           {"Depends", "fonts-liberation2"},
           {"Recommends", "qt6-wayland"},
       }) {
    EXPECT_EQ(names(Fields[test.Field]).count(test.Package), 1U)
        << test.Package << " missing from " << test.Field << ": " << Fields[test.Field];
  }
}

// The manual page of jarheat-cli is made from its --help: rendered, it must
// say every paragraph and option of the help text, with the exit status as
// a section of its own and examples.
TEST_F(Package, ManualPageOfTheCliSaysWhatItsHelpSays) {
  const TShellRun help = Cli("--help");
  ASSERT_EQ(help.ExitCode, 0);
  const TShellRun rendered = RenderedPage("jarheat-cli");
  ASSERT_EQ(rendered.ExitCode, 0) << rendered.Out;
  const std::string page = Collapsed(rendered.Out);

  for (const char* heading :
       {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "EXAMPLES"}) {
    EXPECT_NE(rendered.Out.find("\n" + std::string(heading) + "\n"), std::string::npos) << heading;
  }

  // Paragraphs of the help text, split at blank lines; in an option list
  // every line that starts with a dash is an entry: names, then the
  // description after a run of spaces.
  std::vector<std::string> paragraphs;
  std::vector<std::string> current;
  std::istringstream lines(help.Out + "\n");
  std::string line;
  const std::regex option(R"(^\s+(-\S*(?: \S+)*?)(?:\s{2,}(.*))?$)");
  bool inOptions = false;
  auto flush = [&] {
    if (!current.empty()) {
      std::string joined;
      for (const std::string& piece : current) {
        joined += piece + "\n";
      }
      paragraphs.push_back(Collapsed(joined));
      current.clear();
    }
  };
  std::smatch match;
  while (std::getline(lines, line)) {
    if (line.empty()) {
      flush();
      inOptions = false;
    } else if (line.rfind("Usage: ", 0) == 0) {
      flush();  // the help sets it straight under the description
      current.push_back(line);
      flush();
    } else if (line == "Options:") {
      flush();
      inOptions = true;
    } else if (inOptions && std::regex_match(line, match, option)) {
      flush();
      paragraphs.push_back(Collapsed(match[1]));
      if (match[2].matched) {
        current.push_back(match[2]);
      }
    } else {
      current.push_back(line);
    }
  }
  flush();
  ASSERT_GT(paragraphs.size(), 5U);

  // What the page adds by hand names no option the program lacks.
  const std::set<std::string> listed = ListedOptions(help.Out);
  const std::regex named(R"((?:^|[^-A-Za-z0-9])(--[A-Za-z][-A-Za-z0-9]*))");
  for (std::sregex_iterator it(page.begin(), page.end(), named), end; it != end; ++it) {
    EXPECT_EQ(listed.count((*it)[1]), 1U) << (*it)[1] << " is not an option of jarheat-cli --help";
  }

  for (std::string paragraph : paragraphs) {
    SCOPED_TRACE(paragraph);
    if (paragraph.rfind("Usage: ", 0) == 0) {
      paragraph.erase(0, 7);  // under SYNOPSIS
    } else if (paragraph.rfind("Exit status: ", 0) == 0) {
      paragraph.erase(0, 13);  // under EXIT STATUS
      const auto section = page.find("EXIT STATUS ");
      ASSERT_NE(section, std::string::npos);
      EXPECT_EQ(page.find(paragraph), section + 12) << page;
      continue;
    }
    EXPECT_NE(page.find(paragraph), std::string::npos) << page;
  }
}

// The examples of the manual page are written by hand: each must still be
// a command line the packaged program carries out.
TEST_F(Package, ExamplesOfTheCliManualPageRun) {
  const TShellRun rendered = RenderedPage("jarheat-cli");
  ASSERT_EQ(rendered.ExitCode, 0) << rendered.Out;
  const auto start = rendered.Out.find("\nEXAMPLES\n");
  ASSERT_NE(start, std::string::npos);
  const std::regex heading(R"(\n[A-Z])");
  std::smatch next;
  const std::string section = rendered.Out.substr(start + 10);
  const std::string examples = std::regex_search(section, next, heading)
                                   ? section.substr(0, static_cast<std::size_t>(next.position()))
                                   : section;

  const TTestFolder scratch;
  const fs::path& folder = scratch.Path();
  ASSERT_FALSE(folder.empty());
  fs::create_directories(folder / "config");
  // The files the examples name, as the package installs them.
  fs::copy(File("usr/share/doc/jarheat/examples"), folder / "examples",
           fs::copy_options::recursive);

  std::istringstream lines(examples);
  std::string line;
  int run = 0;
  const std::string commandIndent = "       jarheat-cli ";
  while (std::getline(lines, line)) {
    if (line.rfind(commandIndent, 0) != 0) {
      continue;
    }
    const std::string command = line.substr(7);
    SCOPED_TRACE(command);
    ++run;
    const TShellRun result = RunShell(
        ShellLine({"env", "-C", folder.string(), "LC_ALL=C.UTF-8", "NO_COLOR=1",
                   "XDG_CONFIG_HOME=" + (folder / "config").string(),
                   "PATH=" + File("usr/bin").string() + ":/usr/bin:/bin", "sh", "-c", command}));
    EXPECT_EQ(result.ExitCode, 0);
  }
  EXPECT_GE(run, 2) << "no examples found in:\n" << examples;
  // The batch example writes its results to a file.
  EXPECT_GT(FileBytes(folder / "results.jsonl").size(), 0U);
}

// The window's manual page is written by hand: each example that draws a
// picture must still run with the packaged window (offscreen) and write its
// picture, each that prints must print, each that opens a window must
// still be running two seconds later, and between them they use every
// option the page names.
TEST_F(Package, ExamplesOfTheWindowManualPageRun) {
  const TShellRun rendered = RenderedPage("jarheat");
  ASSERT_EQ(rendered.ExitCode, 0) << rendered.Out;
  const auto start = rendered.Out.find("\nEXAMPLES\n");
  ASSERT_NE(start, std::string::npos) << rendered.Out;
  const std::string section = rendered.Out.substr(start + 10);
  std::smatch next;
  const std::string examples = std::regex_search(section, next, std::regex(R"(\n[A-Z])"))
                                   ? section.substr(0, static_cast<std::size_t>(next.position()))
                                   : section;

  const TTestFolder scratch;
  const fs::path& folder = scratch.Path();
  ASSERT_FALSE(folder.empty());
  fs::create_directories(folder / "config");
  fs::create_directories(folder / "runtime");
  fs::permissions(folder / "runtime", fs::perms::owner_all);
  std::ofstream(folder / "run.csv")
      << "10:00;21,5;22\n10:25;100;121\n10:40;116,4;121\n10:55;120;121\n11:20;62;40\n";
  std::ofstream(folder / "my-jars.toml")
      << "[[jar]]\nname = \"Own jar\"\ntime100 = 21\nheat_speed = 0.5\ncool_speed = 0.2\n";

  const std::regex option(R"((?:^|[^-A-Za-z0-9])(--[A-Za-z][-A-Za-z0-9]*))");
  std::set<std::string> used;
  std::istringstream lines(examples);
  int run = 0;
  for (std::string line; std::getline(lines, line);) {
    const std::string prefix = "       jarheat --plot ";
    const bool prints = line == "       jarheat --help" || line == "       jarheat --version";
    const bool window = line.rfind(prefix, 0) != 0 && !prints &&
                        (line == "       jarheat" || line.rfind("       jarheat --", 0) == 0);
    if (line.rfind(prefix, 0) != 0 && !prints && !window) {
      continue;
    }
    const std::string command = line.substr(7);
    SCOPED_TRACE(command);
    for (std::sregex_iterator it(command.begin(), command.end(), option), end; it != end; ++it) {
      used.insert((*it)[1]);
    }
    if (prints) {
      const TShellRun printed = RunShell(
          ShellLine({"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM",
                     "PATH=" + File("usr/bin").string() + ":/usr/bin:/bin", "sh", "-c", command}));
      EXPECT_EQ(printed.ExitCode, 0);
      EXPECT_NE(printed.Out, "");
      continue;
    }
    if (window) {
      // timeout's 124: it was still running, its window open, when stopped.
      const TShellRun opened = RunShell(
          ShellLine({"env", "-C", folder.string(), "LC_ALL=C.UTF-8", "QT_QPA_PLATFORM=offscreen",
                     "XDG_CONFIG_HOME=" + (folder / "config").string(),
                     "XDG_RUNTIME_DIR=" + (folder / "runtime").string(),
                     "PATH=" + File("usr/bin").string() + ":/usr/bin:/bin", "timeout", "2", "sh",
                     "-c", "exec " + command}));
      EXPECT_EQ(opened.ExitCode, 124) << "the window did not stay open";
      continue;
    }
    ++run;
    const std::string picture = command.substr(
        prefix.size() - 7, command.find(' ', prefix.size() - 7) - (prefix.size() - 7));
    const TShellRun result = RunShell(
        ShellLine({"env", "-C", folder.string(), "LC_ALL=C.UTF-8", "QT_QPA_PLATFORM=offscreen",
                   "XDG_CONFIG_HOME=" + (folder / "config").string(),
                   "XDG_RUNTIME_DIR=" + (folder / "runtime").string(),
                   "PATH=" + File("usr/bin").string() + ":/usr/bin:/bin", "sh", "-c", command}) +
        " 2>&1");
    EXPECT_EQ(result.ExitCode, 0) << result.Out;
    std::error_code error;
    EXPECT_GT(fs::file_size(folder / picture, error), 0U) << picture << " not written";
  }
  EXPECT_GE(run, 2) << "no --plot examples in:\n" << examples;

  const std::string page = Collapsed(rendered.Out);
  for (std::sregex_iterator it(page.begin(), page.end(), option), end; it != end; ++it) {
    EXPECT_EQ(used.count((*it)[1]), 1U)
        << (*it)[1] << " is named by the page but run by no example";
  }
}

// The completion is made from --help too: it offers every option the
// program lists, and nothing after an option whose value is the user's own.
TEST_F(Package, CompletionOfTheCliOffersItsOptions) {
  const TShellRun help = Cli("--help");
  ASSERT_EQ(help.ExitCode, 0);
  const std::set<std::string> listed = ListedOptions(help.Out);
  ASSERT_TRUE(listed.count("--temp") == 1 && listed.count("--batch") == 1) << help.Out;

  const std::string completion = File("usr/share/bash-completion/completions/jarheat-cli").string();
  struct TCase {
    std::vector<std::string> Words;  // the command line, the last word being typed
    std::set<std::string> Offered;   // empty: nothing offered
    bool AllOptions;                 // or every listed option
  };
  const std::vector<TCase> cases = {
      {{"jarheat-cli", ""}, {}, true},
      {{"jarheat-cli", "--json", "-"}, {}, true},
      {{"jarheat-cli", "--li"}, {"--list-jars"}, false},
      {{"jarheat-cli", "--temp", ""}, {}, false},
      {{"jarheat-cli", "--time", "6"}, {}, false},
  };
  for (const TCase& test : cases) {
    std::string words;
    for (const std::string& word : test.Words) {
      words += ShellQuoted(word);
      words += ' ';
    }
    SCOPED_TRACE(words);
    const std::string script = "source " + ShellQuoted(completion) + "; COMP_WORDS=(" + words +
                               "); COMP_CWORD=" + std::to_string(test.Words.size() - 1) +
                               "; _jarheat_cli; printf '%s\\n' \"${COMPREPLY[@]}\"";
    const TShellRun run = RunShell(ShellLine({"bash", "--norc", "--noprofile", "-c", script}));
    ASSERT_EQ(run.ExitCode, 0);
    EXPECT_EQ(NonEmptyLines(run.Out), test.AllOptions ? listed : test.Offered);
  }
}

}  // namespace
