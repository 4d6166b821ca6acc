// The window «Процесс и F0»: the answer against the target and the minute
// that reaches it, a mixed load and its deciding jar, the chart's legend at
// every scale and its readout, the inputs kept between runs, every menu
// item reached by keys alone, the names a screen reader is told, the batch
// record, and the three ways the window opens.

#include "tests/files/FileTesting.h"
#include "tests/support/ConfigHome.h"
#include "tests/support/Controls.h"
#include "tests/support/ModalDialogs.h"

#include "cli/AutoclaveLog.h"
#include "cli/Calculation.h"
#include "cli/Solve.h"
#include "jars/OwnJars.h"
#include "logs/LogReader.h"
#include "platform/chart/TChart.h"
#include "platform/text/DecimalSymbol.h"
#include "record/RecordChart.h"
#include "record/RecordText.h"
#include "window/MeasuredRun.h"
#include "window/ProcessWindow.h"
#include "window/StartOptions.h"
#include "window/Unit1.h"
#include "window/UserMessages.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace jarheat::windowtest {
namespace {

using jarheat::testing::DialogAnswer;
using jarheat::testing::FindControl;
using TChart = jarheat::chart::TChart;

// Relative luminance and contrast ratio of two colours (WCAG 2).
double Luminance(QColor colour) {
  const auto channel = [](double c) {
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
         0.0722 * channel(colour.blueF());
}
double Contrast(QColor a, QColor b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The built-in jars, as the command line calculates them.
cli::TRunSettings BuiltInSettings() {
  cli::TRunSettings settings;
  for (const ACalc::TModel& model : ACalc::Catalogue) settings.Jars.push_back({model, ""});
  return settings;
}

class ProcessWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    jarheat::text::SetCurrentDecimalSymbol(",");
    config_ = std::make_unique<jarheat::test::TConfigHome>(folder_.Path());
    dialogs_ = std::make_unique<jarheat::testing::ModalDialogs>();
    Open();
  }
  void TearDown() override {
    window_.reset();
    dialogs_.reset();
    config_.reset();
    jarheat::text::SetCurrentDecimalSymbol(".");
  }

  void Open(std::optional<std::string> jarFile = std::nullopt, bool active = true) {
    window_ = std::make_unique<Unit1::TProcessWindow>(std::move(jarFile));
    window_->SetAsk(
        {[this](QWidget*, const QString&) { return recordAnswer_; },
         [this](QWidget*, const QString&) { return pictureAnswer_; },
         [this](QWidget*, const QString&) { return logAnswer_; },
         [this](QWidget*, const QString& path) -> std::optional<jarheat::logs::TReadOptions> {
           previewed_.push_back(path);
           jarheat::logs::TReadOptions options;
           options.AutoclaveOnly = true;
           return options;
         }});
    window_->show();
    QApplication::setActiveWindow(window_.get());
    if (active) {
      ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    }
  }

  // An own-jar file of one conduction jar, «Тушёнка» (R 40 mm, H 110 mm,
  // 0.15 mm²/s, the autoclave from 20 °C in 20 minutes, cooled at
  // 2.6667 °C a minute to 40 °C); its path.
  std::string StewJarFile() {
    const std::string jars = folder_.File("jars.toml");
    jarheat::test::PutFile(jars,
                           "[[jar]]\nname = \"Тушёнка\"\nmodel = \"conduction\"\n"
                           "radius = 40\nheight = 110\ndiffusivity = 0.15\nstart_temp = 20\n"
                           "come_up = 20\nautoclave_cool_speed = 2.6667\ncooling_medium = 40\n");
    return jars;
  }

  template <class T>
  T* Control(const char* name) {
    return FindControl<T>(*window_, QString::fromUtf8(name));
  }
  QString Answer() { return Control<QLabel>("AnswerLabel")->text(); }
  QString Solve() { return Control<QLabel>("SolveLabel")->text(); }
  QColor AnswerColour() {
    return Control<QLabel>("AnswerLabel")->palette().color(QPalette::WindowText);
  }
  QColor Background() { return window_->palette().color(QPalette::Window); }
  void Check(std::initializer_list<int> jars) {
    QListWidget* list = Control<QListWidget>("JarList");
    for (int i = 0; i < list->count(); ++i) {
      const bool on = std::find(jars.begin(), jars.end(), i) != jars.end();
      list->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
  }

  jarheat::test::TTestFolder folder_;
  std::unique_ptr<jarheat::test::TConfigHome> config_;
  std::unique_ptr<jarheat::testing::ModalDialogs> dialogs_;
  std::unique_ptr<Unit1::TProcessWindow> window_;
  QString recordAnswer_;
  QString pictureAnswer_;
  QString logAnswer_;
  QStringList previewed_;  // the logs whose columns were shown
};

TEST_F(ProcessWindowTest, StartUpInputsFallShortInRedWithTheMinuteThatReachesTheTarget) {
  EXPECT_EQ(Control<QSpinBox>("TempEdit")->value(), 120);
  EXPECT_EQ(Control<QSpinBox>("MinuteEdit")->value(), 60);
  EXPECT_DOUBLE_EQ(Control<QDoubleSpinBox>("TargetEdit")->value(), 3.0);
  EXPECT_EQ(window_->ChosenJars(), std::vector<int>{0});

  EXPECT_EQ(Answer(), QStringLiteral("F0 = 2,80 мин — меньше цели 3,00 мин"));
  EXPECT_EQ(AnswerColour(), QColor(Unit1::kShortfallColour));
  EXPECT_GE(Contrast(AnswerColour(), Background()), 4.5);
  // The command line's answer to the same question.
  const cli::TJarSolution solution =
      cli::SolveJar(120, 0, cli::TSolveGoal::FValue, 3.0, BuiltInSettings());
  ASSERT_TRUE(solution.Minute);
  EXPECT_EQ(*solution.Minute, 62);
  EXPECT_EQ(Solve(), QStringLiteral("Выключить нагрев не раньше минуты 62"));
  EXPECT_TRUE(Control<QLabel>("EfficiencyLabel")->text().contains(QStringLiteral("по модели")));
  EXPECT_TRUE(Control<QLabel>("EfficiencyLabel")->text().endsWith(QStringLiteral("1,01")));
  // The answer is what a screen reader is told of the window.
  EXPECT_TRUE(window_->accessibleDescription().startsWith(Answer()));
  EXPECT_TRUE(window_->accessibleDescription().contains(Solve()));
}

TEST_F(ProcessWindowTest, TheTargetReachedShowsInGreenAndFollowsTheTarget) {
  Control<QSpinBox>("MinuteEdit")->setValue(62);
  cli::TOutcome at62;
  cli::Calculate({120, 62, 0}, BuiltInSettings(), false, at62);
  const QString f62 = QString::number(at62.F.Total, 'f', 2).replace(u'.', u',');
  EXPECT_EQ(Answer(),
            QStringLiteral("F0 = ") + f62 + QStringLiteral(" мин — цель 3,00 мин достигнута"));
  EXPECT_EQ(AnswerColour(), QColor(Unit1::kReachedColour));
  EXPECT_GE(Contrast(AnswerColour(), Background()), 4.5);
  // A stricter target: short again, with a later minute.
  Control<QDoubleSpinBox>("TargetEdit")->setValue(5.0);
  EXPECT_EQ(Answer(),
            QStringLiteral("F0 = ") + f62 + QStringLiteral(" мин — меньше цели 5,00 мин"));
  const cli::TJarSolution solution =
      cli::SolveJar(120, 0, cli::TSolveGoal::FValue, 5.0, BuiltInSettings());
  ASSERT_TRUE(solution.Minute);
  EXPECT_EQ(Solve(), QStringLiteral("Выключить нагрев не раньше минуты ") +
                         QString::number(*solution.Minute));
}

TEST_F(ProcessWindowTest, AMixedLoadIsJudgedByItsWeakestJarAndNamesTheJarThatDecides) {
  Check({0, 3});
  const cli::TRunSettings settings = BuiltInSettings();
  const std::vector<std::size_t> jars{0, 3};
  const cli::TLoadSolution load = cli::SolveLoad(120, jars, cli::TSolveGoal::FValue, 3.0, settings);
  ASSERT_TRUE(load.Minute);
  const QString deciding = QString::fromStdString(ACalc::Catalogue[jars[load.Deciding]].Name);
  EXPECT_EQ(Solve(),
            QStringLiteral("Выключить нагрев не раньше минуты ") + QString::number(*load.Minute) +
                QStringLiteral(" — этого требует банка «") + deciding + QStringLiteral("»"));
  // The answer is the lower of the two F-values, and says whose it is.
  cli::TOutcome a;
  cli::TOutcome b;
  cli::Calculate({120, 60, 0}, settings, false, a);
  cli::Calculate({120, 60, 3}, settings, false, b);
  const std::size_t weakest = b.F.Total < a.F.Total ? 3 : 0;
  EXPECT_TRUE(Control<QLabel>("WeakestLabel")
                  ->text()
                  .contains(QString::fromStdString(ACalc::Catalogue[weakest].Name)));
  ASSERT_TRUE(window_->Record());
  EXPECT_EQ(window_->Record()->Jars.size(), 2u);
  EXPECT_EQ(window_->Chart().SeriesCount(), 4u);  // two jars, two lines
}

TEST_F(ProcessWindowTest, NoMinuteUpToTheLastSaysSoAndNoJarSaysWhatToDo) {
  Control<QSpinBox>("TempEdit")->setValue(98);
  EXPECT_TRUE(Solve().contains(QStringLiteral("не достигается ни при какой минуте")))
      << Solve().toStdString();
  EXPECT_TRUE(Solve().contains(QStringLiteral("600")));
  EXPECT_EQ(AnswerColour(), QColor(Unit1::kShortfallColour));
  Check({});
  EXPECT_EQ(Answer(), QStringLiteral("Отметьте хотя бы одну банку"));
  EXPECT_FALSE(window_->Record());
  EXPECT_EQ(window_->Chart().SeriesCount(), 0u);
}

TEST_F(ProcessWindowTest, TheReadoutGivesEachJarsTemperatureAndTheFValueSoFar) {
  ASSERT_TRUE(window_->Record());
  const cli::TRecordJar& jar = window_->Record()->Jars.front();
  // Nothing gathered before 100 °C; all of it by the curve's end.
  EXPECT_TRUE(window_->ReadoutAt(0).endsWith(QStringLiteral("F0 0,00 мин")))
      << window_->ReadoutAt(0).toStdString();
  const double end = jar.Cool.back().first;
  EXPECT_DOUBLE_EQ(jarheat::record::FValueBy(jar, end, ACalc::TLethality{}), jar.F.Total);
  EXPECT_DOUBLE_EQ(jarheat::record::FValueBy(jar, 60, ACalc::TLethality{}), jar.F.Heating);
  EXPECT_EQ(
      window_->ReadoutAt(60),
      QStringLiteral("Минута 60 — ") + QString::fromStdString(jar.Name) + QStringLiteral(": ") +
          jarheat::record::Number(
              *jarheat::record::TemperatureAt(jarheat::record::JarCurve(jar), 60), 1, ",") +
          QStringLiteral(" °C, F0 ") + QString::number(jar.F.Heating, 'f', 2).replace(u'.', u',') +
          QStringLiteral(" мин"));

  // The mouse over the plot, and the arrow keys on the chart, move it.
  TChart* chart = &window_->Chart();
  const jarheat::chart::TChartLayout layout = chart->CurrentLayout();
  const double ratio = chart->devicePixelRatioF();
  const int x = static_cast<int>(static_cast<double>(layout.X.Pixel(30.0)) / ratio);
  QMouseEvent move(QEvent::MouseMove, QPointF(x, chart->height() / 2.0),
                   chart->mapToGlobal(QPointF(x, chart->height() / 2.0)), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(chart, &move);
  QLabel* readout = Control<QLabel>("ReadoutLabel");
  EXPECT_TRUE(readout->text().startsWith(QStringLiteral("Минута 30 —")))
      << readout->text().toStdString();
  chart->setFocus();
  QTest::keyClick(chart, Qt::Key_Right);
  EXPECT_TRUE(readout->text().startsWith(QStringLiteral("Минута 31 —")));
  QTest::keyClick(chart, Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_TRUE(readout->text().startsWith(QStringLiteral("Минута 21 —")));
}

// No legend entry reaches past the chart's edges or into another one.
void ExpectLegendFits(const TChart& chart, double ratio) {
  const jarheat::chart::TChartLayout layout = chart.LayoutAt(ratio);
  ASSERT_TRUE(layout.HasLegend);
  const int width = static_cast<int>(std::lround(chart.width() * ratio));
  const QFontMetrics metrics(chart.font());
  for (std::size_t i = 0; i < layout.LegendEntries.size(); ++i) {
    const auto& a = layout.LegendEntries[i];
    EXPECT_GE(a.Entry.Left, 0) << "entry " << i << " at scale " << ratio;
    EXPECT_LT(a.Entry.Right, width) << "entry " << i << " at scale " << ratio;
    for (std::size_t j = i + 1; j < layout.LegendEntries.size(); ++j) {
      const auto& b = layout.LegendEntries[j];
      const bool apart = a.Entry.Right < b.Entry.Left || b.Entry.Right < a.Entry.Left ||
                         a.Entry.Bottom < b.Entry.Top || b.Entry.Bottom < a.Entry.Top;
      EXPECT_TRUE(apart) << "entries " << i << " and " << j << " at scale " << ratio;
      // Side by side, the room between them grows with the scale: they
      // read as two entries, not one.
      if (a.Entry.Top == b.Entry.Top && a.Entry.Right < b.Entry.Left) {
        EXPECT_GE(b.Entry.Left - a.Entry.Right - 1, static_cast<int>(std::floor(8 * ratio)))
            << "entries " << i << " and " << j << " at scale " << ratio;
      }
    }
  }
  // The plot keeps its room above the legend.
  EXPECT_TRUE(layout.HasPlot) << "at scale " << ratio;
  EXPECT_LT(layout.Frame.Bottom, layout.Legend.Top);
}

TEST_F(ProcessWindowTest, TheLegendFitsAtEveryScaleWithTheLongestNames) {
  // Own jars with names as long as a jar file allows.
  std::string file;
  for (const char* name : {"Ж", "Щ", "Ю"}) {
    std::string full;
    while (full.size() < 2 * 190) full += name;  // 190 two-byte letters
    file += "[[jar]]\nname = \"" + full + "\"\ntime100 = 30\nheat_speed = 0.4\ncool_speed = 0.3\n";
  }
  jarheat::test::PutFile(folder_.File("jars.toml"), file);
  Open(folder_.File("jars.toml"));
  Check({0, 1, 2, 3, 4, 5, 6});
  ASSERT_EQ(window_->Chart().SeriesCount(), 9u);
  for (const double ratio : {1.0, 1.25, 1.5, 2.0}) ExpectLegendFits(window_->Chart(), ratio);
  // And in a small window.
  window_->resize(window_->minimumSizeHint());
  QApplication::processEvents();
  for (const double ratio : {1.0, 1.25, 1.5, 2.0}) ExpectLegendFits(window_->Chart(), ratio);
}

TEST_F(ProcessWindowTest, TheMainWindowsLegendWithALogFitsAtEveryScale) {
  Unit1::TForm1 form;
  jarheat::test::PutFile(folder_.File("run.csv"),
                         "minute,jar,autoclave\n0,20,20\n30,100,121\n60,110,121\n90,90,70\n");
  form.show();
  ASSERT_TRUE(form.MeasuredRun().Open(QString::fromStdString(folder_.File("run.csv"))));
  ASSERT_EQ(form.Chart1->SeriesCount(), 4u);
  for (const double ratio : {1.0, 1.25, 1.5, 2.0}) ExpectLegendFits(*form.Chart1, ratio);
}

TEST_F(ProcessWindowTest, InputsAndSizeAreKeptForTheNextRun) {
  Check({1, 2});
  Control<QSpinBox>("TempEdit")->setValue(116);
  Control<QSpinBox>("MinuteEdit")->setValue(75);
  Control<QDoubleSpinBox>("TargetEdit")->setValue(4.5);
  window_->ShowDetails(true);
  Control<QDoubleSpinBox>("ZEdit")->setValue(8.5);
  window_->resize(1000, 700);
  QApplication::processEvents();
  window_->close();
  Open();
  EXPECT_EQ(window_->ChosenJars(), (std::vector<int>{1, 2}));
  EXPECT_EQ(Control<QSpinBox>("TempEdit")->value(), 116);
  EXPECT_EQ(Control<QSpinBox>("MinuteEdit")->value(), 75);
  EXPECT_DOUBLE_EQ(Control<QDoubleSpinBox>("TargetEdit")->value(), 4.5);
  EXPECT_DOUBLE_EQ(Control<QDoubleSpinBox>("ZEdit")->value(), 8.5);
  EXPECT_TRUE(Control<QWidget>("DetailsBox")->isVisible());
  EXPECT_EQ(window_->size(), QSize(1000, 700));
  // The answer is worked out from them at once, F named for the lethality.
  EXPECT_TRUE(Answer().startsWith(QStringLiteral("F = "))) << Answer().toStdString();
}

// Every menu of the menu bar, opened by F10 and walked with the arrow keys:
// each item is reached and pressed by keys alone.
TEST_F(ProcessWindowTest, EveryMenuItemIsReachedAndPressedByKeysAlone) {
  QMenuBar* bar = window_->menuBar();
  const QList<QAction*> menus = bar->actions();
  ASSERT_EQ(menus.size(), 4);
  QStringList titles;
  for (QAction* menu : menus) titles.append(menu->text());
  EXPECT_EQ(titles, (QStringList{QStringLiteral("&Файл"), QStringLiteral("&Правка"),
                                 QStringLiteral("&Вид"), QStringLiteral("&Справка")}));
  int pressed = 0;
  for (int m = 0; m < menus.size(); ++m) {
    const QList<QAction*> items = menus[m]->menu()->actions();
    for (QAction* item : items) {
      if (item->isSeparator()) continue;
      // Each has a key of its own, too.
      EXPECT_FALSE(item->shortcut().isEmpty()) << item->text().toStdString();
      if (item->objectName() == QStringLiteral("CloseAction")) continue;  // last, below
      QSignalSpy triggered(item, &QAction::triggered);
      if (item->objectName() == QStringLiteral("ExplainAction")) {
        dialogs_->Expect(DialogAnswer::Key(Qt::Key_Escape));
      }
      QTest::keyClick(window_.get(), Qt::Key_F10);
      QMenu* open = menus[0]->menu();
      ASSERT_TRUE(QTest::qWaitFor([open] { return open->isVisible(); }, 2000));
      // Right moves along the menu bar, Down along a menu.
      for (int k = 0; k < m; ++k) {
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Right);
      }
      open = menus[m]->menu();
      ASSERT_TRUE(QTest::qWaitFor([open] { return open->isVisible(); }, 2000))
          << "menu " << m << " did not open";
      for (int k = 0; k < 20 && open->activeAction() != item; ++k) {
        QTest::keyClick(open, Qt::Key_Down);
      }
      ASSERT_EQ(open->activeAction(), item) << item->text().toStdString();
      QTest::keyClick(open, Qt::Key_Return);
      EXPECT_TRUE(QTest::qWaitFor([&triggered] { return triggered.count() == 1; }, 2000))
          << item->text().toStdString();
      ++pressed;
    }
  }
  EXPECT_GE(pressed, 6);
  QApplication::setActiveWindow(window_.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  QTest::keyClick(window_.get(), Qt::Key_W, Qt::ControlModifier);
  EXPECT_FALSE(window_->isVisible());
}

TEST_F(ProcessWindowTest, CtrlCCopiesTheAnswerWithWhatItRestsOn) {
  QGuiApplication::clipboard()->clear();
  window_->Chart().setFocus();
  QTest::keyClick(&window_->Chart(), Qt::Key_C, Qt::ControlModifier);
  const QString copied = QGuiApplication::clipboard()->text();
  EXPECT_TRUE(copied.startsWith(Answer())) << copied.toStdString();
  EXPECT_TRUE(copied.contains(Solve()));
}

TEST_F(ProcessWindowTest, MenuKeyAndShiftF10OnTheChartOpenItsMenu) {
  TChart* chart = &window_->Chart();
  chart->setFocus();
  for (const auto& [key, modifiers] :
       {std::pair{Qt::Key_Menu, Qt::NoModifier}, std::pair{Qt::Key_F10, Qt::ShiftModifier}}) {
    QTest::keyClick(chart, key, modifiers);
    EXPECT_TRUE(QTest::qWaitFor([this] { return window_->ChartMenu().isVisible(); }, 2000));
    window_->ChartMenu().close();
  }
}

TEST_F(ProcessWindowTest, EveryControlIsNamedForAScreenReader) {
  window_->ShowDetails(true);
  int checked = 0;
  for (QWidget* widget : window_->findChildren<QWidget*>()) {
    if (!widget->isVisible() || widget->focusPolicy() == Qt::NoFocus) continue;
    if (qobject_cast<QMenuBar*>(widget) != nullptr) continue;
    if (widget->objectName().startsWith(QStringLiteral("qt_"))) continue;  // inside spin boxes
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    ASSERT_NE(accessible, nullptr);
    EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty())
        << widget->metaObject()->className() << " " << widget->objectName().toStdString();
    ++checked;
  }
  EXPECT_GE(checked, 8);
}

TEST_F(ProcessWindowTest, TheRecordIsSavedWhereTheUserSays) {
  recordAnswer_ = QString::fromStdString(folder_.File("протокол"));
  window_->findChild<QAction*>(QStringLiteral("SaveRecordAction"))->trigger();
  const std::string pdf = jarheat::test::FileBytes(folder_.File("протокол.pdf"));
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
  // Cancelled: nothing more.
  recordAnswer_.clear();
  window_->findChild<QAction*>(QStringLiteral("SaveRecordAction"))->trigger();
  EXPECT_EQ(jarheat::test::FolderListing(folder_.Path()).find("протокол.pdf.pdf"),
            std::string::npos);
  // A folder that is not there: a warning naming the file, nothing written.
  recordAnswer_ = QString::fromStdString(folder_.File("нет/протокол.pdf"));
  dialogs_->Expect(DialogAnswer::Key(Qt::Key_Return));
  window_->findChild<QAction*>(QStringLiteral("SaveRecordAction"))->trigger();
  ASSERT_EQ(dialogs_->Seen().size(), 1u);
  EXPECT_TRUE(dialogs_->Seen()[0].text.startsWith(QStringLiteral("Протокол не сохранён")));
}

TEST_F(ProcessWindowTest, ABrokenJarFileIsReportedInRussianWithItsLine) {
  jarheat::test::PutFile(folder_.File("jars.toml"),
                         "[[jar]]\nname = \"a\"\ntime100 = 30\nheat_speed = 0.4\n"
                         "cool_speed = 0.3\nsize = 1\n");
  dialogs_->Expect(DialogAnswer::Key(Qt::Key_Return));
  Open(folder_.File("jars.toml"), false);
  ASSERT_TRUE(QTest::qWaitFor([this] { return !dialogs_->Seen().empty(); }, 2000));
  EXPECT_TRUE(
      QString(dialogs_->Seen()[0].text)
          .remove(QChar(0x200B))
          .contains(
              QStringLiteral("Ошибка в файле банок ") +
              QString::fromStdString(folder_.File("jars.toml")) +
              QStringLiteral(
                  ", строка 6: \"size\": неизвестный ключ; у банки есть только name, time100, "
                  "heat_speed и cool_speed")))
      << dialogs_->Seen()[0].text.toStdString();
  // The built-in jars are still there, and the answer with them.
  EXPECT_EQ(Control<QListWidget>("JarList")->count(), 4);
  EXPECT_EQ(Answer(), QStringLiteral("F0 = 2,80 мин — меньше цели 3,00 мин"));
}

// From the main window: its chart's menu and Ctrl+P with Shift anywhere in it.
TEST_F(ProcessWindowTest, TheMainWindowOpensItFromItsChartMenuAndByKey) {
  window_.reset();
  Unit1::TForm1 form;
  form.show();
  QApplication::setActiveWindow(&form);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  const auto opened = [&form] {
    const auto windows = form.findChildren<Unit1::TProcessWindow*>();
    return windows.size() == 1 && windows.front()->isVisible() ? windows.front() : nullptr;
  };
  QAction* item =
      form.MeasuredRun().Menu().findChild<QAction*>(QStringLiteral("ProcessWindowAction"));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text(), QStringLiteral("Процесс и F0…"));
  item->trigger();
  ASSERT_NE(opened(), nullptr);
  opened()->close();
  QApplication::processEvents();
  QTest::qWait(0);
  QApplication::setActiveWindow(&form);
  form.ComboBox1->setFocus();
  QTest::keyClick(&form, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_TRUE(QTest::qWaitFor([&opened] { return opened() != nullptr; }, 2000));
  EXPECT_EQ(opened()->windowTitle(), QStringLiteral("Процесс и F0"));
}

// The window as a person sees it, for the README: a mixed load, the cursor
// on the chart.
TEST_F(ProcessWindowTest, PictureForAPerson) {
  window_->resize(960, 640);
  Check({0, 2});
  Control<QSpinBox>("MinuteEdit")->setValue(75);
  window_->Chart().setFocus();
  for (int k = 0; k < 7; ++k) QTest::keyClick(&window_->Chart(), Qt::Key_Right, Qt::ShiftModifier);
  QApplication::processEvents();
  EXPECT_TRUE(Control<QLabel>("ReadoutLabel")->text().startsWith(QStringLiteral("Минута 70 —")));
  QDir().mkpath(QStringLiteral(JARHEAT_WINDOW_PICTURE_DIR));
  const QImage picture = window_->grab().toImage();
  EXPECT_TRUE(picture.save(QStringLiteral(JARHEAT_WINDOW_PICTURE_DIR "/process-window.png")));
}

// The axes' titles are labels beside the chart; a saved picture carries
// them where the window shows them: the value axis's above at the left,
// the time axis's centred below, the chart itself untouched between them.
TEST_F(ProcessWindowTest, ASavedPictureCarriesTheAxisTitles) {
  window_->resize(960, 640);
  QApplication::processEvents();
  const QString yTitle = Control<QLabel>("AxisYTitle")->text();
  const QString xTitle = Control<QLabel>("AxisXTitle")->text();
  ASSERT_TRUE(yTitle.contains(QStringLiteral("°C")));
  ASSERT_TRUE(xTitle.contains(QStringLiteral("мин")));

  pictureAnswer_ = QString::fromStdString(folder_.File("график.png"));
  window_->findChild<QAction*>(QStringLiteral("SavePictureAction"))->trigger();
  QImage png(pictureAnswer_);
  ASSERT_FALSE(png.isNull());
  const QImage bare = window_->Chart().Picture();
  ASSERT_EQ(png.width(), bare.width());
  const int extra = png.height() - bare.height();
  ASSERT_GT(extra, 0);
  const int line = extra / 2;
  EXPECT_EQ(png.copy(0, line, bare.width(), bare.height()).convertToFormat(QImage::Format_RGB32),
            bare.convertToFormat(QImage::Format_RGB32));
  // Ink in a strip: where the title's letters are.
  const QColor background = window_->palette().color(QPalette::Window);
  const auto inked = [&](int top, int height, int left, int right) {
    int count = 0;
    for (int y = top; y < top + height; ++y) {
      for (int x = left; x < right; ++x) count += png.pixelColor(x, y) != background ? 1 : 0;
    }
    return count;
  };
  const int w = png.width();
  EXPECT_GT(inked(0, line, 0, w / 4), 20) << "the value axis's title at the top left";
  EXPECT_EQ(inked(0, line, w / 2, w), 0) << "and nothing else above the chart";
  EXPECT_GT(inked(png.height() - line, line, w / 3, 2 * w / 3), 20)
      << "the time axis's title centred below";
  EXPECT_EQ(inked(png.height() - line, line, 0, w / 8), 0);
  QDir().mkpath(QStringLiteral(JARHEAT_WINDOW_PICTURE_DIR));
  png.save(QStringLiteral(JARHEAT_WINDOW_PICTURE_DIR "/process-window-saved-chart.png"));

#if defined(JARHEAT_WITH_SVG)
  pictureAnswer_ = QString::fromStdString(folder_.File("график.svg"));
  window_->findChild<QAction*>(QStringLiteral("SavePictureAction"))->trigger();
  QFile svg(pictureAnswer_);
  ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
  const QString document = QString::fromUtf8(svg.readAll());
  // The text as a reader gets it: a run of one script is one element, so
  // "Температура, °" and "C" come apart.
  QString text;
  const QRegularExpression element(QStringLiteral(R"(>([^<]*)</text>)"));
  for (const QRegularExpressionMatch& match : element.globalMatch(document)) {
    text += match.captured(1);
  }
  EXPECT_TRUE(text.contains(yTitle)) << "the value axis's title as text: " << text.toStdString();
  EXPECT_TRUE(text.contains(xTitle)) << "the time axis's title as text";
  EXPECT_LT(text.indexOf(yTitle), text.indexOf(xTitle)) << "the value axis's first, at the top";
  // The legend's entries are there as before.
  EXPECT_TRUE(text.contains(window_->Chart().Series(0).Title()));
#endif
}

// Ended with the main window, which gives it no close event, the window
// keeps its inputs too.
TEST_F(ProcessWindowTest, InputsAreKeptWhenTheMainWindowEndsIt) {
  window_.reset();
  {
    Unit1::TForm1 form;
    form.show();
    Unit1::TProcessWindow* process = form.ShowProcessWindow();
    FindControl<QSpinBox>(*process, QStringLiteral("MinuteEdit"))->setValue(83);
  }
  Open();
  EXPECT_EQ(Control<QSpinBox>("MinuteEdit")->value(), 83);
}

// A profile the main window saves shows in the open process window too,
// and what was chosen there stays chosen.
TEST_F(ProcessWindowTest, AJarTheMainWindowAddsShowsHereWithTheChoiceKept) {
  window_.reset();
  const std::string file = folder_.File("jars.toml");
  Unit1::TForm1 form(file);
  jarheat::test::PutFile(file, "");
  form.show();
  Unit1::TProcessWindow* process = form.ShowProcessWindow();
  QListWidget* list = FindControl<QListWidget>(*process, QStringLiteral("JarList"));
  ASSERT_EQ(list->count(), 4);
  list->item(0)->setCheckState(Qt::Unchecked);
  list->item(2)->setCheckState(Qt::Checked);
  jarheat::test::PutFile(file,
                         "[[jar]]\nname = \"Новая\"\ntime100 = 30\nheat_speed = 0.4\n"
                         "cool_speed = 0.3\n");
  form.ReloadOwnJars(4);
  ASSERT_EQ(list->count(), 5);
  EXPECT_EQ(list->item(4)->text(), QStringLiteral("Новая"));
  EXPECT_EQ(process->ChosenJars(), std::vector<int>{2});
}

// A conduction jar of the own-jar file: its centre calculated with its own
// autoclave program, which the chart draws; no efficiency, the model has
// none; the minute that reaches the target as the command line finds it.
TEST_F(ProcessWindowTest, AConductionJarIsCalculatedWithItsAutoclaveProgram) {
  const std::string file = folder_.File("jars.toml");
  jarheat::test::PutFile(file,
                         "[[jar]]\nname = \"Тушёнка, банка 0,5 л\"\nmodel = \"conduction\"\n"
                         "radius = 40\nheight = 110\ndiffusivity = 0.15\nstart_temp = 20\n"
                         "come_up = 20\nautoclave_cool_speed = 2.6667\ncooling_medium = 40\n");
  Open(file);
  ASSERT_EQ(Control<QListWidget>("JarList")->count(), 5);
  Check({4});
  Control<QSpinBox>("MinuteEdit")->setValue(90);
  ASSERT_TRUE(window_->Record());
  const cli::TRecord& record = *window_->Record();
  ASSERT_EQ(record.Jars.size(), 1u);
  EXPECT_FALSE(record.Jars[0].Efficiency);
  EXPECT_TRUE(Control<QLabel>("EfficiencyLabel")->text().isEmpty());
  EXPECT_FALSE(record.Autoclave.empty());
  EXPECT_TRUE(record.Jars[0].Profile.starts_with("теплопроводность: радиус 40 мм"));

  // The same figures as the command line's.
  cli::TRunSettings settings = BuiltInSettings();
  const jarheat::jars::TJarList own = jarheat::jars::ReadJarFile(file);
  settings.Jars.push_back({own.Jars[0].Profile, file});
  cli::TOutcome outcome;
  cli::Calculate({120, 90, 4}, settings, false, outcome);
  EXPECT_EQ(record.Jars[0].F.Total, outcome.F.Total);
  const cli::TJarSolution solution = cli::SolveJar(120, 4, cli::TSolveGoal::FValue, 3.0, settings);
  if (solution.Minute) {
    EXPECT_EQ(Solve(), QStringLiteral("Выключить нагрев не раньше минуты ") +
                           QString::number(*solution.Minute));
  } else {
    EXPECT_TRUE(Solve().contains(QStringLiteral("не достигается")));
  }
  // The program is a curve of the chart, named in its legend.
  bool drawn = false;
  for (std::size_t i = 0; i < window_->Chart().SeriesCount(); ++i) {
    drawn = drawn || window_->Chart().Series(i).Title() == QStringLiteral("Автоклав (программа)");
  }
  EXPECT_TRUE(drawn);
  // The readout follows the centre's curve, and the F-value gathered under
  // the cursor ends at the jar's, every temperature counted as in its run.
  EXPECT_TRUE(window_->ReadoutAt(30).startsWith(QStringLiteral("Минута 30 — Тушёнка")));
  const cli::TRecordJar& jar = record.Jars[0];
  EXPECT_NEAR(jarheat::record::FValueBy(jar, jar.Cool.back().first, ACalc::TLethality{}),
              jar.F.Total, 1e-12 * jar.F.Total);
  EXPECT_NEAR(jarheat::record::FValueBy(jar, 90, ACalc::TLethality{}), jar.F.Heating,
              1e-12 * jar.F.Total);
}

// A logged autoclave run for a conduction jar: the F-value its centre got
// and the minutes more the holding needed, as the command line finds them;
// the log's autoclave and that centre on the chart; refusals say why and
// change nothing.
TEST_F(ProcessWindowTest, AnAutoclaveLogGivesTheDeviationAndTheMinutesItCost) {
  const std::string jars = StewJarFile();
  // Up to 120 °C in 20 minutes, held to minute 80 but for a dip to 110 °C
  // from minute 40 to 50, then cooled.
  std::string log = "time;autoclave\n";
  for (int minute = 0; minute <= 200; minute += 2) {
    double temp = 120.0;
    if (minute < 20) temp = 20.0 + 5.0 * minute;
    if (minute >= 40 && minute <= 50) temp = 110.0;
    if (minute > 80) temp = std::max(40.0, 120.0 - 2.6667 * (minute - 80));
    log += std::to_string(minute) + ";" + QString::number(temp, 'f', 2).toStdString() + "\n";
  }
  const std::string logFile = folder_.File("автоклав.csv");
  jarheat::test::PutFile(logFile, log);
  Open(jars);

  // A linear jar has no centre to drive: refused.
  dialogs_->Expect(DialogAnswer::Key(Qt::Key_Return));
  EXPECT_FALSE(window_->OpenAutoclaveLog(QString::fromStdString(logFile)));
  ASSERT_EQ(dialogs_->Seen().size(), 1u);
  EXPECT_TRUE(dialogs_->Seen()[0].text.contains(QStringLiteral("с моделью теплопроводности")));
  EXPECT_TRUE(window_->DeviationText().isEmpty());

  Check({4});
  logAnswer_ = QString::fromStdString(logFile);
  window_->findChild<QAction*>(QStringLiteral("OpenAutoclaveLogAction"))->trigger();
  const QString shown = window_->DeviationText();
  ASSERT_FALSE(shown.isEmpty());
  EXPECT_EQ(previewed_, QStringList{QString::fromStdString(logFile)});

  jarheat::logs::TReadOptions options;
  options.AutoclaveOnly = true;
  const jarheat::logs::TLog read = jarheat::logs::ReadLog(log, logFile, options);
  const jarheat::jars::TJarList own = jarheat::jars::ReadJarFile(jars);
  const ACalc::TConductionProfile& stew = std::get<ACalc::TConductionProfile>(own.Jars[0].Profile);
  const cli::TAutoclavePrediction expected =
      cli::PredictFromAutoclaveLog(stew, read, logFile, 120, {}, 3.0);
  ASSERT_TRUE(expected.Extension);
  ASSERT_GT(*expected.Extension, 0) << "the dip must cost the jar its target";
  EXPECT_EQ(shown,
            QStringLiteral("По журналу автоклава автоклав.csv: F0 = ") +
                jarheat::record::MinutesText(expected.AsLogged.F.Total, 3.0, ",") +
                QStringLiteral(" мин — меньше цели 3,00 мин; выдержку надо было продлить на ") +
                QString::number(*expected.Extension) + QStringLiteral(" мин"));
  EXPECT_TRUE(window_->accessibleDescription().contains(shown));
  QStringList titles;
  for (std::size_t i = 0; i < window_->Chart().SeriesCount(); ++i) {
    titles << window_->Chart().Series(i).Title();
  }
  EXPECT_TRUE(titles.contains(QStringLiteral("Центр по журналу")));
  EXPECT_TRUE(titles.contains(QStringLiteral("Автоклав по журналу")));

  QDir().mkpath(QStringLiteral(JARHEAT_WINDOW_PICTURE_DIR));
  window_->resize(960, 640);
  QApplication::processEvents();
  window_->grab().save(
      QStringLiteral(JARHEAT_WINDOW_PICTURE_DIR "/process-window-autoclave-log.png"));

  // The record carries it under its verdict.
  recordAnswer_ = QString::fromStdString(folder_.File("protocol.pdf"));
  window_->findChild<QAction*>(QStringLiteral("SaveRecordAction"))->trigger();
#if defined(_WIN32)
  // No poppler under wine (scripts/check-windows-window.sh reads a record
  // made on Windows): a PDF is written.
  EXPECT_EQ(jarheat::test::FileBytes(folder_.Path() / "protocol.pdf").substr(0, 5), "%PDF-");
#else
  QProcess text;
  text.start(QStringLiteral("pdftotext"),
             {QString::fromStdString(folder_.File("protocol.pdf")), QStringLiteral("-")});
  ASSERT_TRUE(text.waitForFinished(30000));
  EXPECT_TRUE(QString::fromUtf8(text.readAllStandardOutput())
                  .simplified()
                  .contains(QStringLiteral("выдержку надо было продлить на ") +
                            QString::number(*expected.Extension) + QStringLiteral(" мин")));
#endif

  // A target the run reached as it went.
  Control<QDoubleSpinBox>("TargetEdit")->setValue(0.5);
  EXPECT_TRUE(window_->DeviationText().endsWith(QStringLiteral("цель 0,50 мин достигнута")))
      << window_->DeviationText().toStdString();

  // A holding temperature the autoclave never reached: refused, the log
  // before is kept.
  Control<QSpinBox>("TempEdit")->setValue(118);
  EXPECT_TRUE(window_->DeviationText().contains(QStringLiteral("ни разу не подходит")))
      << window_->DeviationText().toStdString();
  Control<QSpinBox>("TempEdit")->setValue(120);
  window_->findChild<QAction*>(QStringLiteral("CloseAutoclaveLogAction"))->trigger();
  EXPECT_TRUE(window_->DeviationText().isEmpty());
  EXPECT_FALSE(titles.isEmpty());
}

// An autoclave's log the window cannot read is said in Russian, from what
// the reader found, with the file and line and no option of the command
// line.
TEST_F(ProcessWindowTest, ABadAutoclaveLogIsExplainedInRussianWithoutOptions) {
  const std::string jars = StewJarFile();
  Open(jars);
  Check({4});
  const struct {
    const char* Content;
    const char* Says;
  } cases[] = {
      {"time;autoclave\n0;20\n10;1x0\n20;120\n30;120\n",
       ", строка 3: столбец 2 (автоклав): «1x0» — не число"},
      {"time;autoclave\n0;20\n1;40\n2;60\n90;120\n91;120\n",
       ", строка 5: разрыв в 88 мин после строки 4"},
      {"time;autoclave\n0;20\n", ": в журнале только 1 образец, а нужно не меньше 3"},
      {"time;autoclave\n0;20\n1;\"40\n2;60\n", ", строка 3: столбец 2: кавычка не закрыта"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Content);
    const std::string file = folder_.File("автоклав.csv");
    jarheat::test::PutFile(file, c.Content);
    dialogs_->Expect(DialogAnswer::Key(Qt::Key_Return));
    EXPECT_FALSE(window_->OpenAutoclaveLog(QString::fromStdString(file)));
    ASSERT_FALSE(dialogs_->Seen().empty());
    const QString text = dialogs_->Seen().back().text;
    EXPECT_TRUE(text.contains(QStringLiteral("Ошибка в журнале ") + QString::fromStdString(file) +
                              QString::fromUtf8(c.Says)))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("--"))) << text.toStdString();
    QString rest = text;
    rest.remove(QString::fromStdString(file));
    rest.remove(QRegularExpression(QStringLiteral("«[^»]*»")));
    rest.remove(QStringLiteral("°C"));
    EXPECT_FALSE(rest.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))))
        << text.toStdString();
    EXPECT_TRUE(window_->DeviationText().isEmpty());
  }
}

