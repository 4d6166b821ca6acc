// jarheat --plot: the program, run as a child without a display, writes the
// window's chart for the given calculation and log into a file, and that
// picture is the one the window shows for the same inputs.

#include "tests/support/ConfigHome.h"
#include "tests/window/WindowFixture.h"

#include "platform/chart/TChart.h"
#include "platform/files/Files.h"
#include "platform/widgets/SpinEdit.h"
#include "tests/files/FileTesting.h"
#include "tests/support/ChildProcess.h"
#include "window/MeasuredRun.h"

#include <QComboBox>
#include <QImage>
#include <QProcessEnvironment>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace jarheat::windowtest {
namespace {

// Thirteen samples under a header that names the columns. The jar reaches 100 at minute 30 and is
// back down to 100 at minute 85, while the autoclave stands at 121 from minute 25 to 60. The last
// test also stores this text as log.png and compares it byte for byte.
constexpr std::string_view kRunLog =
    "minute;jar;autoclave\n"
    "0;20;20\n10;50;90\n20;80;115\n25;90;121\n30;100;121\n40;104;121\n50;108;121\n"
    "55;110;121\n60;110;121\n70;106;95\n80;102;85\n85;100;80\n100;60;50\n";

// The one own jar follows the four built-in entries, which are counted from 0, so it is number 4
// here and --jar 5 is already out of range.
constexpr std::string_view kOwnJars =
    "[[jar]]\nname = \"Моя банка\"\ntime100 = 25\nheat_speed = 0.6\ncool_speed = 0.3\n";

using jarheat::test::TConfigHome;

// Each test runs the program as a child through Plot and checks its files and messages. Where a
// picture is compared, the fixture's window gets the same inputs by hand. Both sides read their
// configuration from the same folder, so they list the same jars.
class PlotTest : public WindowTest {
 protected:
  // The jar file and the configuration folder are in place before the base set-up runs, so that a
  // window started from there on finds the own jar.
  void SetUp() override {
    std::filesystem::create_directories(folder_.Path() / "config" / "jarheat");
    jarheat::test::PutFile(folder_.Path() / "config" / "jarheat" / "jars.toml", kOwnJars);
    jarheat::test::PutFile(folder_.Path() / "run.csv", kRunLog);
    config_.emplace(folder_.File("config"));
    WindowTest::SetUp();
  }
  // The reverse of SetUp: the base is torn down while the test's configuration folder is still in
  // force.
  void TearDown() override {
    WindowTest::TearDown();
    config_.reset();
  }

  // The program without a display: no DISPLAY, no platform chosen. Windows
  // always has a desktop, and a picture drawn there has the desktop's
  // colours: there the program draws on the test's own platform, so that
  // its picture and the test's window compare.
  jarheat::testing::ChildResult Plot(const QStringList& arguments) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Scale and font DPI would change the picture's size. LC_ALL and LC_NUMERIC outrank LANG, so
    // they have to go for the LANG set below to decide how numbers are written.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QT_SCALE_FACTOR",
                             "QT_FONT_DPI", "LC_ALL", "LC_NUMERIC"}) {
#if defined(_WIN32)
      // The string_view makes this compare the characters; == on two plain char pointers would
      // compare addresses.
      if (std::string_view(name) == "QT_QPA_PLATFORM") continue;
#endif
      environment.remove(QString::fromLatin1(name));
    }
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    environment.insert(QString::fromLatin1(jarheat::test::kConfigFolderVariable),
                       QString::fromStdString(folder_.File("config")));
    return jarheat::testing::RunChild(QStringLiteral(JARHEAT_PROGRAM), arguments, environment);
  }

  QString InFolder(const char* name) { return QString::fromStdString(folder_.File(name)); }

  jarheat::test::TTestFolder folder_;
  // Optional, so that SetUp can create it after the files are written and TearDown can end it
  // after the base is done.
  std::optional<TConfigHome> config_;
};

