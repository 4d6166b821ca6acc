// A measured run on the window's chart: logs dropped or opened with Ctrl+O,
// the curves they add and take away, the chart's context menu and its
// entries, and a profile made from a log. Own-jar files live in a folder of
// the test's own (XDG_CONFIG_HOME).

#include "tests/support/ConfigHome.h"
#include "tests/window/WindowFixture.h"

#include "jars/OwnJars.h"
#include "logs/LogAnalysis.h"
#include "logs/LogFile.h"
#include "logs/LogReader.h"
#include "platform/chart/TChart.h"
#include "platform/files/Files.h"
#include "platform/text/DecimalSymbol.h"
#include "platform/text/NumberText.h"
#include "tests/files/FileTesting.h"
#include "window/LogPreview.h"
#include "window/MeasuredRun.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPalette>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStyle>
#if defined(JARHEAT_WITH_SVG)
#include <QSvgRenderer>
#endif
#include <QTest>
#include <QUrl>

#include <algorithm>
#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include <cmath>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace jarheat::windowtest {
namespace {

using jarheat::chart::TChart;
using jarheat::testing::DialogAnswer;

// A run in a small autoclave: the jar reaches 100 °C at minute 30, climbs
// 0.4 °C a minute to 110 °C, and cools at 0.4 °C a minute from minute 60;
// the autoclave holds 121 °C from minute 25 to 60.
constexpr std::string_view kRunLog =
    "# a measured run\n"
    "minute,jar,autoclave\n"
    "0,20,20\n10,50,90\n20,80,115\n25,90,121\n30,100,121\n35,102,121\n40,104,121\n"
    "45,106,121\n50,108,121\n55,110,121\n60,110,121\n65,108,100\n70,106,95\n"
    "75,104,90\n80,102,85\n85,100,80\n90,90,70\n100,60,50\n";

// The same jar without the autoclave's column.
constexpr std::string_view kJarOnlyLog =
    "0;20\n10;50\n20;80\n30;100\n40;104\n50;108\n55;110\n60;110\n70;106\n80;102\n85;100\n";

using jarheat::test::TConfigHome;

std::vector<std::pair<double, double>> XY(const chart::TLineSeries& series) {
  std::vector<std::pair<double, double>> xy;
  for (const chart::TChartPoint& p : series.Points()) xy.emplace_back(p.X, p.Y);
  return xy;
}

class MeasuredRunTest : public WindowTest {
 protected:
  void SetUp() override {
    config_.emplace(folder_.File("config"));
    WindowTest::SetUp();
    // No real dialog in a test: every question is answered here.
    Unit1::TMeasuredRun::TAsk ask;
    ask.LogFile = [this](QWidget*, const QString& folder) {
      logFolders_.push_back(folder);
      return logAnswer_;
    };
    ask.PictureFile = [this](QWidget*, const QString&) { return pictureAnswer_; };
    ask.ProfileName = [this](QWidget*, const QString& prompt,
                             const QString& suggested) -> std::optional<QString> {
      prompts_.push_back(prompt);
      suggested_.push_back(suggested);
      if (!nameAnswers_.empty()) {
        const std::optional<QString> answer = nameAnswers_.front();
        nameAnswers_.pop_front();
        return answer;
      }
      return nameAnswer_;
    };
    Run().SetAsk(ask);
  }
  void TearDown() override {
    WindowTest::TearDown();
    config_.reset();
  }

  Unit1::TMeasuredRun& Run() { return Form().MeasuredRun(); }

  QString Write(const char* name, std::string_view content) {
    const std::string path = folder_.File(name);
    jarheat::test::PutFile(jarheat::files::PathFromUtf8(path), content);
    return QString::fromStdString(path);
  }

  // Drops `file` onto `target` as a file manager does, then lets the
  // window read it.
  void Drop(QWidget* target, const QString& file) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(file)});
    data.setText(file);  // file managers offer the name as text too
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    EXPECT_TRUE(drop.isAccepted());
    QCoreApplication::processEvents();
  }

  QAction* Action(const char* name) {
    QAction* action = Run().Menu().findChild<QAction*>(QString::fromLatin1(name));
    EXPECT_NE(action, nullptr) << name;
    return action;
  }

  void RightClickChart(QPoint at, QPoint releaseAt) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), Chart()->mapToGlobal(QPointF(at)),
                      Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(Chart(), &press);
    if (releaseAt != at) {
      QMouseEvent move(QEvent::MouseMove, QPointF(releaseAt),
                       Chart()->mapToGlobal(QPointF(releaseAt)), Qt::NoButton, Qt::RightButton,
                       Qt::NoModifier);
      QApplication::sendEvent(Chart(), &move);
    }
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(releaseAt),
                        Chart()->mapToGlobal(QPointF(releaseAt)), Qt::RightButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(Chart(), &release);
  }

  QImage ChartPicture() { return Chart()->grab().toImage(); }

  jarheat::test::TTestFolder folder_;
  std::optional<TConfigHome> config_;
  QString logAnswer_;
  QString pictureAnswer_;
  std::optional<QString> nameAnswer_;
  std::vector<QString> logFolders_;
  std::vector<QString> prompts_;
  // Answers for the next name questions in turn, before nameAnswer_.
  std::deque<std::optional<QString>> nameAnswers_;
  std::vector<QString> suggested_;
};