// The main window's own profile dialog (not a test's stand-in): what was
// fitted and how well comes before the name, and it is wide enough for its
// title beside the window buttons.
TEST_F(ProcessWindowTest, TheProfileDialogShowsTheFitAndHasRoomForItsTitle) {
  window_.reset();
  Unit1::TForm1 form;
  form.show();
  jarheat::test::PutFile(folder_.File("run.csv"),
                         "minute,jar,autoclave\n0,20,20\n10,50,90\n20,80,115\n25,90,121\n"
                         "30,100,121\n35,102,121\n40,104,121\n45,106,121\n50,108,121\n"
                         "55,110,121\n60,110,121\n65,108,100\n70,106,95\n75,104,90\n"
                         "80,102,85\n85,100,80\n90,90,70\n100,60,50\n");
  ASSERT_TRUE(form.MeasuredRun().Open(QString::fromStdString(folder_.File("run.csv"))));
  QString label;
  int width = 0;
  QString title;
  // Looked at as it is answered: on some platforms (Windows) a zero timer
  // set before it comes fires before it shows.
  dialogs_->Expect(DialogAnswer::Key(Qt::Key_Escape).After([&](QWidget& dialog) {
    for (QLabel* text : dialog.findChildren<QLabel*>()) label += text->text();
    width = dialog.width();
    title = dialog.windowTitle();
    QDir().mkpath(QStringLiteral(JARHEAT_WINDOW_PICTURE_DIR));
    dialog.grab().save(QStringLiteral(JARHEAT_WINDOW_PICTURE_DIR "/profile-dialog.png"));
  }));
  form.MeasuredRun().SaveAsProfile();
  EXPECT_TRUE(label.startsWith(QStringLiteral("Профиль по журналу: до 100 °C за 30 мин")))
      << label.toStdString();
  EXPECT_TRUE(label.contains(QStringLiteral("Точность подбора")));
  EXPECT_TRUE(label.endsWith(QStringLiteral("Название банки для своего списка:")));
  // This log's straight lines promise far more than it got: the warning
  // says so without the command line's option words.
  EXPECT_TRUE(label.contains(QStringLiteral("моделью теплопроводности"))) << label.toStdString();
  EXPECT_FALSE(label.contains(QStringLiteral("--"))) << label.toStdString();
  EXPECT_EQ(title, QStringLiteral("Профиль банки"));
  const QFontMetrics metrics(QApplication::font());
  EXPECT_GE(width, metrics.horizontalAdvance(title) * 2 + metrics.height() * 8);
}

