// jarheat's command line: the reader's table of accepted and refused
// arguments, and the program itself answering --help, --version and wrong
// arguments before anything is shown.

#include "tests/files/FileTesting.h"
#include "tests/support/ChildProcess.h"
#include "window/StartOptions.h"

#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace jarheat::windowtest {
namespace {

using Unit1::TPlotOptions;
using Unit1::TStartOptions;

// ParseStartOptions either returns the options or throws EStartOptionError, and each row expects
// exactly one of the two. Messages are compared in full, so a change of wording in the parser
// needs the same change here.
TEST(StartOptions, EachOptionIsReadInEitherFormAndEverythingElseIsRefusedByName) {
  struct TCase {
    QStringList Arguments;  // after the program's name
    TStartOptions Options;  // when accepted
    const char* Error;      // null: accepted
  };
  // Sets the jar file alone and leaves the rest at its defaults, so the comparison also catches an
  // option that was switched on by mistake.
  const auto jars = [](const char* file) {
    TStartOptions options;
    options.JarFile = file;
    return options;
  };
  // The picture's fields are, in order, the file, temperature, time, jar and log, and they stay
  // text: "110" is not turned into a number here. Without a second argument no jar file is
  // expected.
  const auto plot = [](TPlotOptions picture, std::optional<std::string> jarFile = {}) {
    TStartOptions options;
    options.Plot = std::move(picture);
    options.JarFile = std::move(jarFile);
    return options;
  };
  TStartOptions help;
  help.Help = true;
  TStartOptions version;
  version.Version = true;
  TStartOptions process;
  process.Process = true;
  // Help wins over other valid options, so "-h --jars a" expects no jar file, but it doesn't
  // excuse a wrong one: "--help --tmep" is refused. With several mistakes the first is named: in
  // "--plot x.png --tmep 1" that is --tmep, not the stray 1. A missing value and an empty one have
  // different messages, as "--jars" and "--jars=" show. After "--" even "--jars" is a stray word.
  const TCase cases[] = {
      // Accepted.
      {{}, {}, nullptr},
      {{"--jars", "my jars.toml"}, jars("my jars.toml"), nullptr},
      {{"--jars=/tmp/банки.toml"}, jars("/tmp/банки.toml"), nullptr},
      {{"-jars", "a"}, jars("a"), nullptr},
      // The word after --jars is its file name, whatever it looks like.
      {{"--jars", "--jars"}, jars("--jars"), nullptr},
      {{"--jars", "--plot"}, jars("--plot"), nullptr},
      {{"--jars", "--plot", "--plot", "p.png"}, plot({"p.png", {}, {}, {}, {}}, "--plot"), nullptr},
      {{"--process"}, process, nullptr},
      {{"--help"}, help, nullptr},
      {{"-h", "--jars", "a"}, help, nullptr},
      {{"--version"}, version, nullptr},
      {{"-v"}, version, nullptr},
      {{"--plot=a.svg", "--temp", "110", "--time=30", "--jar=Банка", "--log", "r.csv", "--jars",
        "j.toml"},
       plot({"a.svg", "110", "30", "Банка", "r.csv"}, "j.toml"),
       nullptr},
      // Unknown options and stray words, named as typed, in every mode.
      {{"--tmep"}, {}, "--tmep: no such option"},
      {{"--plot", "x.png", "--tmep", "1"}, {}, "--tmep: no such option"},
      {{"--process", "--tmep=1"}, {}, "--tmep: no such option"},
      {{"--jars", "a", "-frobnicate"}, {}, "-frobnicate: no such option"},
      {{"--jras", "x.toml"}, {}, "--jras: no such option"},
      {{"chart.png"}, {}, "chart.png: not an option (jarheat takes no file names)"},
      {{"--plot", "x.png", "110"}, {}, "110: not an option (jarheat takes no file names)"},
      {{"--", "--jars"}, {}, "--jars: not an option (jarheat takes no file names)"},
      {{"-"}, {}, "-: not an option (jarheat takes no file names)"},
      {{"other", "--jars", "a"}, {}, "other: not an option (jarheat takes no file names)"},
      {{"--help", "--tmep"}, {}, "--tmep: no such option"},
      {{"--process=1"}, {}, "--process: takes no value"},
      // Values.
      {{"--jars"}, {}, "--jars: a file name must follow"},
      {{"--plot", "a.png", "--log"}, {}, "--log: a file name must follow"},
      {{"--plot", "a.png", "--temp"}, {}, "--temp: a value must follow"},
      {{"--jars="}, {}, "--jars: the file name is empty"},
      {{"--jars", ""}, {}, "--jars: the file name is empty"},
      {{"--plot="}, {}, "--plot: the file name is empty"},
      {{"--plot", "a.png", "--time="}, {}, "--time: the value is empty"},
      {{"--jars", "a", "--jars=b"}, {}, "--jars: given more than once"},
      {{"--plot=a.png", "--jar=1", "-jar=2"}, {}, "--jar: given more than once"},
      {{"--process", "--process"}, {}, "--process: given more than once"},
      // The options only a picture takes.
      {{"--temp", "110"}, {}, "--temp: only with --plot FILE"},
      {{"--jars", "a", "--log", "r.csv"}, {}, "--log: only with --plot FILE"},
      {{"--plot", "a.png", "--process"},
       {},
       "--process: not with --plot, which draws the main window's chart"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Arguments.join(u' ').toStdString());
    try {
      // The list begins with the program's name, as a real command line does, and the parser must
      // not take that word for an argument.
      const TStartOptions options =
          Unit1::ParseStartOptions(QStringList{QStringLiteral("jarheat")} + c.Arguments);
      // Reached only when nothing was thrown, so a row that expects an error fails here. ASSERT
      // leaves the whole test, and the rows after it are not run.
      ASSERT_EQ(c.Error, nullptr);
      EXPECT_EQ(options.Help, c.Options.Help);
      EXPECT_EQ(options.Version, c.Options.Version);
      EXPECT_EQ(options.JarFile, c.Options.JarFile);
      EXPECT_EQ(options.Process, c.Options.Process);
      EXPECT_EQ(options.Plot, c.Options.Plot);
    } catch (const Unit1::EStartOptionError& error) {
      ASSERT_NE(c.Error, nullptr) << error.what();
      // EXPECT_STREQ compares the characters; EXPECT_EQ on two C strings would compare their
      // addresses.
      EXPECT_STREQ(error.what(), c.Error);
    }
  }
}

// The program's environment without a display and without a runtime
// folder, as from cron or ssh; `offscreen` gives it a platform on which a
// window would open (and keep the program running).
QProcessEnvironment Headless(bool offscreen, const std::filesystem::path& temp) {
  // Starts from the environment of the test run, so whatever else the program needs in order to
  // start stays in place.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name :
       {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR", "LC_ALL"}) {
    // LC_ALL has to go because it would override the LANG set below. QT_QPA_PLATFORM is removed
    // first and put back only for `offscreen`, so a value from the test run never gets through.
    environment.remove(QString::fromLatin1(name));
  }
  environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
  // Temporary files go to a folder the test owns, where it can list whatever was left behind.
  environment.insert(QStringLiteral("TMPDIR"), QString::fromStdString(temp.string()));
  if (offscreen) environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  return environment;
}

TEST(JarheatCommandLine, HelpVersionAndWrongArgumentsEndTheProgramBeforeAnyWindow) {
  jarheat::test::TTestFolder folder;
  const QString picture = QString::fromStdString(folder.File("x.png"));
  const QByteArray hint = "Run jarheat --help for the options.\n";
  // Out is only the beginning of standard output, which lets the help text grow, while Err has to
  // match completely.
  struct TCase {
    QStringList Arguments;
    bool Offscreen;
    int Code;
    QByteArray Out;  // its start
    QByteArray Err;
  };
  // Code 0 is for an answered question, 2 for wrong arguments and 1 for a missing display. The
  // rows with `true` have a platform on which a window could open, so ending there shows that the
  // arguments were refused first. The rows with `false` show that help, version and refusals need
  // no display.
  const TCase cases[] = {
    {{"--help"}, false, 0, "Usage: jarheat [--jars FILE] [--process]\n", ""},
    {{"--version"}, false, 0, "jarheat " JARHEAT_EXPECTED_VERSION "\n", ""},
    {{"--plot", picture, "--tmep", "1"}, false, 2, "", "jarheat: --tmep: no such option\n" + hint},
    {{"--frobnicate"}, true, 2, "", "jarheat: --frobnicate: no such option\n" + hint},
    {{"--process", "--frobnicate"}, true, 2, "", "jarheat: --frobnicate: no such option\n" + hint},
    {{"chart.png"},
     true,
     2,
     "",
     "jarheat: chart.png: not an option (jarheat takes no file names)\n" + hint},
    {{"--jars"}, true, 2, "", "jarheat: --jars: a file name must follow\n" + hint},
    {{"--jars", "a.toml", "--jars=b.toml"},
     true,
     2,
     "",
     "jarheat: --jars: given more than once\n" + hint},
#if !defined(_WIN32)
    // Windows always has a desktop to show the window on.
    {{},
     false,
     1,
     "",
     "jarheat: no display found (DISPLAY and WAYLAND_DISPLAY are unset); jarheat-cli "
     "calculates without one.\n"},
#endif
  };
  // Kept apart from x.png, which would land one level up, so the listing of this folder can be
  // expected to be empty.
  const std::filesystem::path temp = folder.Path() / "temp";
  std::filesystem::create_directory(temp);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Arguments.join(u' ').toStdString());
    const jarheat::testing::ChildResult result =
        jarheat::testing::RunChild(QStringLiteral(JARHEAT_PROGRAM), c.Arguments,
                                   Headless(c.Offscreen, temp), std::chrono::seconds(30));
    // A window would keep it running until the time limit.
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.status, QProcess::NormalExit);
    EXPECT_EQ(result.exitCode, c.Code);
    EXPECT_TRUE(result.out.startsWith(c.Out)) << result.out.toStdString();
    // Every output starts with an empty text, so the check above would accept anything for these
    // rows; here the output must really be empty.
    if (c.Out.isEmpty()) {
      EXPECT_EQ(result.out, QByteArray());
    }
    EXPECT_EQ(result.err, c.Err);
    // Matters for the row with --plot and --tmep: the mistake comes after a valid picture name,
    // and the picture must still not be drawn. The folder serves all rows, so a file left by one
    // would fail the later ones too.
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "x.png"));
    // The private runtime folder is gone with the program.
    EXPECT_EQ(jarheat::test::FolderListing(temp), "");
  }
}