TEST_F(MeasuredRunTest, ADroppedLogIsDrawnAfterTheTwoCurvesWithTheAutoclaveDashed) {
  const QString file = Write("run.csv", kRunLog);
  const QString before = Temperature()->currentText();
  // Let go over the temperature field: the window takes it, the field
  // does not paste the file's name.
  Drop(Temperature()->lineEdit(), file);
  EXPECT_EQ(Temperature()->currentText(), before);

  TChart& chart = *Chart();
  ASSERT_EQ(chart.SeriesCount(), 4u);
  EXPECT_EQ(chart.Series(2).Title(), QStringLiteral("Измерено"));
  EXPECT_EQ(chart.Series(2).LineColor(), QColor(Unit1::kMeasuredColour));
  EXPECT_EQ(chart.Series(2).LineWidth(), 2);
  EXPECT_EQ(chart.Series(2).LineStyle(), Qt::SolidLine);
  EXPECT_EQ(chart.Series(3).Title(), QStringLiteral("Автоклав"));
  EXPECT_EQ(chart.Series(3).LineColor(), QColor(Unit1::kAutoclaveColour));
  EXPECT_EQ(chart.Series(3).LineWidth(), 1);
  EXPECT_EQ(chart.Series(3).LineStyle(), Qt::DashLine);
  ASSERT_EQ(chart.Series(2).Points().size(), 18u);
  EXPECT_EQ(XY(chart.Series(2))[4], (std::pair<double, double>{30, 100}));
  EXPECT_EQ(XY(chart.Series(3))[4], (std::pair<double, double>{30, 121}));
  // The measured colour stands apart from the curves and the bands.
  for (const QRgb other :
       {qRgb(255, 0, 0), qRgb(0, 0, 255), Unit1::kRedBand, Unit1::kOrangeBand, Unit1::kGreenBand}) {
    const QColor a(Unit1::kMeasuredColour);
    const QColor b(other);
    EXPECT_GT(std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                  std::abs(a.blue() - b.blue()),
              150);
  }

  // On the picture: the legend's third entry in the measured colour, and
  // the curve itself.
  const QImage picture = ChartPicture();
  const chart::TChartLayout l = chart.CurrentLayout();
  ASSERT_EQ(l.LegendEntries.size(), 4u);
  EXPECT_EQ(l.LegendEntries[2].Entry.Top, l.LegendEntries[0].Entry.Top);  // one row
  EXPECT_EQ(
      picture.pixel(l.LegendEntries[2].SampleLeft + 10, l.LegendEntries[2].SampleY) | 0xff000000u,
      Unit1::kMeasuredColour);
  EXPECT_EQ(picture.pixel(static_cast<int>(l.X.Pixel(45)), static_cast<int>(l.Y.Pixel(106))) |
                0xff000000u,
            Unit1::kMeasuredColour);

  // The window's data keeps the curve the calculation drew.
  const std::string csv = Run().DataCsv();
  EXPECT_EQ(csv.substr(0, csv.find('\n')), "Кривая,\"Время, мин\",\"Температура, °C\"");
  EXPECT_NE(csv.find("\nИзмерено,55,110\n"), std::string::npos);
  EXPECT_NE(csv.find("\nАвтоклав,55,121\n"), std::string::npos);
}

TEST_F(MeasuredRunTest, TheChartsTooltipGivesTheLogsFValueMinutesAbove100AndPeak) {
  EXPECT_EQ(Chart()->toolTip(), QString());
  const QString file = Write("run.csv", kRunLog);
  ASSERT_TRUE(Run().Open(file));
  const QString tip = Chart()->toolTip();
  const QStringList lines = tip.split(u'\n');
  ASSERT_EQ(lines.size(), 4) << tip.toStdString();
  EXPECT_EQ(lines[0], QStringLiteral("Измерено (run.csv)"));
  const double f = Unit1::LoadLogFile(file).Report.FValue;
  ASSERT_GT(f, 1.0);
  EXPECT_EQ(lines[1], QStringLiteral("F0 (121.1 °C, z 10 °C): ") +
                          QString::fromStdString(text::FormatFixed(f, 2, ".")) +
                          QStringLiteral(" мин."));
  // At or above 100 °C from minute 30 to minute 85.
  EXPECT_EQ(lines[2], QStringLiteral("выше 100 °C: 55.0 мин."));
  EXPECT_EQ(lines[3], QStringLiteral("пик: 110 °C на 55.0 мин."));

  // The user's decimal symbol.
  UseDecimalSymbol(",");
  ASSERT_TRUE(Run().Open(file));
  EXPECT_TRUE(Chart()->toolTip().contains(QStringLiteral("F0 (121,1 °C, z 10 °C): ")));
  EXPECT_TRUE(Chart()->toolTip().contains(QStringLiteral("выше 100 °C: 55,0 мин.")));
}

TEST_F(MeasuredRunTest, TheLogStaysWhenCalculatingAgainAndTheRangesTakeInBoth) {
  ASSERT_TRUE(Run().Open(Write("run.csv", kRunLog)));
  const auto measured = XY(Chart()->Series(2));
  CalculateWith(0, QStringLiteral("126"), 300);
  ASSERT_EQ(Chart()->SeriesCount(), 4u);
  EXPECT_EQ(XY(Chart()->Series(2)), measured);
  // The model runs past the log in time, the log starts lower.
  const chart::TExtent extent = Chart()->PlottedExtent();
  EXPECT_EQ(extent.X.Min, 0);
  EXPECT_GT(extent.X.Max, 300);
  EXPECT_EQ(extent.Y.Min, 20);
  EXPECT_EQ(extent.Y.Max, 126);
  // The calculation's own results are those of a window without a log.
  const TExpected expected = Expect(0, 126, 300);
  EXPECT_EQ(Result(11)->text(), expected.Label11);
  EXPECT_EQ(Result(13)->text(), expected.Label13);
}

TEST_F(MeasuredRunTest, RemovingTheLogGivesBackExactlyTheChartWithoutIt) {
  ClickCalculate();
  const QImage without = ChartPicture();
  const QString tip = Chart()->toolTip();
  for (const std::string_view log : {kRunLog, kJarOnlyLog}) {
    SCOPED_TRACE(std::string(log.substr(0, 10)));
    ASSERT_TRUE(Run().Open(Write("log.csv", log)));
    ASSERT_NE(ChartPicture(), without);
    Action("RemoveLogAction")->trigger();
    EXPECT_EQ(Chart()->SeriesCount(), 2u);
    EXPECT_EQ(Chart()->LegendColumnCount(), 2);
    EXPECT_EQ(Chart()->toolTip(), tip);
    EXPECT_FALSE(Run().Shown().has_value());
    EXPECT_EQ(ChartPicture(), without);
  }
  // A log without the autoclave's column adds only the measured curve.
  ASSERT_TRUE(Run().Open(Write("log.csv", kJarOnlyLog)));
  EXPECT_EQ(Chart()->SeriesCount(), 3u);
}