// The real preview of an autoclave log: its columns shown, the autoclave's
// the one role to choose; OK opens it, Cancel changes nothing.
TEST_F(ProcessWindowTest, AnAutoclaveLogIsPreviewedWithTheAutoclaveTheOnlyRole) {
  const std::string jars = StewJarFile();
  std::string log = "time;autoclave\n";
  for (int minute = 0; minute <= 150; minute += 5) {
    const double temp = minute < 20    ? 20.0 + 5.0 * minute
                        : minute <= 80 ? 120.0
                                       : std::max(40.0, 120.0 - 2.6667 * (minute - 80));
    log += std::to_string(minute) + ";" + QString::number(temp, 'f', 2).toStdString() + "\n";
  }
  jarheat::test::PutFile(folder_.File("run.csv"), log);
  // A window with its own questions, not the fixture's.
  window_.reset();
  Unit1::TProcessWindow own(jars);
  own.show();
  own.findChildren<QListWidget*>().front()->item(0)->setCheckState(Qt::Unchecked);
  own.findChildren<QListWidget*>().front()->item(4)->setCheckState(Qt::Checked);
  dialogs_->Expect(DialogAnswer::Key(Qt::Key_Escape));
  EXPECT_FALSE(own.OpenAutoclaveLog(QString::fromStdString(folder_.File("run.csv"))));
  ASSERT_EQ(dialogs_->Seen().size(), 1u);
  EXPECT_EQ(dialogs_->Seen()[0].className, QStringLiteral("Unit1::TLogPreviewDialog"));
  EXPECT_TRUE(own.DeviationText().isEmpty());
  dialogs_->Expect(DialogAnswer::Key(Qt::Key_Return));
  EXPECT_TRUE(own.OpenAutoclaveLog(QString::fromStdString(folder_.File("run.csv"))));
  EXPECT_TRUE(own.DeviationText().startsWith(QStringLiteral("По журналу автоклава run.csv: F0 = ")))
      << own.DeviationText().toStdString();
}

