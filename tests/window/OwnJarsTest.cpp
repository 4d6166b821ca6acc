// The user's own jars in the window: read from the default file or the one
// --jars names, listed after the built-in entries and calculated with; a
// broken file reported once the window is up, with the built-in entries
// going on; names too wide for the selector cut in the closed box but whole
// in the list and the tooltips; the list read again on request.

#include "calc/ACalc.h"
#include "calc/ResultText.h"
#include "jars/OwnJars.h"
#include "platform/text/DecimalSymbol.h"
#include "tests/files/FileTesting.h"
#include "tests/support/ConfigHome.h"
#include "tests/support/ModalDialogs.h"
#include "window/Unit1.h"

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QImage>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTextDocumentFragment>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

void PrintTo(const QString& text, std::ostream* out);

namespace jarheat::windowtest {
namespace {

using jarheat::test::PutFile;
using jarheat::test::TTestFolder;
using jarheat::testing::DialogAnswer;
using jarheat::testing::ModalDialogs;

const std::string kTwoJars =
    "[[jar]]\n"
    "name = \"Банка 0,5 л на пару\"\n"
    "time100 = 21\n"
    "heat_speed = 0.5\n"
    "cool_speed = 0.2\n"
    "\n"
    "[[jar]]\n"
    "name = \"Бутылка 1 л\"\n"
    "time100 = 35\n"
    "heat_speed = 0.3\n"
    "cool_speed = 0.15\n";

QStringList Entries(const QComboBox& box) {
  QStringList entries;
  for (int k = 0; k < box.count(); ++k) {
    entries << box.itemText(k);
  }
  return entries;
}

QStringList BuiltInNames() {
  QStringList names;
  for (const ACalc::TModel& model : ACalc::Catalogue) {
    names << QString::fromStdString(model.Name);
  }
  return names;
}

using jarheat::test::TConfigHome;

class OwnJarsTest : public ::testing::Test {
 protected:
  void SetUp() override { jarheat::text::SetCurrentDecimalSymbol("."); }
  void TearDown() override { Close(); }

  // Closes the window and forgets the dialogs it showed.
  void Close() {
    form_.reset();
    home_.reset();
    dialogs_ = std::make_unique<ModalDialogs>();
  }

  // The default file of a configuration folder of the test's own.
  std::filesystem::path DefaultFile() {
    if (!home_) {
      home_ = std::make_unique<TConfigHome>(folder_.Path() / "config");
    }
    return folder_.Path() / "config" / "jarheat" / "jars.toml";
  }
  std::string PutJarFile(const std::string& name, const std::string& content) {
    std::filesystem::create_directories(folder_.Path());
    PutFile(folder_.Path() / name, content);
    return folder_.File(name);
  }

  // Makes and shows the window as the program does; any dialog its
  // start-up brings is answered as `dialogs_` was told.
  Unit1::TForm1& Open(std::optional<std::string> jarFile = std::nullopt) {
    if (!home_) {
      home_ = std::make_unique<TConfigHome>(folder_.Path() / "no-config");
    }
    form_ = std::make_unique<Unit1::TForm1>(std::move(jarFile));
    form_->SpinEdit1->SetDecimalSymbol(".");
    form_->show();
    QApplication::setActiveWindow(form_.get());
    EXPECT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
    // Let the start-up's posted work (the warning) run.
    QTest::qWait(20);
    return *form_;
  }

  // The four result texts of a calculation with `model`, as the window
  // shows them.
  static QStringList ExpectedResults(const ACalc::TModel& model, int keepTemp, int keepTime) {
    class TNoCurve final : public ACalc::TCurveSeries {
     public:
      void Clear() override {}
      int AddXY(double, double, std::string_view, ACalc::TColor) override { return 0; }
    } heat, cool;
    ACalc::TCalcResult result;
    ACalc::Simulate(ACalc::CalcFor(model, keepTemp, keepTime), result, heat, cool, ".");
    const ACalc::TResultTexts texts = ACalc::ResultTexts(result, ".");
    return {QString::fromStdString(texts.Efficiency), QString::fromStdString(texts.TimeOver100),
            QString::fromStdString(texts.MaxTemp), QString::fromStdString(texts.KeepSpent)};
  }
  static QStringList Results(const Unit1::TForm1& form) {
    return {form.Label11->text(), form.Label12->text(), form.Label13->text(), form.Label14->text()};
  }