TEST_F(MeasuredRunTest, ALogThatCannotBeReadIsReportedAndChangesNothing) {
  ClickCalculate();
  ASSERT_TRUE(Run().Open(Write("good.csv", kRunLog)));
  const QImage before = ChartPicture();
  const auto shown = XY(Chart()->Series(2));
  struct Case {
    const char* Name;
    const char* File;
    std::optional<std::string_view> Content;  // none: no such file
    const char* Says;
  } cases[] = {
      {"a word for a temperature", "bad.csv", "0,20\n10,50\n20,5x0\n30,100\n",
       "bad.csv, строка 3: "},
      {"too few samples", "short.csv", "0,20\n10,50\n", "short.csv"},
      {"time going back", "back.csv", "0,20\n10,50\n5,60\n", "back.csv, строка 3: "},
      {"an empty file", "empty.csv", "", "empty.csv"},
      {"no such file", "missing.csv", std::nullopt, "missing.csv"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const QString file =
        c.Content ? Write(c.File, *c.Content) : QString::fromStdString(folder_.File(c.File));
    Dialogs().Expect(DialogAnswer::Key(Qt::Key_Return));
    const std::size_t seen = Dialogs().Seen().size();
    Drop(&Form(), file);
    ASSERT_EQ(Dialogs().Seen().size(), seen + 1);
    const auto& dialog = Dialogs().Seen().back();
    EXPECT_EQ(dialog.icon, QMessageBox::Warning);
    EXPECT_TRUE(QString(dialog.text).remove(QChar(0x200B)).contains(QString::fromUtf8(c.Says)))
        << dialog.text.toStdString();
    EXPECT_EQ(dialog.textFormat, Qt::PlainText);
    ASSERT_EQ(Chart()->SeriesCount(), 4u);
    EXPECT_EQ(XY(Chart()->Series(2)), shown);
    EXPECT_EQ(ChartPicture(), before);
  }
}

TEST_F(MeasuredRunTest, CtrlOAsksForAFileStartingInTheLastFolder) {
  const QString file = Write("run.csv", kRunLog);
  logAnswer_ = QString();  // cancelled: nothing happens
  QTest::keyClick(&Form(), Qt::Key_O, Qt::ControlModifier);
  ASSERT_EQ(logFolders_.size(), 1u);
  EXPECT_EQ(logFolders_[0], QString());
  EXPECT_EQ(Chart()->SeriesCount(), 2u);

  logAnswer_ = file;
  Focus(Temperature());  // from inside a field too
  QTest::keyClick(Temperature()->lineEdit(), Qt::Key_O, Qt::ControlModifier);
  ASSERT_EQ(logFolders_.size(), 2u);
  EXPECT_EQ(Chart()->SeriesCount(), 4u);
  EXPECT_EQ(Temperature()->currentText(), QStringLiteral("120"));

  // The menu entry asks too, in the folder of the log.
  Action("OpenLogAction")->trigger();
  ASSERT_EQ(logFolders_.size(), 3u);
  // In Qt's form, which writes "/" on Windows too.
  const QString folder =
      QDir::fromNativeSeparators(QString::fromStdString(folder_.Path().string()));
  EXPECT_EQ(logFolders_[2], folder);

  // A later run starts there too; the folder is kept in the user's
  // configuration folder, not elsewhere.
  Unit1::TForm1 later;
  EXPECT_EQ(later.MeasuredRun().LastFolder(), folder);
  EXPECT_TRUE(std::filesystem::exists(folder_.Path() / "config" / "jarheat" / "jarheat.ini"));
}

TEST_F(MeasuredRunTest, AStillRightClickOpensTheMenuWithItsEntries) {
  const QPoint at = Chart()->rect().center();
  RightClickChart(at, at + QPoint(40, 0));  // a drag pans and opens nothing
  EXPECT_FALSE(Run().Menu().isVisible());
  EXPECT_FALSE(Chart()->FollowsData());

  RightClickChart(at, at);
  ASSERT_TRUE(Run().Menu().isVisible());
  QStringList texts;
  std::vector<bool> enabled;
  for (QAction* action : Run().Menu().actions()) {
    if (action->isSeparator()) continue;
    texts << action->text();
    enabled.push_back(action->isEnabled());
  }
  EXPECT_EQ(texts,
            (QStringList{QStringLiteral("Сохранить график…"), QStringLiteral("Копировать данные"),
                         QStringLiteral("Вернуть вид"), QStringLiteral("Открыть измерения…"),
                         QStringLiteral("Сохранить как профиль банки…"),
                         QStringLiteral("Убрать измерения"), QStringLiteral("Процесс и F0…")}));
  // Panned, no log.
  EXPECT_EQ(enabled, (std::vector<bool>{true, true, true, true, false, false, true}));
  Run().Menu().hide();

  // "Вернуть вид" undoes the panning.
  Action("ResetViewAction")->trigger();
  EXPECT_TRUE(Chart()->FollowsData());
  ASSERT_TRUE(Run().Open(Write("run.csv", kRunLog)));
  RightClickChart(at, at);
  ASSERT_TRUE(Run().Menu().isVisible());
  EXPECT_FALSE(Action("ResetViewAction")->isEnabled());
  EXPECT_TRUE(Action("SaveProfileAction")->isEnabled());
  EXPECT_TRUE(Action("RemoveLogAction")->isEnabled());
  Run().Menu().hide();
  // A click may give the chart the focus, for its menu's keys; Tab never
  // does.
  EXPECT_EQ(Chart()->focusPolicy(), Qt::ClickFocus);
}

TEST_F(MeasuredRunTest, CopyDataPutsTheCurvesOnTheClipboard) {
  ClickCalculate();
  ASSERT_TRUE(Run().Open(Write("run.csv", kRunLog)));
  QGuiApplication::clipboard()->clear();
  Action("CopyDataAction")->trigger();
  const QStringList lines = QGuiApplication::clipboard()->text().split(u'\n');
  // The header, the two calculated curves, 18 samples of each measured
  // curve, and the end of the last line.
  const std::size_t points =
      Chart()->Series(0).Points().size() + Chart()->Series(1).Points().size();
  ASSERT_EQ(static_cast<std::size_t>(lines.size()), 1 + points + 2 * 18 + 1);
  EXPECT_EQ(lines[0], QStringLiteral("Кривая,\"Время, мин\",\"Температура, °C\""));
  EXPECT_EQ(lines[1], QStringLiteral("Нагрев,23,100"));
  EXPECT_EQ(lines.back(), QString());
}

TEST_F(MeasuredRunTest, SaveChartWritesThePictureAsPngOrSvg) {
  ClickCalculate();
  ASSERT_TRUE(Run().Open(Write("run.csv", kRunLog)));
  // The picture dialog offers folders that exist.
  std::filesystem::create_directory(folder_.Path() / "out");
  pictureAnswer_ = QString::fromStdString(folder_.File("out/chart.png"));
  Action("SavePictureAction")->trigger();
  QImage saved(pictureAnswer_);
  ASSERT_FALSE(saved.isNull());
  EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32),
            ChartPicture().convertToFormat(QImage::Format_RGB32));

  pictureAnswer_ = QString::fromStdString(folder_.File("chart.svg"));