// An autoclave log that measured a jar as well: the autoclave's column
// drives the prediction, the jar's is drawn beside it.
TEST_F(ProcessWindowTest, AProbeOfTheAutoclaveLogIsDrawnBesideThePrediction) {
  const std::string jars = StewJarFile();
  std::string both = "minute,centre,autoclave\n";
  std::string alone = "minute,autoclave\n";
  for (int minute = 0; minute <= 150; minute += 5) {
    const double temp = minute < 20    ? 20.0 + 5.0 * minute
                        : minute <= 80 ? 120.0
                                       : std::max(40.0, 120.0 - 2.6667 * (minute - 80));
    const double centre = std::min(temp, 20.0 + minute * 1.1);
    const std::string t = QString::number(temp, 'f', 2).toStdString();
    both += std::to_string(minute) + "," + QString::number(centre, 'f', 2).toStdString() + "," + t +
            "\n";
    alone += std::to_string(minute) + "," + t + "\n";
  }
  jarheat::test::PutFile(folder_.File("both.csv"), both);
  jarheat::test::PutFile(folder_.File("alone.csv"), alone);
  Open(jars);
  Check({4});
  ASSERT_TRUE(window_->OpenAutoclaveLog(QString::fromStdString(folder_.File("both.csv"))));
  QStringList titles;
  for (std::size_t i = 0; i < window_->Chart().SeriesCount(); ++i) {
    titles << window_->Chart().Series(i).Title();
  }
  EXPECT_TRUE(titles.contains(QStringLiteral("centre (журнал)")))
      << titles.join(u'|').toStdString();
  const QString withProbe = window_->DeviationText();
  // The same autoclave without the jar's column gives the same prediction.
  ASSERT_TRUE(window_->OpenAutoclaveLog(QString::fromStdString(folder_.File("alone.csv"))));
  EXPECT_EQ(window_->DeviationText(),
            QString(withProbe).replace(QStringLiteral("both.csv"), QStringLiteral("alone.csv")));
}