TEST_F(PlotTest, ThePictureIsTheChartTheWindowShowsForTheSameInputs) {
  // Jar, Temperature and Minutes repeat for the window what Arguments tell the program, so the two
  // must be changed together. With no arguments the program is expected to use jar 0, 120 and 60.
  struct Case {
    const char* Name;
    QStringList Arguments;  // after --plot FILE
    int Jar;
    const char* Temperature;
    int Minutes;
    bool Log;
  } cases[] = {
      {"the start-up inputs", {}, 0, "120", 60, false},
      {"inputs and a log",
       {"--temp", "121", "--time=45", "--jar", "2", "--log", ""},
       2,
       "121",
       45,
       true},
      {"an own jar by its name", {"--jar", "Моя банка", "--temp", "115"}, 4, "115", 60, false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.Name);
    for (QString& argument : c.Arguments) {
      // The table leaves the log's path empty; it is filled in here, which is why the cases are
      // not const.
      if (argument.isEmpty()) argument = InFolder("run.csv");
    }
    // Every case writes to this same name, so a later run has to replace an existing picture. The
    // exit code check keeps a failed run from being compared through the picture left by the case
    // before.
    const QString file = InFolder("chart.png");
    const auto result = Plot(QStringList{QStringLiteral("--plot"), file} + c.Arguments);
    ASSERT_TRUE(result.finished);
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.out, QByteArray());
    const QImage plotted(file);
    ASSERT_FALSE(plotted.isNull());

    // The window lives through all the cases: without this the second case's log would still be
    // drawn when the third is compared.
    Form().MeasuredRun().Remove();
    CalculateWith(c.Jar, QString::fromLatin1(c.Temperature), c.Minutes);
    if (c.Log) {
      ASSERT_TRUE(Form().MeasuredRun().Open(InFolder("run.csv")));
    }
    const QImage grabbed = Chart()->grab().toImage();
    EXPECT_EQ(plotted.size(), grabbed.size());
    // A loaded PNG and a grabbed widget may store pixels in different formats, and QImage's
    // comparison can fail on that alone.
    EXPECT_EQ(plotted.convertToFormat(QImage::Format_RGB32),
              grabbed.convertToFormat(QImage::Format_RGB32));
  }
}

#if defined(JARHEAT_WITH_SVG)
TEST_F(PlotTest, AnSvgFileHoldsTheChartAsTheWindowDrawsIt) {
  const QString file = InFolder("chart.svg");
  const auto result =
      Plot({QStringLiteral("--plot"), file, QStringLiteral("--log"), InFolder("run.csv")});
  ASSERT_TRUE(result.finished);
  ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
  // The child gets no temperature, time or jar, so the window calculates with its start-up inputs
  // untouched.
  ClickCalculate();
  ASSERT_TRUE(Form().MeasuredRun().Open(InFolder("run.csv")));
  // Compared byte for byte, so the SVG must hold nothing that varies from run to run, such as a
  // time or a file name.
  EXPECT_EQ(QByteArray::fromStdString(jarheat::test::FileBytes(folder_.Path() / "chart.svg")),
            Chart()->SvgPicture());
}
#else
// Without QtSvg (the Windows build) an SVG name is refused before anything
// is calculated or written, and the message says what to do instead.
TEST_F(PlotTest, AnSvgFileIsRefusedWhereTheBuildHasNoSvg) {
  const QString file = InFolder("chart.svg");
  const auto result = Plot({QStringLiteral("--plot"), file});
  ASSERT_TRUE(result.finished);
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_TRUE(result.err.contains("PNG only")) << result.err.toStdString();
  EXPECT_TRUE(result.err.contains(".png")) << result.err.toStdString();
  EXPECT_FALSE(std::filesystem::exists(folder_.Path() / "chart.svg"));
}
#endif