#if defined(JARHEAT_WITH_SVG)
  Action("SavePictureAction")->trigger();
  QSvgRenderer svg(pictureAnswer_);
  ASSERT_TRUE(svg.isValid());
  EXPECT_EQ(svg.viewBox().size(), ChartPicture().size());
  EXPECT_EQ(Run().LastFolder(), QString::fromStdString(folder_.Path().string()));
  const std::size_t before = 0;
#else
  // Without QtSvg (the Windows build) an SVG name is refused, saying why,
  // and nothing is written.
  Dialogs().Expect(DialogAnswer::Key(Qt::Key_Return));
  Action("SavePictureAction")->trigger();
  ASSERT_EQ(Dialogs().Seen().size(), 1u);
  EXPECT_TRUE(Dialogs().Seen()[0].text.contains(QStringLiteral("PNG")))
      << Dialogs().Seen()[0].text.toStdString();
  EXPECT_TRUE(Dialogs().Seen()[0].text.contains(pictureAnswer_));
  EXPECT_FALSE(std::filesystem::exists(folder_.Path() / "chart.svg"));
  const std::size_t before = 1;
#endif

  // A place that cannot take a file: a warning, nothing written.
  jarheat::test::PutFile(folder_.Path() / "plain", "x");
  pictureAnswer_ = QString::fromStdString(folder_.File("plain/chart.png"));
  Dialogs().Expect(DialogAnswer::Key(Qt::Key_Return));
  Action("SavePictureAction")->trigger();
  ASSERT_EQ(Dialogs().Seen().size(), before + 1);
  EXPECT_TRUE(Dialogs().Seen()[before].text.contains(QStringLiteral("plain")));
  EXPECT_EQ(jarheat::test::FileBytes(folder_.Path() / "plain"), "x");

  // A folder that is not there (typed into the dialog): a warning naming
  // the file, and no folder made for it.
  pictureAnswer_ = QString::fromStdString(folder_.File("gone/chart.png"));
  Dialogs().Expect(DialogAnswer::Key(Qt::Key_Return));
  Action("SavePictureAction")->trigger();
  ASSERT_EQ(Dialogs().Seen().size(), before + 2);
  EXPECT_TRUE(Dialogs().Seen()[before + 1].text.contains(pictureAnswer_))
      << Dialogs().Seen()[before + 1].text.toStdString();
  EXPECT_FALSE(std::filesystem::exists(folder_.Path() / "gone"));

  // A FIFO, or the log on the chart itself: a warning, nothing changed.
  // (Windows has no FIFOs in its folders.)
#if defined(_WIN32)
  const std::vector<const char*> names{"run.svg"};
#else
  ASSERT_EQ(::mkfifo((folder_.Path() / "fifo.png").c_str(), 0600), 0);
  const std::vector<const char*> names{"fifo.png", "run.svg"};
#endif
  const std::string logCopy = jarheat::test::FileBytes(folder_.Path() / "run.csv");
  std::filesystem::rename(folder_.Path() / "run.csv", folder_.Path() / "run.svg");
  ASSERT_TRUE(Run().Open(QString::fromStdString(folder_.File("run.svg"))));
  for (const char* name : names) {
    pictureAnswer_ = QString::fromStdString(folder_.File(name));
    Dialogs().Expect(DialogAnswer::Key(Qt::Key_Return));
    Action("SavePictureAction")->trigger();
    ASSERT_FALSE(Dialogs().Seen().empty());
    EXPECT_TRUE(Dialogs().Seen().back().text.contains(pictureAnswer_))
        << Dialogs().Seen().back().text.toStdString();
  }
  EXPECT_EQ(Dialogs().Seen().size(), before + 2 + names.size());
#if !defined(_WIN32)
  EXPECT_TRUE(std::filesystem::is_fifo(folder_.Path() / "fifo.png"));
#endif
  EXPECT_EQ(jarheat::test::FileBytes(folder_.Path() / "run.svg"), logCopy);
}