  TTestFolder folder_;
  std::unique_ptr<ModalDialogs> dialogs_ = std::make_unique<ModalDialogs>();
  std::unique_ptr<TConfigHome> home_;
  std::unique_ptr<Unit1::TForm1> form_;
};

// Where the own jars come from: the default file when there is one, the
// file the option names in its place.
TEST_F(OwnJarsTest, TheFilesJarsFollowTheBuiltInEntriesAndAreCalculatedWith) {
  struct TCase {
    const char* What;
    bool DefaultFile;
    bool ExplicitFile;
  };
  const QStringList own{QStringLiteral("Банка 0,5 л на пару"), QStringLiteral("Бутылка 1 л")};
  for (const TCase& c :
       {TCase{"the default file", true, false}, TCase{"a file named by --jars", false, true},
        TCase{"--jars wins over the default file", true, true}}) {
    SCOPED_TRACE(c.What);
    std::optional<std::string> explicitFile;
    if (c.DefaultFile) {
      const std::filesystem::path file = DefaultFile();
      std::filesystem::create_directories(file.parent_path());
      // The default file has other jars, so that the test sees which file
      // was read.
      PutFile(file, c.ExplicitFile ? "[[jar]]\nname = \"не та\"\ntime100 = 1\nheat_speed = 1\n"
                                     "cool_speed = 1\n"
                                   : kTwoJars);
    }
    if (c.ExplicitFile) {
      explicitFile = PutJarFile("mine.toml", kTwoJars);
    }
    Unit1::TForm1& form = Open(explicitFile);
    EXPECT_EQ(dialogs_->Seen().size(), 0u);
    EXPECT_EQ(Entries(*form.ComboBox2), BuiltInNames() + own);
    ASSERT_EQ(form.Models.size(), 6u);
    EXPECT_EQ(form.Models[5].Time100, 35);
    EXPECT_EQ(form.Models[5].HeatSpeed, 0.3);
    EXPECT_EQ(form.Models[5].CoolSpeed, 0.15);
    EXPECT_EQ(form.ComboBox2->currentIndex(), 0);

    form.ComboBox2->setCurrentIndex(5);
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    EXPECT_EQ(Results(form), ExpectedResults(form.Models[5], 120, 60));
    Close();
  }
}

// A file with any problem gives the built-in entries only and one warning,
// shown over the window once it is up, naming the file, the line and what
// is wrong.
TEST_F(OwnJarsTest, ABrokenFileIsReportedOnceAndTheBuiltInEntriesGoOn) {
  struct TCase {
    const char* What;
    std::string Content;  // none: the file does not exist
    bool Exists;
    QString Expected;  // what the warning says after the file's path, in Russian
  };
  const TCase cases[] = {
    {"a speed out of range",
     kTwoJars + "\n[[jar]]\nname = \"x\"\ntime100 = 1\n"
                "heat_speed = 99\ncool_speed = 1\n",
     true, QStringLiteral(", строка 16: heat_speed: должно быть числом больше 0 и не больше 20")},
    {"a misspelt key", "[[jar]]\nname = \"x\"\ntime100 = 1\nheat_sped = 1\ncool_speed = 1\n", true,
     QStringLiteral(", строка 4: \"heat_sped\": неизвестный ключ; у банки есть только name, "
                    "time100, heat_speed и cool_speed")},
    {"not TOML at all", "[[jar]\n", true, QStringLiteral(", строка 1: ошибка разметки TOML: ")},
    {"a missing file", "", false, QStringLiteral("")},
  // Opened without waiting for a writer that never comes, so that the
  // window does appear.
#if !defined(_WIN32)  // Windows has no FIFOs in its folders
    {"a FIFO", "", false, QStringLiteral(": это именованный канал (FIFO), а не файл")},
#endif
  };
#if !defined(_WIN32)
  ASSERT_EQ(::mkfifo((folder_.Path() / "fifo.toml").c_str(), 0600), 0);
#endif
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    const std::string file = c.Exists ? PutJarFile("broken.toml", c.Content)
                             : std::string_view(c.What) == "a FIFO" ? folder_.File("fifo.toml")
                                                                    : folder_.File("missing.toml");
    dialogs_->Expect(DialogAnswer::Key(Qt::Key_Return));
    Unit1::TForm1& form = Open(file);
    ASSERT_TRUE(QTest::qWaitFor([this] { return dialogs_->Pending() == 0; }));
    ASSERT_EQ(dialogs_->Seen().size(), 1u);
    const auto& dialog = dialogs_->Seen().back();
    EXPECT_EQ(dialog.icon, QMessageBox::Warning);
    EXPECT_EQ(dialog.textFormat, Qt::PlainText);
    EXPECT_EQ(dialog.parent, &form);
    // Long words, such as the path, may carry invisible break opportunities.
    const QString text = QString(dialog.text).remove(QChar(0x200B));
    EXPECT_TRUE(
        text.startsWith(QStringLiteral("Свои банки не загружены, в списке только встроенные:\n\n")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromStdString(file) + c.Expected)) << text.toStdString();
    EXPECT_EQ(Entries(*form.ComboBox2), BuiltInNames());
    EXPECT_EQ(form.Models.size(), ACalc::kModelCount);
    EXPECT_TRUE(form.JarFileProblem().isEmpty());

    // The window works on with the built-in entries, and says it only once.
    form.ComboBox2->setCurrentIndex(3);
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    EXPECT_EQ(Results(form), ExpectedResults(ACalc::Catalogue[3], 120, 60));
    form.hide();
    form.show();
    QTest::qWait(20);
    EXPECT_EQ(dialogs_->Seen().size(), 1u);
    Close();
  }
}

// Without an own-jar file the selector is the plain one it always was.
TEST_F(OwnJarsTest, WithoutAFileTheSelectorIsUntouched) {
  Unit1::TForm1& form = Open();
  EXPECT_EQ(Entries(*form.ComboBox2), BuiltInNames());
  EXPECT_EQ(form.ComboBox2->style(), QApplication::style());
  EXPECT_TRUE(form.ComboBox2->toolTip().isEmpty());
  EXPECT_EQ(dialogs_->Seen().size(), 0u);
}

// The closed box of a plain combo box showing `text`, at the selector's
// size and font.
QImage PlainBox(const QComboBox& like, const QString& text) {
  QWidget window;
  window.setFont(like.window()->font());
  QComboBox plain(&window);
  plain.setFont(like.font());
  plain.setGeometry(like.geometry());
  plain.addItem(text);
  window.resize(like.window()->size());
  window.show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
  return plain.grab().toImage();
}

TEST_F(OwnJarsTest, ANameWiderThanTheSelectorIsCutInTheBoxAndWholeInTheListAndTooltips) {
  const QString longName = QStringLiteral(
      "Банка 0,5 л с широким горлом, на пару, в большом автоклаве на даче у бабушки");
  const QString shortName = QStringLiteral("Моя банка");
  const std::string file = PutJarFile(
      "long.toml",
      "[[jar]]\nname = \"" + longName.toStdString() +
          "\"\ntime100 = 21\nheat_speed = 0.5\ncool_speed = 0.2\n\n[[jar]]\nname = \"" +
          shortName.toStdString() + "\"\ntime100 = 21\nheat_speed = 0.5\ncool_speed = 0.2\n");
  Unit1::TForm1& form = Open(file);
  QComboBox& box = *form.ComboBox2;
  ASSERT_EQ(box.count(), 6);
  const QFontMetrics metrics(box.font());
  QStyleOptionComboBox option;
  option.initFrom(&box);
  const int room =
      box.style()
          ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &box)
          .width() -
      2;
  ASSERT_GT(metrics.horizontalAdvance(longName), room);