TEST(ProcessStartOption, ProcessOpensTheProcessWindowAndLeavesTheRestAsTheyWere) {
  EXPECT_TRUE(Unit1::ParseStartOptions({"jarheat", "--process"}).Process);
  EXPECT_FALSE(Unit1::ParseStartOptions({"jarheat"}).Process);
  const Unit1::TStartOptions both =
      Unit1::ParseStartOptions({"jarheat", "--jars", "a.toml", "--process"});
  EXPECT_TRUE(both.Process);
  EXPECT_EQ(both.JarFile, "a.toml");
}

}  // namespace
}  // namespace jarheat::windowtest

namespace jarheat::windowtest {
namespace {

// The main window's chart menu from the keyboard: on the chart (a click
// gives it the focus), the Menu key or Shift+F10.
TEST(MainWindowChartMenu, OpensByTheMenuKeyAndShiftF10) {
  jarheat::testing::ModalDialogs dialogs;
  Unit1::TForm1 form;
  form.show();
  QApplication::setActiveWindow(&form);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  QMenu& menu = form.MeasuredRun().Menu();
  for (const auto& [key, modifiers] :
       {std::pair{Qt::Key_Menu, Qt::NoModifier}, std::pair{Qt::Key_F10, Qt::ShiftModifier}}) {
    QTest::mouseClick(form.Chart1, Qt::LeftButton);
    ASSERT_TRUE(form.Chart1->hasFocus());
    QTest::keyClick(form.Chart1, key, modifiers);
    EXPECT_TRUE(QTest::qWaitFor([&menu] { return menu.isVisible(); }, 2000));
    menu.close();
  }
  // Other keys on the chart open nothing.
  QTest::keyClick(form.Chart1, Qt::Key_F10);
  EXPECT_FALSE(menu.isVisible());
}

// Without a mouse: Tab reaches the button and the jar list, and there the
// same keys open the chart's menu; the fields keep them for their own menus.
TEST(MainWindowChartMenu, OpensFromTheButtonAndTheJarListWithoutAMouse) {
  jarheat::testing::ModalDialogs dialogs;
  Unit1::TForm1 form;
  form.show();
  QApplication::setActiveWindow(&form);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  QMenu& menu = form.MeasuredRun().Menu();
  for (QWidget* control :
       {static_cast<QWidget*>(form.Button1), static_cast<QWidget*>(form.ComboBox2)}) {
    for (const auto& [key, modifiers] :
         {std::pair{Qt::Key_Menu, Qt::NoModifier}, std::pair{Qt::Key_F10, Qt::ShiftModifier}}) {
      control->setFocus(Qt::TabFocusReason);
      ASSERT_TRUE(control->hasFocus()) << control->objectName().toStdString();
      QTest::keyClick(control, key, modifiers);
      EXPECT_TRUE(QTest::qWaitFor([&menu] { return menu.isVisible(); }, 2000))
          << control->objectName().toStdString();
      menu.close();
    }
  }
  form.SpinEdit1->setFocus(Qt::TabFocusReason);
  QTest::keyClick(form.SpinEdit1, Qt::Key_Menu);
  EXPECT_FALSE(menu.isVisible());
  QApplication::closeAllWindows();
}

}  // namespace
}  // namespace jarheat::windowtest