TEST_F(MeasuredRunTest, AProfileFittedToTheLogIsAddedToTheOwnJarsAndSelected) {
  ASSERT_TRUE(Run().Open(Write("мой замер.csv", kRunLog)));
  const std::filesystem::path jarFile = folder_.Path() / "config" / "jarheat" / "jars.toml";

  // Cancelled: nothing written.
  nameAnswer_ = std::nullopt;
  Action("SaveProfileAction")->trigger();
  ASSERT_EQ(suggested_.size(), 1u);
  EXPECT_EQ(suggested_[0], QStringLiteral("мой замер"));
  EXPECT_FALSE(std::filesystem::exists(jarFile));

  nameAnswer_ = QStringLiteral("Банка из замера");
  Action("SaveProfileAction")->trigger();
  ASSERT_TRUE(std::filesystem::exists(jarFile));
  const jarheat::jars::TJarList own = jarheat::jars::ReadJarFile(jarFile.string());
  ASSERT_EQ(own.Jars.size(), 1u);
  EXPECT_EQ(std::get<ACalc::TModel>(own.Jars[0].Profile).Name, "Банка из замера");
  EXPECT_EQ(std::get<ACalc::TModel>(own.Jars[0].Profile).Time100, 30);
  EXPECT_NEAR(std::get<ACalc::TModel>(own.Jars[0].Profile).HeatSpeed, 0.4, 1e-9);
  EXPECT_NEAR(std::get<ACalc::TModel>(own.Jars[0].Profile).CoolSpeed, 0.4, 1e-9);
  EXPECT_EQ(Jars()->count(), 5);
  EXPECT_EQ(Jars()->currentIndex(), 4);
  EXPECT_EQ(Jars()->currentText(), QStringLiteral("Банка из замера"));
  ASSERT_EQ(Form().Models.size(), 5u);
  EXPECT_EQ(Form().Models[4].Time100, 30);

  // Before the name, what was fitted and how well.
  const QString& prompt = prompts_.back();
  EXPECT_TRUE(prompt.startsWith(
      QStringLiteral("Профиль по журналу: до 100 °C за 30 мин, нагрев 0.400 °C/мин, охлаждение "
                     "0.400 °C/мин.\nТочность подбора: отклонение от журнала на нагреве ")))
      << prompt.toStdString();
  EXPECT_TRUE(prompt.endsWith(QStringLiteral("\n\nНазвание банки для своего списка:")));

  // A name that is taken, then a built-in one: each refusal says why in
  // Russian and the name is asked for again with the refused one in the
  // field; cancelled at last, nothing is written.
  const std::string bytes = jarheat::test::FileBytes(jarFile);
  prompts_.clear();
  suggested_.clear();
  nameAnswers_ = {QStringLiteral("Банка из замера"),
                  QString::fromStdString(ACalc::Catalogue[1].Name), std::nullopt};
  Dialogs().Expect(DialogAnswer::Key(Qt::Key_Return));
  Dialogs().Expect(DialogAnswer::Key(Qt::Key_Return));
  Action("SaveProfileAction")->trigger();
  ASSERT_EQ(Dialogs().Seen().size(), 2u);
  EXPECT_TRUE(Dialogs().Seen()[0].text.startsWith(QStringLiteral(
      "Это название не подходит:\n\nname: \"Банка из замера\" — уже имя банки в строке 1")))
      << Dialogs().Seen()[0].text.toStdString();
  EXPECT_TRUE(Dialogs().Seen()[1].text.contains(QStringLiteral("— это имя встроенной банки 1")))
      << Dialogs().Seen()[1].text.toStdString();
  EXPECT_EQ(suggested_,
            (std::vector<QString>{QStringLiteral("мой замер"), QStringLiteral("Банка из замера"),
                                  QString::fromStdString(ACalc::Catalogue[1].Name)}));
  EXPECT_EQ(jarheat::test::FileBytes(jarFile), bytes);
  EXPECT_EQ(Jars()->currentIndex(), 4);

  // A free name after a refused one is saved.
  nameAnswers_ = {QStringLiteral("Банка из замера"), QStringLiteral("Вторая из замера")};
  Dialogs().Expect(DialogAnswer::Key(Qt::Key_Return));
  Action("SaveProfileAction")->trigger();
  EXPECT_EQ(Jars()->currentText(), QStringLiteral("Вторая из замера"));
}

// The window's save and other programs' appends to the same file at the
// same time: every jar lands, and the window selects the one it saved.
TEST_F(MeasuredRunTest, SavingAProfileWhileOtherProcessesAppendLosesNoJar) {
  ASSERT_TRUE(Run().Open(Write("run.csv", kRunLog)));
  const std::filesystem::path jarFile = folder_.Path() / "config" / "jarheat" / "jars.toml";
  const std::string file = jarheat::files::PathToUtf8(jarFile);
  constexpr int kRounds = 8;
  constexpr int kProcessesPerRound = 5;
  std::vector<std::unique_ptr<QProcess>> writers;
  std::vector<std::string> names;
  for (int round = 0; round < kRounds; ++round) {
    for (int p = 0; p < kProcessesPerRound; ++p) {
      const std::string name = "process " + std::to_string(round) + "." + std::to_string(p);
      names.push_back(name);
      auto writer = std::make_unique<QProcess>();
      writer->start(QStringLiteral(JARHEAT_APPEND_PROBE),
                    {QString::fromStdString(file), QString::fromStdString(name),
                     QString::fromStdString(folder_.File("report-" + name))});
      writers.push_back(std::move(writer));
    }
    const QString name = QStringLiteral("окно %1").arg(round);
    names.push_back(name.toStdString());
    nameAnswer_ = name;
    Action("SaveProfileAction")->trigger();
    EXPECT_EQ(Jars()->currentText(), name);
  }
  for (const std::unique_ptr<QProcess>& writer : writers) {
    ASSERT_TRUE(writer->waitForFinished(60000));
    EXPECT_EQ(writer->exitCode(), 0) << writer->readAllStandardError().toStdString();
  }
  EXPECT_TRUE(Dialogs().Seen().empty());
  const jarheat::jars::TJarList own = jarheat::jars::ReadJarFile(file);
  std::vector<std::string> saved;
  for (const jarheat::jars::TOwnJar& jar : own.Jars) saved.push_back(jar.Name());
  std::sort(saved.begin(), saved.end());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(saved, names);
}

// A log whose times are seconds, every 30 of them, under a header that does
// not say so: the jar at 121.1 °C for the middle 15 minutes.
std::string SecondsLog() {
  std::string log = "t;jar\n";
  for (int i = 0; i <= 60; ++i) {
    const double jar = i < 20 ? 100.0 + i : i <= 50 ? 121.1 : 121.1 - (i - 50);
    log += std::to_string(i * 30) + ";" + text::FormatShortest(jar, ",") + "\n";
  }
  return log;
}