  // Closed: the name cut with "…" at the right, drawn as a plain box draws
  // that cut text; the box's tooltip holds the whole name.
  box.setCurrentIndex(4);
  EXPECT_EQ(box.currentText(), longName);
  EXPECT_EQ(box.toolTip(), longName);
  const QString cut = metrics.elidedText(longName, Qt::ElideRight, room);
  ASSERT_TRUE(cut.endsWith(u'…'));
  EXPECT_EQ(box.grab().toImage(), PlainBox(box, cut));

  // A name that fits is drawn exactly as ever and has no tooltip.
  box.setCurrentIndex(5);
  EXPECT_TRUE(box.toolTip().isEmpty());
  EXPECT_EQ(box.grab().toImage(), PlainBox(box, shortName));
  for (int k = 0; k < 4; ++k) {
    EXPECT_FALSE(box.itemData(k, Qt::ToolTipRole).isValid()) << k;
  }
  EXPECT_FALSE(box.itemData(5, Qt::ToolTipRole).isValid());
  EXPECT_EQ(box.itemData(4, Qt::ToolTipRole).toString(), longName);

  // Open: the list is wide enough for the whole name.
  box.showPopup();
  QAbstractItemView* list = box.view();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
  const QRect entry = list->visualRect(box.model()->index(4, 0));
  EXPECT_GE(entry.width(), metrics.horizontalAdvance(longName));
  box.hidePopup();