namespace jarheat::windowtest {
namespace {

TEST(JarFileProblemText, SaysTheRulesInRussianWithTheFileAndLine) {
  const struct {
    const char* Message;
    const char* Shown;
  } cases[] = {
      {"f.toml:7: time100: must be a whole number from 0 to 1440",
       "Ошибка в файле банок f.toml, строка 7: time100: должно быть целым числом от 0 до 1440"},
      {"f.toml:3: name: \"X\" is the name of built-in jar 2",
       "Ошибка в файле банок f.toml, строка 3: name: \"X\" — это имя встроенной банки 2"},
      {"f.toml:9: name: \"a\" is already the name of the jar on line 2 (the two differ only in "
       "characters that do not show or in how the same letters are encoded)",
       "Ошибка в файле банок f.toml, строка 9: name: \"a\" — уже имя банки в строке 2"},
      {"f.toml:4: name: missing", "Ошибка в файле банок f.toml, строка 4: name: не указано"},
      {"f.toml: is larger than 1048576 bytes",
       "Ошибка в файле банок f.toml: файл больше 1048576 байт"},
      {"f.toml:1: time100: must be a whole number from 0 to 1440\nf.toml: 5 more problems",
       "Ошибка в файле банок f.toml, строка 1: time100: должно быть целым числом от 0 до 1440\n"
       "Ошибка в файле банок f.toml: и ещё ошибок: 5"},
      {"f.toml:2: something the parser said",
       "Ошибка в файле банок f.toml, строка 2: ошибка разметки TOML: something the parser said"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Unit1::JarFileProblemText(c.Message), QString::fromUtf8(c.Shown)) << c.Message;
  }
  EXPECT_EQ(Unit1::JarFileProblemText("/a/b: c.toml: is a FIFO (named pipe), not a regular file"),
            QStringLiteral("Ошибка в файле банок /a/b: c.toml: это именованный канал (FIFO), а "
                           "не файл"));
}

TEST(FileProblemText, SaysWhatWentWrongInRussianAndKeepsThePath) {
  const struct {
    const char* Message;
    const char* Shown;
  } cases[] = {
      {"/д/x.pdf: cannot create: there is no folder /д", "/д/x.pdf: не создать: нет папки /д"},
      {"/x: y.csv: cannot read: Permission denied", "/x: y.csv: не удаётся прочитать: нет доступа"},
      {"/x.png: cannot write: No space left on device",
       "/x.png: не удаётся записать: нет места на диске"},
      {"/x.csv: cannot examine: Some other reason", "/x.csv: не удаётся проверить: сбой системы"},
      {"/x.csv: is larger than 100 bytes", "/x.csv: больше чем 100 байт"},
      {"/x.csv: something new", "/x.csv: something new"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Unit1::FileProblemText(c.Message), QString::fromUtf8(c.Shown)) << c.Message;
  }
}

}  // namespace
}  // namespace jarheat::windowtest