// The preview guesses seconds from the spacing, shows the first lines and
// the roles, and what it reads changes with every choice.
TEST_F(MeasuredRunTest, ThePreviewOfALogInSecondsReadsSeconds) {
  Unit1::TLogPreviewDialog dialog(&Form(), QStringLiteral("run.csv"), SecondsLog());
  auto* unit = dialog.findChild<QComboBox*>(QStringLiteral("LogPreviewTimeUnit"));
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(unit->currentText(), QStringLiteral("секунды"));
  ASSERT_TRUE(dialog.Preview());
  EXPECT_EQ(dialog.Preview()->Samples.back().Minute, 30.0);
  EXPECT_TRUE(dialog.findChild<QPlainTextEdit*>(QStringLiteral("LogPreviewLines"))
                  ->toPlainText()
                  .startsWith(QStringLiteral("t;jar\n0;100\n30;101\n")));
  auto* role2 = dialog.findChild<QComboBox*>(QStringLiteral("LogPreviewRole2"));
  ASSERT_NE(role2, nullptr);
  EXPECT_EQ(role2->currentText(), QStringLiteral("датчик банки"));
  // Back to minutes: the same numbers are 1800 minutes in steps of 30.
  unit->setCurrentIndex(unit->findText(QStringLiteral("минуты")));
  ASSERT_TRUE(dialog.Preview());
  EXPECT_EQ(dialog.Preview()->Samples.back().Minute, 1800.0);
  EXPECT_EQ(dialog.Options().TimeUnit, jarheat::logs::TTimeUnit::Minutes);
  // °F by hand.
  auto* temps = dialog.findChild<QComboBox*>(QStringLiteral("LogPreviewUnit"));
  temps->setCurrentIndex(temps->findText(QStringLiteral("°F")));
  EXPECT_EQ(dialog.Options().Unit, jarheat::logs::TTempUnit::Fahrenheit);
  ASSERT_TRUE(dialog.Preview());
  EXPECT_NEAR(dialog.Preview()->Samples.front().Jar, (100.0 - 32.0) * 5.0 / 9.0, 1e-12);
  // A role taken away: no probe left, nothing to draw, and the reason shown.
  role2->setCurrentIndex(role2->findText(QStringLiteral("не используется")));
  EXPECT_FALSE(dialog.Preview());
  EXPECT_FALSE(dialog.findChild<QLabel*>(QStringLiteral("LogPreviewStatus"))->text().isEmpty());
}

// For a log of the autoclave alone the dialog offers the autoclave's role
// only, and reads the autoclave's column as the samples' temperature.
TEST_F(MeasuredRunTest, ThePreviewOfAnAutoclaveLogAlone) {
  Unit1::TLogPreviewDialog dialog(&Form(), QStringLiteral("retort.csv"),
                                  "minute;chamber\n0;20\n1;60\n2;100\n3;121\n", {},
                                  {jarheat::logs::TColumnRole::Autoclave});
  ASSERT_TRUE(dialog.Preview()) << dialog.Problem().toStdString();
  EXPECT_EQ(dialog.Preview()->Samples[3].Autoclave, 121.0);
  auto* role = dialog.findChild<QComboBox*>(QStringLiteral("LogPreviewRole2"));
  ASSERT_NE(role, nullptr);
  EXPECT_EQ(role->currentText(), QStringLiteral("автоклав"));
  EXPECT_EQ(role->findText(QStringLiteral("датчик банки")), -1);
  EXPECT_TRUE(dialog.Options().AutoclaveOnly);
}

// Opened with Ctrl+O, the log goes through the preview: OK draws it in
// seconds, and its F0 is the one the command line gives with --time-unit s.
TEST_F(MeasuredRunTest, OpeningALogShowsThePreviewAndOkDrawsItInSeconds) {
  const std::string log = SecondsLog();
  logAnswer_ = Write("seconds.csv", log);
  Unit1::TMeasuredRun::TAsk ask;
  ask.LogFile = [this](QWidget*, const QString&) { return logAnswer_; };
  ask.LogOptions = [](QWidget* parent, const QString& path) {
    return Unit1::AskLogOptions(parent, path);
  };
  Run().SetAsk(ask);
  Dialogs().Expect(DialogAnswer::Key(Qt::Key_Return));
  QTest::keyClick(&Form(), Qt::Key_O, Qt::ControlModifier);
  ASSERT_EQ(Dialogs().Seen().size(), 1u);
  EXPECT_EQ(Dialogs().Seen()[0].className, QStringLiteral("Unit1::TLogPreviewDialog"));
  ASSERT_TRUE(Run().Shown());
  jarheat::logs::TReadOptions seconds;
  seconds.TimeUnit = jarheat::logs::TTimeUnit::Seconds;
  const double f0 = jarheat::logs::AnalyseLog(jarheat::logs::ReadLog(log, "-", seconds), {}).FValue;
  EXPECT_EQ(Run().Shown()->Report.FValue, f0);
  // Read as minutes it would be sixty times as much.
  EXPECT_LT(f0, 25.0);
  // The measured figures are in the chart's description and in the report.
  const QString summary = Unit1::LogSummary(*Run().Shown(), jarheat::text::CurrentDecimalSymbol());
  EXPECT_TRUE(Chart()->accessibleDescription().contains(summary)) << qPrintable(summary);
  EXPECT_TRUE(Form().ReportText().contains(summary));
  // Several probes: the curve and the tooltip are the deciding probe's, the
  // description names every probe.
  ASSERT_TRUE(Run().Open(
      Write("probes.csv", "t;warm;cold\n0;20;20\n1;40;30\n2;60;40\n3;80;50\n4;90;60\n")));
  EXPECT_TRUE(Chart()->toolTip().startsWith(
      QStringLiteral("Измерено (probes.csv, датчик «cold» (наименьшее F))\n")))
      << Chart()->toolTip().toStdString();
  EXPECT_TRUE(Chart()->accessibleDescription().contains(QStringLiteral("датчик «warm»")));
  EXPECT_TRUE(Chart()->accessibleDescription().contains(
      QStringLiteral("датчик «cold» (решает: наименьшее F)")));
  // Cancelled, nothing changes.
  Dialogs().Expect(DialogAnswer::Key(Qt::Key_Escape));
  const QString shown = Run().Shown()->Path;
  Run().OpenAsking(Write("other.csv", kJarOnlyLog));
  EXPECT_EQ(Run().Shown()->Path, shown);
}

