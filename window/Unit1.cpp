#include "window/Unit1.h"

#include <algorithm>

#include "calc/FValue.h"
#include "calc/ResultText.h"
#include "jars/OwnJars.h"
#include "platform/chart/TChart.h"
#include "platform/files/Files.h"
#include "platform/text/DecimalSymbol.h"
#include "platform/text/StrToInt.h"
#include "platform/widgets/Accessibility.h"
#include "platform/widgets/ComboEntries.h"
#include "platform/widgets/ExceptionDialog.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/Guarded.h"
#include "platform/widgets/OpenURL.h"
#include "platform/widgets/RegionalSettings.h"
#include "window/MeasuredRun.h"
#include "window/ProcessWindow.h"
#include "window/Report.h"
#include "window/UserMessages.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QDebug>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPalette>
#include <QScreen>
#include <QShortcut>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <utility>

namespace Unit1 {

TForm1* Form1 = nullptr;

namespace {

using jarheat::chart::TChart;
using jarheat::widgets::Guarded;

void SetFontColour(QWidget& widget, QRgb colour) {
  QPalette palette = widget.palette();
  palette.setColor(QPalette::WindowText, QColor(colour));
  widget.setPalette(palette);
}

void SetPixelHeight(QWidget& widget, int pixels) {
  QFont font = widget.font();
  font.setPixelSize(pixels);
  widget.setFont(font);
}

bool IsEnter(const QKeyEvent& key) {
  const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
  return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && modifiers == Qt::NoModifier;
}

QRgb BandColour(ACalc::TBand band) {
  switch (band) {
    case ACalc::TBand::Red:
      return kRedBand;
    case ACalc::TBand::Orange:
      return kOrangeBand;
    case ACalc::TBand::Green:
      break;
  }
  return kGreenBand;
}

}  // namespace

void SetUpChart(TChart& chart, jarheat::chart::TLineSeries*& heat,
                jarheat::chart::TLineSeries*& cool) {
  using jarheat::chart::TMarkFormat;
  heat = &chart.AddSeries();
  cool = &chart.AddSeries();
  heat->SetTitle(QStringLiteral("Нагрев"));
  heat->SetLinePen(Qt::red, 3);
  cool->SetTitle(QStringLiteral("Охлаждение"));
  cool->SetLinePen(Qt::blue, 3);
  chart.SetLegendVisible(true);
  chart.SetLegendColumnCount(2);
  chart.SetLegendFrameVisible(false);
  chart.SetLegendBrush(std::nullopt);
  chart.SetAxisNiceSteps(TChart::TAxisKind::Left, true);
  chart.SetAxisMarkFormat(TChart::TAxisKind::Left, TMarkFormat::General(9));
  chart.SetAxisNiceSteps(TChart::TAxisKind::Bottom, false);
  chart.SetAxisMarkFormat(TChart::TAxisKind::Bottom, TMarkFormat::Fixed(0));
}

TForm1::TForm1(QWidget* parent) : TForm1(std::nullopt, parent) {}

TForm1::TForm1(std::optional<std::string> jarFile, QWidget* parent)
    : QWidget(parent), m_jarFile(std::move(jarFile)) {
  jarheat::widgets::InstallAccessibleDescriptions();
  // The layout is drawn for the platform's default font; the window carries
  // it itself so that it looks the same under any desktop's font settings.
  setFont(jarheat::widgets::DefaultFont());
  setupUi(this);

  // Fixed size, minimise but no maximise, and no default button: Enter in a
  // field does nothing.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(720, 576);

  for (QWidget* heading : {static_cast<QWidget*>(Label5), static_cast<QWidget*>(Label6),
                           static_cast<QWidget*>(Label7), static_cast<QWidget*>(Label8),
                           static_cast<QWidget*>(Label9), static_cast<QWidget*>(Label12),
                           static_cast<QWidget*>(Label13), static_cast<QWidget*>(Label14)}) {
    SetPixelHeight(*heading, 16);
  }
  SetPixelHeight(*Label11, 21);

  // Labels 1 to 10 take the size of their text; 11 to 14 keep their boxes
  // and cut the text at the edge.
  Label9->setText(QStringLiteral("Тема на ") + QStringLiteral(JARHEAT_FORUM_HOST));
  for (QLabel* label : {Label1, Label2, Label3, Label4, Label5, Label6, Label7, Label8,
                        static_cast<QLabel*>(Label9), Label10}) {
    label->adjustSize();
  }

  // Typed text goes into the field as it is: no completion and no growing
  // list.
  ComboBox1->setCompleter(nullptr);
  // It keeps Qt's limit of 32 767 characters: no temperature comes near it,
  // and a paste of millions would make every click wait on laying them out.
  ComboBox1->lineEdit()->setMaxLength(32767);

  // What a screen reader says: the two fields by their captions (an
  // editable combo box would otherwise be named by its value), each result
  // by its caption, the chart by its group box.
  Label1->setBuddy(ComboBox1);
  Label2->setBuddy(SpinEdit1);
  jarheat::widgets::NameEditableComboBox(*ComboBox1, Label1->text());
  SpinEdit1->setAccessibleName(Label2->text());
  Label5->setBuddy(Label11);
  Label6->setBuddy(Label12);
  Label7->setBuddy(Label13);
  Label8->setBuddy(Label14);
  Chart1->setAccessibleName(GroupBox4->title());
  // A click gives the chart the focus, and its menu then opens from the
  // keyboard as well; Tab keeps going round the four inputs only.
  Chart1->setFocusPolicy(Qt::ClickFocus);
  Chart1->installEventFilter(this);
  // A keyboard-only user never gives the chart the focus: the button and the
  // jar list, which have no menu of their own, open the chart's menu by the
  // same keys.
  ComboBox2->installEventFilter(this);

  // Enter presses the focused button, as on any desktop; the window still
  // has no default button, so Enter in a field does nothing.
  Button1->installEventFilter(this);

  // Ctrl+C copies the report wherever the focus is not in a text field: a
  // text field takes the key for its own copy before any shortcut sees it.
  auto* copy = new QShortcut(QKeySequence::Copy, this);
  copy->setContext(Qt::WindowShortcut);
  connect(copy, &QShortcut::activated, this, Guarded([this] { CopyReport(); }));

  SetUpChart(*Chart1, heatline, coolline);
  m_heatCurve.emplace(*heatline);
  m_coolCurve.emplace(*coolline);
  // The chart fills its group box, in the box's own colour.
  Chart1->SetFaceColor(GroupBoxFace(*GroupBox4));
  m_measuredRun =
      new TMeasuredRun(*this, *Chart1, m_jarFile, [this](int index) { ReloadOwnJars(index); });
  connect(m_measuredRun, &TMeasuredRun::Changed, this, Guarded([this] { DescribeResults(); }));

  // The process window from the chart's menu and from anywhere in the
  // window; nothing of it shows here until asked for.
  QMenu& chartMenu = m_measuredRun->Menu();
  chartMenu.addSeparator();
  QAction* process = chartMenu.addAction(QStringLiteral("Процесс и F0…"));
  process->setObjectName(QStringLiteral("ProcessWindowAction"));
  process->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
  process->setShortcutContext(Qt::WidgetShortcut);  // shown in the menu; the window's shortcut acts
  connect(process, &QAction::triggered, this, Guarded([this] { ShowProcessWindow(); }));
  auto* processKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P), this);
  processKey->setContext(Qt::WindowShortcut);
  connect(processKey, &QShortcut::activated, this, Guarded([this] { ShowProcessWindow(); }));

  connect(Button1, &QPushButton::clicked, this, Guarded([this] { Button1Click(Button1); }));
  connect(Label9, &jarheat::widgets::TLabel::clicked, this,
          Guarded([this] { Label9Click(Label9); }));

  // Reading the decimal symbol also describes the results as they stand
  // before any calculation; filling the jar list changes nothing of that.
  ReadDecimalSymbol();
  jarheat::widgets::WatchRegionalSettings(this, [this] { ReadDecimalSymbol(); });

  Guarded([this] { FormCreate(this); })();

  // Centred on the screen when first shown.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - rect().center());
  }
}