TEST_F(PlotTest, WrongOptionsAndInputsAreReportedAndWriteNothing) {
  // The second line holds the bad value, hence the expected "bad.csv:2:". The same file also
  // serves as a folder that cannot be made, in bad.csv/out.png.
  jarheat::test::PutFile(folder_.Path() / "bad.csv", "0;20\n10;x\n20;80\n");
  jarheat::test::PutFile(folder_.Path() / "bad.toml", "[[jar]]\nname = \"a\"\n");
  const QString png = InFolder("out.png");
  struct Case {
    const char* Name;
    QStringList Arguments;
    int Code;
    // A fragment that must appear in the error output, not the whole message.
    const char* Says;
  } cases[] = {
    {"not a picture's name", {"--plot", InFolder("out.txt")}, 2, "--plot: "},
    {"no file name", {"--plot"}, 2, "--plot: a file name must follow"},
    {"given twice", {"--plot", png, "--plot", png}, 2, "--plot: given more than once"},
    {"a temperature that is no number", {"--plot", png, "--temp", "12x"}, 2, "--temp: "},
    {"minutes beyond the field",
     {"--plot", png, "--time", "601"},
     2,
     "--time: 601: must be whole minutes from 0 to 600"},
    {"minutes that are no number", {"--plot", png, "--time", "-5"}, 2, "--time: -5"},
    {"no such jar number", {"--plot", png, "--jar", "5"}, 2, "--jar: 5: no such jar"},
    {"no such jar name", {"--plot", png, "--jar", "Чужая"}, 2, "--jar: Чужая: no such jar"},
    {"a log with a bad line", {"--plot", png, "--log", InFolder("bad.csv")}, 2, "bad.csv:2:"},
    {"a missing log", {"--plot", png, "--log", InFolder("none.csv")}, 2, "none.csv"},
    {"a broken jar file", {"--plot", png, "--jars", InFolder("bad.toml")}, 2, "bad.toml:"},
    // Where the picture may not go: refused before anything is drawn.
    {"a folder that cannot be made", {"--plot", InFolder("bad.csv/out.png")}, 2, "bad.csv"},
    {"a folder that is not there",
     {"--plot", InFolder("gone/out.png")},
     2,
     "gone/out.png: cannot create: there is no folder "},
    {"a folder of the name", {"--plot", InFolder("folder.png")}, 2, "folder.png: is a folder"},
#if !defined(_WIN32)  // Windows has no FIFOs in its folders
    {"a FIFO", {"--plot", InFolder("fifo.svg")}, 2, "fifo.svg: is a FIFO (named pipe)"},
#endif
    {"a read-only picture",
     {"--plot", InFolder("kept.png")},
     2,
     "kept.png: is read-only; it is not replaced"},
    {"the log itself",
     {"--plot", InFolder("log.png"), "--log", InFolder("log.png")},
     2,
     "log.png is the same file as --log "},
#if defined(JARHEAT_WITH_SVG)
    {"the own-jar file",
     {"--plot", InFolder("jars.svg"), "--jars", InFolder("jars.svg")},
     2,
     "jars.svg is the same file as --jars "},
#endif
  };
  // The table above only holds paths; what they point to is created from here on, before the first
  // run.
  std::filesystem::create_directory(folder_.Path() / "folder.png");
#if !defined(_WIN32)
  // Nobody reads from this FIFO, so a program that simply opened it for writing would block
  // instead of finishing.
  ASSERT_EQ(::mkfifo((folder_.Path() / "fifo.svg").c_str(), 0600), 0);
#endif
  jarheat::test::PutFile(folder_.Path() / "kept.png", "old");
  std::filesystem::permissions(folder_.Path() / "kept.png", std::filesystem::perms::owner_read);
  // The log and the jar file have valid content, so a refusal must come from the picture sharing
  // their name, not from a reading error.
  jarheat::test::PutFile(folder_.Path() / "log.png", kRunLog);
  jarheat::test::PutFile(folder_.Path() / "jars.svg", kOwnJars);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto result = Plot(c.Arguments);
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, c.Code);
    EXPECT_TRUE(result.err.contains(QString::fromUtf8(c.Says).toUtf8()))
        << result.err.toStdString();
    // Checked after each case, so the trace names the one that left a picture or made the missing
    // folder.
    EXPECT_FALSE(std::filesystem::exists(folder_.Path() / "out.png"));
    EXPECT_FALSE(std::filesystem::exists(folder_.Path() / "gone"));
  }
#if !defined(_WIN32)
  // Still a FIFO, so no regular file was put in its place.
  EXPECT_TRUE(std::filesystem::is_fifo(folder_.Path() / "fifo.svg"));
#endif
  // The refused targets keep their old bytes: a refusal that came after the file was emptied would
  // show here.
  EXPECT_EQ(jarheat::test::FileBytes(folder_.Path() / "kept.png"), "old");
  EXPECT_EQ(jarheat::test::FileBytes(folder_.Path() / "log.png"), kRunLog);
  EXPECT_EQ(jarheat::test::FileBytes(folder_.Path() / "jars.svg"), kOwnJars);
}

}  // namespace
}  // namespace jarheat::windowtest