// What a canner reads of a log the window cannot use: Russian, naming the
// file and line, and no option of the command line, whose words the
// reader's own messages are in. The text is checked as the preview dialog
// shows it and as the window's warning does.
void ExpectRussianAboutTheLog(const QString& shown, const QString& file) {
  SCOPED_TRACE(shown.toStdString());
  // The file's name is the user's own choice, whatever words it holds.
  QString rest = shown;
  rest.remove(file);
  rest.remove(QFileInfo(file).fileName());
  EXPECT_FALSE(rest.contains(QStringLiteral("--")));
  for (const char* option : {"skip", "allow", "gaps", "columns", "probes", "autoclave", "start",
                             "unit", "time-unit", "give"}) {
    EXPECT_FALSE(rest.contains(QString::fromUtf8(option), Qt::CaseInsensitive)) << option;
  }
  // Latin letters only in the file's name and the units.
  rest.remove(QStringLiteral("°C"));
  rest.remove(QStringLiteral("°F"));
  // And in the file's own text, quoted as it stands.
  rest.remove(QRegularExpression(QStringLiteral("«[^»]*»")));
  EXPECT_FALSE(rest.contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) << rest.toStdString();
}

TEST_F(MeasuredRunTest, ALogTheWindowCannotUseIsExplainedInRussianWithoutOptions) {
  struct TCase {
    const char* What;
    const char* Content;  // nullptr: no such file; "fifo": a FIFO
    std::size_t Line;     // the line the message names, 0 none
    const char* Says;     // a piece of what the message says
  };
  const TCase cases[] = {
    {"a bad number", "0;20\n10;9x\n20;80\n30;100\n", 2, "«9x» — не число"},
    {"a temperature out of range", "0;20\n10;500\n20;80\n30;100\n", 2, "вне пределов"},
    {"a gap", "0;20\n1;21\n2;22\n100;50\n101;51\n", 4, "разрыв в 98 мин после строки 3"},
    {"a spike", "0;20\n1;21\n2;60\n3;22\n4;23\n", 3, "выброс"},
    {"the clock going back", "08:00;20\n08:01;21\n07:00;22\n07:01;23\n", 3, "часы пошли назад"},
    {"a time that does not grow", "0;20\n2;21\n1;22\n3;23\n", 3, "должно расти"},
    {"too few samples", "0;20\n1;21\n", 0, "только 2 образца"},
    {"a wrong column count", "0;20;30\n1;21;31\n2;22\n3;23;33\n", 3, "полей в этой строке 2"},
    {"an open quote", "0;20\n1;\"21\n2;22\n3;23\n", 2, "кавычка не закрыта"},
    {"mixed separators", "0;20\n1,21\n2;22\n3;23\n", 2, "один разделитель"},
    {"units that disagree", "время;банка °F;автоклав °C\n0;70;20\n1;71;21\n2;72;22\n", 1,
     "по заголовку столбец 2 в °F, а столбец 3 — в другой единице"},
    {"a file that does not exist", nullptr, 0, "нет такого файла"},
#if !defined(_WIN32)  // Windows has no FIFOs in its folders
    {"a FIFO", "fifo", 0, "именованный канал"},
#endif
  };
  QString previewStatus;
  std::optional<QString> picture;
  Unit1::TMeasuredRun::TAsk ask;
  ask.LogOptions = [&](QWidget* parent,
                       const QString& path) -> std::optional<jarheat::logs::TReadOptions> {
    // The dialog as the window makes it; its OK is what the user presses.
    Unit1::TLogPreviewDialog dialog(parent, path, jarheat::logs::ReadLogHead(path.toStdString()));
    previewStatus = dialog.findChild<QLabel*>(QStringLiteral("LogPreviewStatus"))->text();
    if (!picture) {
      // Shown for its picture only, not as the question it is.
      dialog.setWindowModality(Qt::NonModal);
      dialog.show();
      QApplication::processEvents();
      dialog.grab().save(QStringLiteral(JARHEAT_WINDOW_PICTURE_DIR "/log-preview-refused.png"));
      picture = path;
      dialog.hide();
    }
    return dialog.Options();
  };
  Run().SetAsk(ask);
  QDir().mkpath(QStringLiteral(JARHEAT_WINDOW_PICTURE_DIR));
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    const std::string name = std::string("журнал ") + c.What + ".csv";
    QString path = QString::fromStdString(folder_.File(name));
    if (c.Content != nullptr && std::string_view(c.Content) == "fifo") {
#if !defined(_WIN32)
      ASSERT_EQ(::mkfifo(folder_.File(name).c_str(), 0600), 0);
#endif
    } else if (c.Content != nullptr) {
      path = Write(name.c_str(), c.Content);
    }
    previewStatus.clear();
    const std::size_t before = Dialogs().Seen().size();
    Dialogs().Expect(DialogAnswer::Key(Qt::Key_Return));
    EXPECT_FALSE(Run().OpenAsking(path));
    ASSERT_EQ(Dialogs().Seen().size(), before + 1);
    const QString warning = Dialogs().Seen().back().text;
    EXPECT_TRUE(warning.startsWith(QStringLiteral("Измерения не загружены:")))
        << warning.toStdString();
    EXPECT_TRUE(warning.contains(QString::fromUtf8(c.Says))) << warning.toStdString();
    EXPECT_TRUE(warning.contains(path)) << warning.toStdString();
    if (c.Content != nullptr && std::string_view(c.Content) != "fifo") {
      EXPECT_TRUE(warning.contains(QStringLiteral("Ошибка в журнале ") + path))
          << warning.toStdString();
      if (c.Line != 0) {
        EXPECT_TRUE(warning.contains(path + QStringLiteral(", строка ") + QString::number(c.Line)))
            << warning.toStdString();
      }
      // The preview dialog says the same of the file's first part.
      EXPECT_TRUE(previewStatus.startsWith(QStringLiteral("Так файл не читается: ")))
          << previewStatus.toStdString();
      EXPECT_TRUE(previewStatus.contains(QString::fromUtf8(c.Says))) << previewStatus.toStdString();
      ExpectRussianAboutTheLog(previewStatus, path);
    }
    ExpectRussianAboutTheLog(warning, path);
    EXPECT_FALSE(Run().Shown().has_value());
    if (std::string_view(c.What) == "a gap") {
      // As a canner sees it.
      QMessageBox box(QMessageBox::Warning, QStringLiteral("Прогревник"), warning, QMessageBox::Ok,
                      &Form());
      box.setTextFormat(Qt::PlainText);
      // Shown for its picture only: a modal box would be taken by the guard
      // for a question nobody expected.
      box.setWindowModality(Qt::NonModal);
      box.show();
      QApplication::processEvents();
      box.grab().save(QStringLiteral(JARHEAT_WINDOW_PICTURE_DIR "/log-refused-gap.png"));
    }
  }
}