  // A wide name that looks like markup is shown as the text it is.
  const QString markup =
      QStringLiteral("<b>Банка</b> 0,5 л &amp; крышка твист-офф, на пару, в большом автоклаве");
  PutFile(file, "[[jar]]\nname = \"" + markup.toStdString() +
                    "\"\ntime100 = 21\nheat_speed = 0.5\ncool_speed = 0.2\n");
  form.ReloadOwnJars(4);
  ASSERT_EQ(box.currentText(), markup);
  for (const QString& tip : {box.toolTip(), box.itemData(4, Qt::ToolTipRole).toString()}) {
    EXPECT_EQ(QTextDocumentFragment::fromHtml(tip).toPlainText(), markup) << tip.toStdString();
  }
}

// ReloadOwnJars, after a profile was added to the file: the new list, the
// entry asked for selected.
TEST_F(OwnJarsTest, ReloadReadsTheFileAgainAndSelectsTheEntryAskedFor) {
  const std::string file = PutJarFile("grow.toml", kTwoJars);
  Unit1::TForm1& form = Open(file);
  ASSERT_EQ(form.ComboBox2->count(), 6);
  ACalc::TModel added;
  added.Name = "Добавленная";
  added.Time100 = 30;
  added.HeatSpeed = 0.4;
  added.CoolSpeed = 0.1;
  ASSERT_EQ(jarheat::jars::AppendJar(file, added), 2u);

  form.ReloadOwnJars(6);
  EXPECT_EQ(form.ComboBox2->count(), 7);
  EXPECT_EQ(form.ComboBox2->currentIndex(), 6);
  EXPECT_EQ(form.ComboBox2->currentText(), QStringLiteral("Добавленная"));
  ASSERT_EQ(form.Models.size(), 7u);
  EXPECT_EQ(form.Models[6].Time100, 30);
  QTest::mouseClick(form.Button1, Qt::LeftButton);
  EXPECT_EQ(Results(form), ExpectedResults(added, 120, 60));

  // An index that is not there selects the first entry.
  form.ReloadOwnJars(99);
  EXPECT_EQ(form.ComboBox2->currentIndex(), 0);

  // A file broken meanwhile: the warning at once, the built-in entries.
  PutFile(file, "[[jar]]\nname = 5\n");
  dialogs_->Expect(DialogAnswer::Key(Qt::Key_Escape));
  form.ReloadOwnJars(5);
  ASSERT_EQ(dialogs_->Seen().size(), 1u);
  EXPECT_TRUE(QString(dialogs_->Seen()[0].text)
                  .remove(QChar(0x200B))
                  .contains(QStringLiteral("Ошибка в файле банок ") + QString::fromStdString(file) +
                            QStringLiteral(", строка 2: name: ")));
  EXPECT_EQ(Entries(*form.ComboBox2), BuiltInNames());
  EXPECT_EQ(form.ComboBox2->currentIndex(), 0);
}

// The window calculates with the linear model only: a conduction jar of the
// file is not offered, and the linear jars after it keep their entries.
TEST_F(OwnJarsTest, ConductionJarsAreLeftOutOfTheSelector) {
  const std::string conduction =
      "[[jar]]\nname = \"Тушёнка\"\nmodel = \"conduction\"\nradius = 40\nheight = 110\n"
      "diffusivity = 0.15\nstart_temp = 20\ncome_up = 20\nautoclave_cool_speed = 2.6667\n"
      "cooling_medium = 40\n\n";
  const std::string file = PutJarFile("mixed.toml", conduction + kTwoJars);
  Unit1::TForm1& form = Open(file);
  EXPECT_EQ(dialogs_->Seen().size(), 0u);
  const QStringList linear{QStringLiteral("Банка 0,5 л на пару"), QStringLiteral("Бутылка 1 л")};
  EXPECT_EQ(Entries(*form.ComboBox2), BuiltInNames() + linear);
  ASSERT_EQ(form.Models.size(), 6u);
  EXPECT_EQ(form.Models[5].Time100, 35);

  // A profile saved to the file is asked for by its place there (3rd),
  // and selected at its entry (7th).
  ACalc::TModel added{"Добавленная", 30, 0.4, 0.1};
  ASSERT_EQ(jarheat::jars::AppendJar(file, added), 3u);
  form.ReloadOwnJars(static_cast<int>(ACalc::kModelCount) + 3);
  EXPECT_EQ(form.ComboBox2->currentText(), QStringLiteral("Добавленная"));
  EXPECT_EQ(form.ComboBox2->currentIndex(), 6);
  // The conduction jar's place selects the first entry.
  form.ReloadOwnJars(static_cast<int>(ACalc::kModelCount));
  EXPECT_EQ(form.ComboBox2->currentIndex(), 0);
}

}  // namespace
}  // namespace jarheat::windowtest