TForm1::~TForm1() {
  if (Form1 == this) {
    Form1 = nullptr;
  }
}

void TForm1::FormCreate(QObject* /*Sender*/) {
  m_jarProblem = FillJars();
  // Clearing the list dropped the selection the layout gave; the first
  // entry is selected again.
  ComboBox2->setCurrentIndex(0);
}

QString TForm1::FillJars() {
  QString problem;
  m_jarProblemAsRead.clear();
  jarheat::jars::TJarList own;
  try {
    own = jarheat::jars::LoadOwnJars(m_jarFile, jarheat::jars::TJarEnvironment::FromProcess());
    // A place that cannot be looked for is no file: the window starts as
    // without one, and the reason goes where a program's warnings go.
    if (!own.Warning.empty()) {
      qWarning("jarheat: warning: %s", own.Warning.c_str());
    }
  } catch (const jarheat::jars::EJarFileError& error) {
    problem = JarFileProblemText(error.what());
    m_jarProblemAsRead = QString::fromUtf8(error.what());
  } catch (const jarheat::files::EFileError& error) {
    problem = FileProblemText(error.what());
    m_jarProblemAsRead = QString::fromUtf8(error.what());
  }

  ComboBox2->clear();
  Models.clear();
  Models.reserve(ACalc::kModelCount + own.Jars.size());
  for (const ACalc::TModel& model : ACalc::Catalogue) {
    Models.push_back(model);
  }
  // The window calculates with the linear model only: its selector lists
  // the built-in jars and the own linear ones, and leaves conduction jars
  // (which jarheat-cli and the process window calculate) out.
  m_ownPlaces.clear();
  for (std::size_t place = 0; place < own.Jars.size(); ++place) {
    if (ACalc::TModel* linear = std::get_if<ACalc::TModel>(&own.Jars[place].Profile)) {
      Models.push_back(std::move(*linear));
      m_ownPlaces.push_back(place);
    }
  }
  QStringList names;
  names.reserve(static_cast<qsizetype>(Models.size()));
  for (const ACalc::TModel& model : Models) {
    names.append(QString::fromStdString(model.Name));
  }
  ComboBox2->addItems(names);
  // The built-in names all fit; only own names may need cutting, and
  // without them the box stays exactly as it always was.
  if (Models.size() > ACalc::kModelCount) {
    if (!m_wideEntriesElided) {
      jarheat::widgets::ElideWideEntries(*ComboBox2);
      m_wideEntriesElided = true;
    }
    jarheat::widgets::MarkWideEntries(*ComboBox2);
  }
  return problem;
}