TEST_F(MeasuredRunTest, ALogThatAllowsNoFitIsReported) {
  // Never reaches 100 °C.
  ASSERT_TRUE(Run().Open(Write("cold.csv", "0,20\n10,50\n20,80\n30,95\n40,90\n")));
  nameAnswer_ = QStringLiteral("Холодная");
  Dialogs().Expect(DialogAnswer::Key(Qt::Key_Return));
  Action("SaveProfileAction")->trigger();
  ASSERT_EQ(Dialogs().Seen().size(), 1u);
  EXPECT_TRUE(Dialogs().Seen()[0].text.startsWith(QStringLiteral("Профиль по этим измерениям")));
  // Where the log is and why, without the command line's option.
  EXPECT_TRUE(Dialogs().Seen()[0].text.contains(QStringLiteral("Ошибка в журнале ")))
      << Dialogs().Seen()[0].text.toStdString();
  EXPECT_FALSE(Dialogs().Seen()[0].text.contains(QStringLiteral("--fit")));
  EXPECT_TRUE(Dialogs().Seen()[0].text.contains(
      QStringLiteral("банка ни разу не доходит до 100 °C (её наибольшая температура 95 °C в "
                     "строке 4)")))
      << Dialogs().Seen()[0].text.toStdString();
  ExpectRussianAboutTheLog(Dialogs().Seen()[0].text, Run().Shown()->Path);
  EXPECT_TRUE(prompts_.empty());  // no name asked for
  EXPECT_EQ(Jars()->count(), 4);
}

// The colour of `widget`'s pixel at `point` (logical) in `window`, a grab
// of `form`.
QRgb PixelIn(const QImage& window, const QWidget& form, const QWidget* widget, QPoint point) {
  const double ratio = form.devicePixelRatioF();
  const QPoint p = widget->mapTo(&form, point);
  return window.pixel(static_cast<int>(std::lround(p.x() * ratio)),
                      static_cast<int>(std::lround(p.y() * ratio))) |
         0xff000000u;
}

TEST_F(MeasuredRunTest, TheChartIsFilledInItsGroupBoxsColour) {
  const QImage window = Form().grab().toImage();
  const auto at = [&](const QWidget* widget, QPoint point) {
    return PixelIn(window, Form(), widget, point);
  };
  const QGroupBox* box = Control<QGroupBox>("GroupBox4");
  ASSERT_NE(box, nullptr);
  // Between the box's frame and the chart, and the chart's own corner.
  const QRgb inside = at(box, QPoint(box->width() / 2, box->height() - 4));
  EXPECT_EQ(at(Chart(), QPoint(1, 1)), inside);
  EXPECT_EQ(Chart()->FaceColor().rgb(), inside);
  EXPECT_NE(inside, Form().palette().color(QPalette::Window).rgb());
}

// A palette or style changed while the program runs (a desktop's dark
// theme) reaches the chart's face as it reaches the rest of the window.
TEST_F(MeasuredRunTest, TheChartsFaceFollowsAPaletteOrStyleChangedAtRunTime) {
  const QGroupBox* box = Control<QGroupBox>("GroupBox4");
  ASSERT_NE(box, nullptr);
  const auto expectFilledLikeTheBox = [&] {
    const QImage window = Form().grab().toImage();
    const QRgb inside = PixelIn(window, Form(), box, QPoint(box->width() / 2, box->height() - 4));
    EXPECT_EQ(PixelIn(window, Form(), Chart(), QPoint(1, 1)), inside);
    EXPECT_EQ(Chart()->FaceColor().rgb(), inside);
    return inside;
  };
  const QRgb before = Chart()->FaceColor().rgb();
  const QPalette original = QApplication::palette();
  const QString originalStyle = QApplication::style()->name();
  const auto restore = qScopeGuard([&] {
    QApplication::setStyle(originalStyle);
    QApplication::setPalette(original);
    QCoreApplication::processEvents();
  });

  // Fusion draws the box from a picture of its own; Windows leaves its
  // inside in the window's colour.
  QApplication::setStyle(QStringLiteral("Windows"));
  const QRgb styled = expectFilledLikeTheBox();
  EXPECT_NE(styled, before);

  QPalette dark = QApplication::palette();
  dark.setColor(QPalette::Window, QColor(40, 44, 52));
  dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
  QApplication::setPalette(dark);
  QCoreApplication::processEvents();  // the widgets hear of it from the event loop
  const QRgb darkFace = expectFilledLikeTheBox();
  EXPECT_EQ(darkFace, qRgb(40, 44, 52));
}

}  // namespace
}  // namespace jarheat::windowtest