// From cron or ssh there is no runtime folder: a picture is still drawn
// without a word on standard error, and nothing is left behind.
TEST(JarheatCommandLine, APictureWithoutARuntimeFolderIsDrawnSilently) {
  jarheat::test::TTestFolder folder;
  const std::filesystem::path temp = folder.Path() / "temp";
  std::filesystem::create_directory(temp);
  const QString picture = QString::fromStdString(folder.File("x.png"));
  // Neither a display nor a Qt platform is named, so the program has to manage the drawing without
  // either.
  QProcessEnvironment environment = Headless(false, temp);
  // Points the configuration folder into the test's own folder, so the settings of whoever runs
  // the test cannot affect the picture.
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                     QString::fromStdString(folder.File("config")));
  // Only the file name is given; temperature, time, jar and log are left out, which --plot has to
  // accept.
  const jarheat::testing::ChildResult result = jarheat::testing::RunChild(
      QStringLiteral(JARHEAT_PROGRAM), {QStringLiteral("--plot"), picture}, environment);
  jarheat::testing::ExpectCleanExit(result);
  // Any warning, even one from a library about the missing runtime folder, would end up on
  // standard error and fail this.
  EXPECT_EQ(result.err, QByteArray());
  EXPECT_TRUE(std::filesystem::exists(folder.Path() / "x.png"));
  // A runtime folder made for the run would show up here if it outlived the program.
  EXPECT_EQ(jarheat::test::FolderListing(temp), "");
}

}  // namespace
}  // namespace jarheat::windowtest