void TForm1::ReloadOwnJars(int selectIndex) {
  if (m_process != nullptr) m_process->ReloadJars();
  m_jarProblem = FillJars();
  // An own jar is asked for by its place in the file, which differs from
  // its entry when conduction jars stand before it.
  int entry =
      selectIndex >= 0 && selectIndex < static_cast<int>(ACalc::kModelCount) ? selectIndex : 0;
  if (selectIndex >= static_cast<int>(ACalc::kModelCount)) {
    const auto place = static_cast<std::size_t>(selectIndex) - ACalc::kModelCount;
    const auto found = std::find(m_ownPlaces.begin(), m_ownPlaces.end(), place);
    if (found != m_ownPlaces.end()) {
      entry = static_cast<int>(ACalc::kModelCount) + static_cast<int>(found - m_ownPlaces.begin());
    }
  }
  ComboBox2->setCurrentIndex(entry);
  if (isVisible()) {
    ShowJarProblem();
  }
}

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The warning comes over the window, once it is there.
  if (!m_jarProblem.isEmpty()) {
    QTimer::singleShot(0, this, Guarded([this] { ShowJarProblem(); }));
  }
}

void TForm1::ShowJarProblem() {
  if (m_jarProblem.isEmpty()) {
    return;
  }
  const QString problem = std::exchange(m_jarProblem, QString());
  // A long path wraps within the screen instead of being cut off.
  QMessageBox box(
      QMessageBox::Warning, jarheat::widgets::ApplicationTitle(),
      jarheat::widgets::WithBreaksInLongWords(
          QStringLiteral("Свои банки не загружены, в списке только встроенные:\n\n") + problem),
      QMessageBox::Ok, this);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

void TForm1::Button1Click(QObject* /*Sender*/) {
  auto Calc = std::make_unique<ACalc::TCalc>();
  TInputs inputs{ComboBox1->currentText(), 0, ComboBox2->currentIndex(), ComboBox2->currentText()};
  Calc->KeepTemp = jarheat::text::StrToInt(inputs.Temperature.toStdString());
  Calc->KeepTime = inputs.Minutes = SpinEdit1->Value();
  ACalc::UseModel(*Calc, Models.at(static_cast<std::size_t>(inputs.Jar)));

  ACalc::TCalcResult Result;
  ACalc::Simulate(*Calc, Result, *m_heatCurve, *m_coolCurve);

  QStringList lines;
  lines.reserve(static_cast<qsizetype>(Result.Log.size()));
  for (const std::string& line : Result.Log) {
    lines.append(QString::fromStdString(line));
  }
  Memo1->SetLines(std::move(lines));
  Result.Log.clear();

  const ACalc::TResultTexts texts =
      ACalc::ResultTexts(Result, jarheat::text::CurrentDecimalSymbol());
  Label11->setText(QString::fromStdString(texts.Efficiency));
  SetFontColour(*Label11, BandColour(ACalc::EfficiencyBand(Result.Efficiency)));
  Label12->setText(QString::fromStdString(texts.TimeOver100));
  Label13->setText(QString::fromStdString(texts.MaxTemp));
  Label14->setText(QString::fromStdString(texts.KeepSpent));

  m_lastInputs = std::move(inputs);
  m_band =
      BandText(ACalc::EfficiencyBand(Result.Efficiency), jarheat::text::CurrentDecimalSymbol());
  ShowFValue(*Calc);
  DescribeResults();
}

void TForm1::ShowFValue(const ACalc::TCalc& calc) {
  // The F-value follows the temperatures the simulation gives the jar, not
  // the chart's lines, which reach the holding temperature and start cooling
  // there.
  const ACalc::TLethality f0;
  m_fvalue = FValueText(ACalc::ModelFValue(calc, f0), f0, jarheat::text::CurrentDecimalSymbol());
  Label11->setToolTip(m_fvalue);
  Label5->setToolTip(m_fvalue);
}

void TForm1::DescribeResults() {
  if (!m_lastInputs) {
    const QString explanation = FValueExplanation(jarheat::text::CurrentDecimalSymbol());
    Label11->setToolTip(explanation);
    Label5->setToolTip(explanation);
    Label11->setAccessibleDescription(QStringLiteral("расчёта ещё не было"));
    Chart1->setAccessibleDescription(
        MeasuredText().isEmpty() ? QStringLiteral("Пусто: расчёта ещё не было.")
                                 : QStringLiteral("Расчёта ещё не было. ") + MeasuredText());
    return;
  }
  // The colour of the efficiency in words, and the results once more on the
  // chart, for those who cannot see either.
  Label11->setAccessibleDescription(m_band);
  const QChar space(u' ');
  QStringList parts{Label5->text() + space + Label11->text() + QStringLiteral(" (") + m_band + u')',
                    Label6->text() + space + Label12->text(),
                    Label7->text() + space + Label13->text(),
                    Label8->text() + space + Label14->text(), m_fvalue};
  if (!MeasuredText().isEmpty()) parts << MeasuredText();
  Chart1->setAccessibleDescription(parts.join(QStringLiteral("; ")));
}

QString TForm1::MeasuredText() const {
  if (m_measuredRun == nullptr || !m_measuredRun->Shown()) return QString();
  return LogSummary(*m_measuredRun->Shown(), jarheat::text::CurrentDecimalSymbol());
}

QString TForm1::ReportText() const {
  TReport report;
  if (m_lastInputs) {
    report.Temperature = m_lastInputs->Temperature;
    report.Minutes = m_lastInputs->Minutes;
    report.Jar = m_lastInputs->JarName;
    report.Band = m_band;
    report.FValue = m_fvalue;
    report.Trace = Memo1->Lines();
  } else {
    report.Temperature = ComboBox1->currentText();
    report.Minutes = SpinEdit1->Value();
    report.Jar = ComboBox2->currentText();
    report.Band = QStringLiteral("расчёта ещё не было");
    report.FValue = FValueExplanation(jarheat::text::CurrentDecimalSymbol());
  }
  report.Efficiency = Label11->text();
  report.TimeOver100 = Label12->text();
  report.MaxTemp = Label13->text();
  report.KeepSpent = Label14->text();
  report.Measured = MeasuredText();
  return Unit1::ReportText(report);
}

void TForm1::CopyReport() { QGuiApplication::clipboard()->setText(ReportText()); }

TProcessWindow* TForm1::ShowProcessWindow() {
  if (m_process == nullptr) {
    m_process = new TProcessWindow(m_jarFile, this);
    m_process->setAttribute(Qt::WA_DeleteOnClose);
  }
  m_process->show();
  m_process->raise();
  m_process->activateWindow();
  return m_process;
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  // The chart's menu from the keyboard, where a right click opens it: the
  // Menu key or Shift+F10 while the chart, the button or the jar list has the
  // focus (the text fields keep the keys for their own menus).
  if (watched == Chart1 || watched == Button1 || watched == ComboBox2) {
    bool menuKey = false;
    if (event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(event);
      menuKey = key->key() == Qt::Key_Menu ||
                (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier);
    } else if (event->type() == QEvent::ContextMenu) {
      menuKey = static_cast<QContextMenuEvent*>(event)->reason() != QContextMenuEvent::Mouse;
    }
    if (menuKey) {
      emit Chart1->ContextMenuRequested(Chart1->rect().center());
      return true;
    }
  }
  if (watched == Button1 && event->type() == QEvent::KeyPress &&
      IsEnter(*static_cast<QKeyEvent*>(event)) && Button1->isEnabled()) {
    Button1->click();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void TForm1::Label9Click(QObject* /*Sender*/) {
  jarheat::widgets::OpenURL(QStringLiteral(JARHEAT_FORUM_URL));
}

void TForm1::ReadDecimalSymbol() {
  const std::string point = jarheat::widgets::UserDecimalPoint();
  jarheat::text::SetCurrentDecimalSymbol(point);
  SpinEdit1->SetDecimalSymbol(jarheat::text::CurrentDecimalSymbol());
  Chart1->SetDecimalSymbol(point);
  // The sentence shown before the first calculation has a number in it.
  if (!m_lastInputs) {
    DescribeResults();
  }
}

void TForm1::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LocaleChange) {
    ReadDecimalSymbol();
  }
  // The chart's face is worked out from the group box's style and colours,
  // not taken from the palette as it paints: a new palette or style at run
  // time needs it worked out again, as the chart's labels follow by
  // themselves. The chart exists once the measured run does.
  if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) &&
      m_measuredRun != nullptr) {
    Chart1->SetFaceColor(GroupBoxFace(*GroupBox4));
  }
  QWidget::changeEvent(event);
}

}  // namespace Unit1
