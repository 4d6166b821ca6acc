// The manual page made from a program's --help and an include file
// (packaging/MakeManPage.cmake), on a fixture program: the help text's
// exit status becomes the EXIT STATUS section, a section the help text has
// is not said twice from the include file, a paragraph beginning with an
// option name outside the option list stays a plain paragraph, and the
// page is dated by the release, not by the build.

#include "ShellRun.h"
#include "tests/files/FileTesting.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using jarheat::test::FileBytes;
using jarheat::test::RunShell;
using jarheat::test::ShellQuoted;
using jarheat::test::TShellRun;
using jarheat::test::TTestFolder;

namespace fs = std::filesystem;

// The fixture's help text: options, a sub-heading whose first paragraph
// begins with an option name, the exit status; and optionally its own
// examples.
std::string HelpText(bool withExamples) {
  std::string help =
      "demo: compute things.\n"
      "Usage: demo [OPTIONS]\n"
      "\n"
      "Options:\n"
      "  -h,--help                   Print this help message and exit\n"
      "  --temp TEXT                 Holding temperature\n"
      "                              $ demo --temp 5\n"
      "                              $ demo --temp 6\n"
      "\n"
      "Input texts:\n"
      "  --temp is read like a field: leading spaces,\n"
      "  an optional sign and digits.\n"
      "\n"
      "Exit status: 0 done; 3 the help's own code.\n";
  if (withExamples) {
    help +=
        "\n"
        "Examples:\n"
        "  demo --temp 5   the help's own example\n";
  }
  return help;
}

const char* const IncludeText =
    "[NAME]\n"
    "demo \\- compute things\n"
    "\n"
    "[EXIT STATUS]\n"
    "Include-file exit codes.\n"
    "\n"
    "[EXAMPLES]\n"
    "Include-file example.\n"
    "\n"
    "[SEE ALSO]\n"
    ".BR other (1)\n";

class ManPage : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    ASSERT_FALSE(Folder.empty());
    std::ofstream(Folder / "help.txt") << HelpText(GetParam());
    std::ofstream(Folder / "demo.h2m") << IncludeText;
    const fs::path program = Folder / "demo";
    std::ofstream(program) << "#!/bin/sh\n"
                              "case \"$1\" in\n"
                              "  --help) cat "
                           << ShellQuoted((Folder / "help.txt").string())
                           << " ;;\n"
                              "  --version) echo 'demo 1.2.3' ;;\n"
                              "  *) exit 2 ;;\n"
                              "esac\n";
    fs::permissions(program, fs::perms::owner_all);
    // 1 March 2001, 12:00 UTC.
    const TShellRun made = RunShell(
        ShellQuoted(JARHEAT_CMAKE_COMMAND) + " -DPROGRAM=" + ShellQuoted(program.string()) +
        " -DINCLUDE=" + ShellQuoted((Folder / "demo.h2m").string()) +
        " -DOUTPUT=" + ShellQuoted((Folder / "demo.1").string()) + " -DEPOCH=983448000 -P " +
        ShellQuoted(JARHEAT_MAKE_MAN_PAGE) + " 2>&1");
    ASSERT_EQ(made.ExitCode, 0) << made.Out;
    Source = FileBytes(Folder / "demo.1");
    const TShellRun rendered =
        RunShell("env LC_ALL=C.UTF-8 MANWIDTH=4000 man --no-hyphenation --no-justification -l " +
                 ShellQuoted((Folder / "demo.1").string()) + " 2>&1");
    ASSERT_EQ(rendered.ExitCode, 0) << rendered.Out;
    Page = rendered.Out;
  }

  // The text of a section of the rendered page, up to the next heading.
  std::string Section(const std::string& heading) const {
    std::string marker = "\n";
    marker += heading;
    marker += '\n';
    const auto start = Page.find(marker);
    if (start == std::string::npos) {
      return {};
    }
    const auto from = start + marker.size();
    auto end = from;
    while ((end = Page.find('\n', end)) != std::string::npos && end + 1 < Page.size() &&
           (Page[end + 1] == ' ' || Page[end + 1] == '\n')) {
      ++end;
    }
    return Page.substr(from, end == std::string::npos ? std::string::npos : end - from);
  }

  const TTestFolder Scratch;
  const fs::path& Folder = Scratch.Path();
  std::string Source;
  std::string Page;
};

TEST_P(ManPage, TakesTheExitStatusFromTheHelpText) {
  const std::string status = Section("EXIT STATUS");
  EXPECT_NE(status.find("0 done; 3 the help's own code."), std::string::npos) << Page;
  EXPECT_EQ(Page.find("Include-file exit codes."), std::string::npos) << "said twice:\n" << Page;
  EXPECT_EQ(Page.find("Exit status:"), std::string::npos) << Page;
}

TEST_P(ManPage, TakesTheExamplesFromTheHelpTextWhenItHasThem) {
  const bool helpHasExamples = GetParam();
  EXPECT_EQ(Page.find("the help's own example") != std::string::npos, helpHasExamples) << Page;
  EXPECT_EQ(Page.find("Include-file example.") != std::string::npos, !helpHasExamples) << Page;
  // The sections the help text has no heading for come from the include file.
  EXPECT_NE(Section("SEE ALSO").find("other(1)"), std::string::npos) << Page;
  EXPECT_NE(Section("NAME").find("demo - compute things"), std::string::npos) << Page;
}

TEST_P(ManPage, KeepsAParagraphThatBeginsWithAnOptionNameAPlainParagraph) {
  // help2man would hang the paragraph from its first line (.HP) as if it
  // described an option; past the option list it is indented text.
  const auto options = Source.find("\n.SH OPTIONS\n");
  ASSERT_NE(options, std::string::npos) << Source;
  const auto subheading = Source.find("\n.SS \"Input texts:\"\n", options);
  ASSERT_NE(subheading, std::string::npos) << Source;
  EXPECT_EQ(Source.find("\n.HP\n", subheading), std::string::npos) << Source;
  EXPECT_NE(Source.find("\n.IP\n\\fB\\-\\-temp\\fR is read like a field", subheading),
            std::string::npos)
      << Source;
}

// An option's examples ("$ " lines under its text) each on a line of its
// own, not run on from the text.
TEST_P(ManPage, SetsEachExampleOfAnOptionOnALineOfItsOwn) {
  const std::string options = Section("OPTIONS");
  for (const char* example : {"$ demo --temp 5", "$ demo --temp 6"}) {
    EXPECT_NE(options.find("\n       " + std::string(7, ' ') + example + "\n"), std::string::npos)
        << example << " in:\n"
        << Page;
  }
  EXPECT_NE(options.find("Holding temperature\n"), std::string::npos) << Page;
}

TEST_P(ManPage, IsDatedByTheReleaseNotByTheBuild) {
  EXPECT_NE(Source.find("\"March 2001\""), std::string::npos) << Source.substr(0, 400);
  EXPECT_NE(Page.find("demo 1.2.3"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(HelpWithAndWithoutExamples, ManPage, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& param) {
                           return param.param ? std::string("HelpHasExamples")
                                              : std::string("HelpHasNone");
                         });

}  // namespace
