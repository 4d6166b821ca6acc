/*
 * Builds the window in which the user ticks jars, sets a holding temperature, a heating time and a
 * target, and sees the lethality reached, with a chart and a movable minute cursor. A change of
 * input runs Recalculate, which makes a new record in m_record and fills the labels and the chart
 * from it; ShowDeviation then adds a text and curves from an opened autoclave log. The readout,
 * the cursor line and the saved protocol are taken from that same record, and with none there is
 * nothing to read out or save. Dynamic properties named shown and failed on two labels carry state
 * between these methods.
 */
#include "window/ProcessWindow.h"

#include "calc/ACalc.h"
#include "cli/AutoclaveLog.h"
#include "jars/OwnJars.h"
#include "logs/LogFile.h"
#include "logs/LogReader.h"
#include "platform/chart/TChart.h"
#include "platform/files/Files.h"
#include "platform/text/DecimalSymbol.h"
#include "platform/text/NumberText.h"
#include "platform/widgets/ExceptionDialog.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/Guarded.h"
#include "record/RecordChart.h"
#include "record/RecordPdf.h"
#include "record/RecordText.h"
#include "window/LogPreview.h"
#include "window/MeasuredRun.h"
#include "window/UserMessages.h"
#include "window/UserSettings.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineF>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QShortcut>
#include <QSpinBox>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#ifndef JARHEAT_VERSION
#error "JARHEAT_VERSION must be defined by the build"
#endif

namespace Unit1 {
namespace {

using jarheat::widgets::Guarded;

// Restore reads these keys and Remember writes them, except the folder, which is written after a
// file was opened or saved. Changing a key's text loses the value a user has stored under the old
// one, and the default is used without a word.
const char* const kGeometryKey = "process/geometry";
const char* const kJarsKey = "process/jars";
const char* const kTempKey = "process/temp";
const char* const kMinuteKey = "process/minute";
const char* const kTargetKey = "process/target";
const char* const kTrefKey = "process/tref";
const char* const kZKey = "process/z";
const char* const kDetailsKey = "process/details";
const char* const kFolderKey = "process/folder";

void SetColour(QWidget& widget, QColor colour) {
  QPalette palette = widget.palette();
  palette.setColor(QPalette::WindowText, colour);
  widget.setPalette(palette);
}

// A Qt font has its size either in pixels or in points, and the other getter then gives -1, so the
// unit in use has to be found first. A font of 16 pixels scaled by 1.75 becomes 28; one of 13
// pixels scaled by 1.25 gives 16.25 and is rounded to 16. Point sizes keep their fraction.
QFont Scaled(const QFont& base, double factor, bool bold) {
  QFont font = base;
  if (font.pixelSize() > 0) {
    font.setPixelSize(static_cast<int>(std::lround(font.pixelSize() * factor)));
  } else {
    font.setPointSizeF(font.pointSizeF() * factor);
  }
  font.setBold(bold);
  return font;
}

// The readout's minute on the chart: a thin black line across the plot,
// over the chart and not part of its pictures.
class TCursorLine final : public QWidget {
 public:
  explicit TCursorLine(QWidget* parent) : QWidget(parent) {
    // The line's widget covers the whole chart. Without this attribute it would take the mouse
    // moves that the window's event filter waits for on the chart, and the chart's own dragging
    // and clicks with them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Nothing is painted behind the line, so the chart shows through everywhere else.
    setAttribute(Qt::WA_NoSystemBackground);
  }
  // Takes the line in the widget's own logical coordinates; nothing passed in takes the line away
  // at the next paint.
  void Place(std::optional<QLineF> line) {
    m_line = line;
    update();
  }

 protected:
  void paintEvent(QPaintEvent* /*event*/) override {
    if (!m_line) return;
    QPainter painter(this);
    painter.setPen(QPen(QColor(0, 0, 0), 1, Qt::SolidLine));
    painter.drawLine(*m_line);
  }

 private:
  std::optional<QLineF> m_line;
};

}  // namespace

// Held through a shared pointer, so that OpenAutoclaveLog can put the earlier log back when a new
// one cannot be used. Log feeds the prediction, while Probes come from a second reading of the
// same file and are only drawn.
struct TProcessWindow::TAutoclaveLog {
  QString Path;
  jarheat::logs::TLog Log;
  // The probes the log measured in jars beside the autoclave, if it has
  // any: (minutes from the first sample, °C).
  std::vector<std::pair<QString, ACalc::THistory>> Probes;
};

TProcessWindow::TProcessWindow(std::optional<std::string> jarFile, QWidget* parent)
    : QMainWindow(parent), m_jarFile(std::move(jarFile)) {
  setObjectName(QStringLiteral("ProcessWindow"));
  setWindowFlag(Qt::Window);
  setWindowTitle(QStringLiteral("Процесс и F0"));
  setFont(jarheat::widgets::DefaultFont());

  // The questions to the user are replaceable functions. The file questions answer with an empty
  // string when the user cancels, and their callers then stop without a message.
  m_ask.RecordFile = [](QWidget* owner, const QString& suggested) {
    return QFileDialog::getSaveFileName(owner, QStringLiteral("Сохранить протокол"), suggested,
                                        QStringLiteral("PDF (*.pdf)"));
  };
  m_ask.AutoclaveLog = [](QWidget* owner, const QString& folder) {
    return QFileDialog::getOpenFileName(
        owner, QStringLiteral("Открыть журнал автоклава"), folder,
        QStringLiteral("Журналы температуры (*.csv *.tsv *.txt *.log);;Все файлы (*)"));
  };
  // Gives nothing when the dialog is cancelled. Reading the log's head may raise an error; it
  // passes out of this function into the handlers of OpenAutoclaveLog, which asks from inside its
  // try block.
  m_ask.AutoclaveLogOptions =
      [](QWidget* owner, const QString& path) -> std::optional<jarheat::logs::TReadOptions> {
    TLogPreviewDialog dialog(owner, path, jarheat::logs::ReadLogHead(path.toStdString()), {},
                             {jarheat::logs::TColumnRole::Autoclave});
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Options();
  };
  m_ask.PictureFile = [](QWidget* owner, const QString& suggested) {
    return QFileDialog::getSaveFileName(
        owner, QStringLiteral("Сохранить график"), suggested,
        kSvgPictures ? QStringLiteral("PNG (*.png);;SVG (*.svg)") : QStringLiteral("PNG (*.png)"));
  };

  auto* central = new QWidget(this);
  setCentralWidget(central);
  auto* page = new QVBoxLayout(central);

  // The answer first, large; what it rests on under it.
  m_answer = new QLabel(central);
  m_answer->setObjectName(QStringLiteral("AnswerLabel"));
  m_answer->setFont(Scaled(font(), 1.75, true));
  m_answer->setWordWrap(true);
  m_answer->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  // Has to follow the call above: text selectable by keyboard makes Qt set the label's focus
  // policy to click focus, and Tab would then pass the answer by.
  m_answer->setFocusPolicy(Qt::StrongFocus);
  m_weakest = new QLabel(central);
  m_weakest->setObjectName(QStringLiteral("WeakestLabel"));
  m_weakest->setWordWrap(true);
  m_solve = new QLabel(central);
  m_solve->setObjectName(QStringLiteral("SolveLabel"));
  m_solve->setFont(Scaled(font(), 1.25, true));
  m_solve->setWordWrap(true);
  m_solve->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  m_solve->setFocusPolicy(Qt::StrongFocus);
  m_efficiency = new QLabel(central);
  m_efficiency->setObjectName(QStringLiteral("EfficiencyLabel"));
  m_efficiency->setFont(Scaled(font(), 0.9, false));
  m_efficiency->setWordWrap(true);
  m_deviation = new QLabel(central);
  m_deviation->setObjectName(QStringLiteral("DeviationLabel"));
  m_deviation->setWordWrap(true);
  m_deviation->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  m_deviation->setVisible(false);
  for (QLabel* label : {m_answer, m_weakest, m_solve, m_efficiency, m_deviation}) {
    page->addWidget(label);
  }

  auto* body = new QHBoxLayout();
  page->addLayout(body, 1);

  // Inputs.
  auto* inputs = new QVBoxLayout();
  body->addLayout(inputs, 0);
  auto* jarsCaption = new QLabel(QStringLiteral("&Банки в загрузке:"), central);
  m_jarList = new QListWidget(central);
  m_jarList->setObjectName(QStringLiteral("JarList"));
  m_jarList->setAccessibleName(QStringLiteral("Банки в загрузке"));
  m_jarList->setToolTip(
      QStringLiteral("Отметьте одну банку или несколько: несколько — "
                     "смешанная загрузка, решает самая медленная"));
  m_jarList->setMinimumWidth(320);
  m_jarList->setWordWrap(true);
  jarsCaption->setBuddy(m_jarList);
  inputs->addWidget(jarsCaption);
  inputs->addWidget(m_jarList, 1);

  auto* form = new QFormLayout();
  inputs->addLayout(form);
  m_temp = new QSpinBox(central);
  m_temp->setObjectName(QStringLiteral("TempEdit"));
  m_temp->setRange(ACalc::kMinCoveredTemp, ACalc::kMaxCoveredTemp);
  m_temp->setValue(120);
  m_temp->setAccessibleName(QStringLiteral("Температура выдержки, °C"));
  form->addRow(QStringLiteral("&Температура выдержки, °C:"), m_temp);
  m_minute = new QSpinBox(central);
  m_minute->setObjectName(QStringLiteral("MinuteEdit"));
  m_minute->setRange(jarheat::cli::kMinTime, jarheat::cli::kMaxTime);
  m_minute->setValue(60);
  m_minute->setAccessibleName(QStringLiteral("Нагрев выключен на минуте"));
  form->addRow(QStringLiteral("Нагрев выключен на &минуте:"), m_minute);
  m_target = new QDoubleSpinBox(central);
  m_target->setObjectName(QStringLiteral("TargetEdit"));
  // The lowest target is one unit of the last digit shown, so a target of zero cannot be entered.
  m_target->setRange(0.01, 1000.0);
  m_target->setDecimals(2);
  m_target->setSingleStep(0.5);
  m_target->setValue(jarheat::cli::kDefaultTarget);
  m_target->setAccessibleName(QStringLiteral("Цель F, мин"));
  form->addRow(QStringLiteral("&Цель F, мин:"), m_target);

  m_detailsButton = new QToolButton(central);
  m_detailsButton->setObjectName(QStringLiteral("DetailsButton"));
  m_detailsButton->setText(QStringLiteral("Подробнее"));
  m_detailsButton->setAccessibleName(QStringLiteral("Подробнее: Tref и z"));
  m_detailsButton->setCheckable(true);
  m_detailsButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  m_detailsButton->setArrowType(Qt::RightArrow);
  inputs->addWidget(m_detailsButton);
  m_details = new QWidget(central);
  m_details->setObjectName(QStringLiteral("DetailsBox"));
  auto* detailsForm = new QFormLayout(m_details);
  detailsForm->setContentsMargins(16, 0, 0, 0);
  m_tref = new QDoubleSpinBox(m_details);
  m_tref->setObjectName(QStringLiteral("TrefEdit"));
  m_tref->setRange(50.0, 200.0);
  m_tref->setDecimals(1);
  m_tref->setValue(ACalc::kF0Tref);
  m_tref->setAccessibleName(QStringLiteral("Опорная температура Tref, °C"));
  detailsForm->addRow(QStringLiteral("Tref, °C:"), m_tref);
  m_z = new QDoubleSpinBox(m_details);
  m_z->setObjectName(QStringLiteral("ZEdit"));
  // In the usual formula a minute at temperature T counts as 10 to the power of (T - Tref) / z.
  // The range therefore keeps zero out, as z is a divisor. With z at 10, a minute ten degrees
  // below Tref counts as a tenth of a minute.
  m_z->setRange(1.0, 100.0);
  m_z->setDecimals(1);
  m_z->setValue(ACalc::kF0Z);
  m_z->setAccessibleName(QStringLiteral("z, °C"));
  detailsForm->addRow(QStringLiteral("z, °C:"), m_z);
  auto* f0Note = new QLabel(QStringLiteral("121,1 °C и 10 °C — это F0"), m_details);
  f0Note->setWordWrap(true);
  detailsForm->addRow(f0Note);
  m_details->setVisible(false);
  inputs->addWidget(m_details);

  // The chart, with its axes' titles and the readout.
  auto* plot = new QVBoxLayout();
  body->addLayout(plot, 1);
  auto* yTitle = new QLabel(QStringLiteral("Температура, °C"), central);
  yTitle->setObjectName(QStringLiteral("AxisYTitle"));
  plot->addWidget(yTitle);
  m_chart = new jarheat::chart::TChart(central);
  m_chart->setObjectName(QStringLiteral("ProcessChart"));
  m_chart->setAccessibleName(QStringLiteral("График температуры в банках"));
  m_chart->setMinimumSize(360, 240);
  m_chart->setFocusPolicy(Qt::StrongFocus);
  // Without tracking, Qt reports mouse moves only while a button is held, and the readout would
  // not follow a pointer that merely passes over the chart.
  m_chart->setMouseTracking(true);
  m_chart->SetFaceColor(palette().color(QPalette::Base));
  m_chart->installEventFilter(this);
  // A child of the chart, so that its coordinates are the chart's own and it moves with the chart.
  m_cursorLine = new TCursorLine(m_chart);
  plot->addWidget(m_chart, 1);
  auto* xTitle = new QLabel(QStringLiteral("Время от включения нагрева, мин"), central);
  xTitle->setObjectName(QStringLiteral("AxisXTitle"));
  xTitle->setAlignment(Qt::AlignHCenter);
  plot->addWidget(xTitle);
  m_readout = new QLabel(central);
  m_readout->setObjectName(QStringLiteral("ReadoutLabel"));
  m_readout->setWordWrap(true);
  m_readout->setText(
      QStringLiteral("Наведите курсор на график или выберите его и нажимайте ← →: "
                     "здесь будут минута, температура каждой банки и набранное F."));
  plot->addWidget(m_readout);

  // The order of these three calls matters. Restore ends in ShowDetails, which needs the action
  // BuildMenus makes, and it ticks jars by name, which needs the rows LoadJars adds. The signals
  // are connected only afterwards, so that filling the controls starts no calculation.
  BuildMenus();
  LoadJars();
  Restore();

  // One handler serves the list and the five number fields, and a single change calculates
  // everything anew. Code that changes several of them at once blocks their signals and calls
  // Recalculate itself at the end.
  const auto changed = Guarded([this] { Recalculate(); });
  connect(m_jarList, &QListWidget::itemChanged, this, changed);
  connect(m_temp, &QSpinBox::valueChanged, this, changed);
  connect(m_minute, &QSpinBox::valueChanged, this, changed);
  connect(m_target, &QDoubleSpinBox::valueChanged, this, changed);
  connect(m_tref, &QDoubleSpinBox::valueChanged, this, changed);
  connect(m_z, &QDoubleSpinBox::valueChanged, this, changed);
  connect(m_detailsButton, &QToolButton::toggled, this,
          Guarded([this](bool shown) { ShowDetails(shown); }));
  // The chart reports a place in its own coordinates, while a popup menu wants global ones.
  connect(m_chart, &jarheat::chart::TChart::ContextMenuRequested, this,
          Guarded([this](const QPoint& at) { ShowChartMenu(m_chart->mapToGlobal(at)); }));

  // The first calculation, with the restored inputs or, where no settings are to be had, with the
  // values set above.
  Recalculate();
}

// Closed with the main window, a window of its own gets no close event:
// what it shows is kept here as well.
TProcessWindow::~TProcessWindow() {
  try {
    Remember();
  } catch (...) {
    // Nothing of a settings file that cannot be written may end the program.
  }
}

void TProcessWindow::BuildMenus() {
  // Makes an action that calls a member function without arguments; what the function returns is
  // dropped. The object name is more than a label: the chart's menu and ShowChartMenu find actions
  // by it, so a name has to be changed in those places too.
  const auto add = [this](QMenu* menu, const char* name, const QString& text,
                          const QKeySequence& keys, auto work) {
    QAction* action = menu->addAction(text);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(keys);
    // The keys work while this window is the active one, so another window of the program can use
    // the same keys for its own actions.
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, Guarded([this, work] { (this->*work)(); }));
    return action;
  };
  QMenu* file = menuBar()->addMenu(QStringLiteral("&Файл"));
  file->setObjectName(QStringLiteral("FileMenu"));
  add(file, "SaveRecordAction", QStringLiteral("Сохранить &протокол…"), QKeySequence::Save,
      &TProcessWindow::SaveRecordWithDialog);
  add(file, "OpenAutoclaveLogAction", QStringLiteral("Открыть &журнал автоклава…"),
      QKeySequence::Open, &TProcessWindow::OpenAutoclaveLogWithDialog);
  add(file, "CloseAutoclaveLogAction", QStringLiteral("&Убрать журнал автоклава"),
      QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O), &TProcessWindow::CloseAutoclaveLog);
  file->addSeparator();
  add(file, "SavePictureAction", QStringLiteral("Сохранить &график…"),
      QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), &TProcessWindow::SavePictureWithDialog);
  file->addSeparator();
  // Goes through QWidget::close and so through closeEvent, where the inputs are remembered.
  add(file, "CloseAction", QStringLiteral("&Закрыть"), QKeySequence(Qt::CTRL | Qt::Key_W),
      &QWidget::close);

  QMenu* edit = menuBar()->addMenu(QStringLiteral("&Правка"));
  edit->setObjectName(QStringLiteral("EditMenu"));
  // Ctrl+C copies the answer, as it copies the report in the main window,
  // wherever the focus is not in a field that copies its own text.
  add(edit, "CopyAnswerAction", QStringLiteral("Копировать &ответ"), QKeySequence::Copy,
      &TProcessWindow::CopyAnswer);
  add(edit, "CopyDataAction", QStringLiteral("Копировать &данные графика"),
      QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), &TProcessWindow::CopyData);

  QMenu* view = menuBar()->addMenu(QStringLiteral("&Вид"));
  view->setObjectName(QStringLiteral("ViewMenu"));
  // Not made with the helper above, because it is checkable and its handler needs the new state.
  // ShowDetails keeps it in step with the button beside the inputs.
  m_detailsAction = view->addAction(QStringLiteral("&Подробнее: Tref и z"));
  m_detailsAction->setObjectName(QStringLiteral("DetailsAction"));
  m_detailsAction->setCheckable(true);
  m_detailsAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
  connect(m_detailsAction, &QAction::toggled, this,
          Guarded([this](bool shown) { ShowDetails(shown); }));
  add(view, "ResetViewAction", QStringLiteral("&Вернуть вид графика"),
      QKeySequence(Qt::CTRL | Qt::Key_0), &TProcessWindow::ResetView);

  QMenu* help = menuBar()->addMenu(QStringLiteral("&Справка"));
  help->setObjectName(QStringLiteral("HelpMenu"));
  add(help, "ExplainAction", QStringLiteral("&Что такое F0 и цель"), QKeySequence::HelpContents,
      &TProcessWindow::ExplainFValue);

  // The chart's own menu: its actions, as in the menu bar.
  m_chartMenu = new QMenu(this);
  m_chartMenu->setObjectName(QStringLiteral("ProcessChartMenu"));
  // These are the menu bar's own action objects and not copies, so text, keys and enabled state
  // are the same in both menus. They are found by name, and the menus above must have been built
  // first.
  for (const char* name : {"SavePictureAction", "CopyDataAction", "ResetViewAction"}) {
    m_chartMenu->addAction(findChild<QAction*>(QString::fromLatin1(name)));
  }

  // F10 opens the menu bar whatever the keyboard layout: the letters of the
  // menus' Alt keys are Russian ones.
  auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
  f10->setContext(Qt::WindowShortcut);
  connect(f10, &QShortcut::activated, this, Guarded([this] {
            const QList<QAction*> menus = menuBar()->actions();
            if (!menus.isEmpty()) {
              menuBar()->setFocus(Qt::MenuBarFocusReason);
              menuBar()->setActiveAction(menus.front());
            }
          }));
}

// Fills m_jars and the list in the same order, the built-in catalogue first and the user's own
// jars after it. A row's number is therefore also the jar's index in m_jars, which ChosenJars and
// its callers rely on. If the own-jar file cannot be read, the catalogue alone remains. Afterwards
// just the first row is ticked; restoring an earlier choice is left to the caller.
void TProcessWindow::LoadJars(bool warn) {
  m_jars.clear();
  for (const ACalc::TModel& model : ACalc::Catalogue) {
    m_jars.push_back({ACalc::TJarProfile(model), std::string()});
  }
  QString problem;
  try {
    jarheat::jars::TJarList own =
        jarheat::jars::LoadOwnJars(m_jarFile, jarheat::jars::TJarEnvironment::FromProcess());
    // Jars of either model: a conduction jar is calculated with its own
    // autoclave program, which the chart then draws.
    for (jarheat::jars::TOwnJar& jar : own.Jars) {
      m_jars.push_back({std::move(jar.Profile), own.Path});
    }
  } catch (const jarheat::jars::EJarFileError& error) {
    problem = JarFileProblemText(error.what());
  } catch (const jarheat::files::EFileError& error) {
    problem = QStringLiteral("Файл банок не прочитан: ") + FileProblemText(error.what());
  }
  // Once the signals are connected, adding and ticking rows would start calculations on a
  // half-filled list.
  const QSignalBlocker quiet(m_jarList);
  m_jarList->clear();
  for (std::size_t i = 0; i < m_jars.size(); ++i) {
    auto* item = new QListWidgetItem(QString::fromStdString(m_jars[i].Name()), m_jarList);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(i == 0 ? Qt::Checked : Qt::Unchecked);
    item->setToolTip(item->text());
  }
  m_jarList->setCurrentRow(0);
  if (!problem.isEmpty() && warn) {
    m_jarList->setToolTip(problem);
    // Put off until the event loop runs. The constructor calls this method too, and a message box
    // opened right here would run an event loop of its own inside a window that is not finished.
    QMetaObject::invokeMethod(this, Guarded([this, problem] {
                                Warn(QStringLiteral("Свои банки не загружены:\n\n") + problem);
                              }),
                              Qt::QueuedConnection);
  }
}

// Keeps the user's choice by name, since the rows of own jars may shift when their file changes.
// If two jars bear the same name and one was ticked, both are ticked afterwards. When no chosen
// name is left, the first jar is ticked, so that there is something to calculate.
void TProcessWindow::ReloadJars() {
  QStringList chosen;
  for (const int i : ChosenJars()) chosen.append(m_jarList->item(i)->text());
  // The main window reports a file it cannot read; once is enough.
  LoadJars(false);
  {
    const QSignalBlocker quiet(m_jarList);
    bool any = false;
    for (int i = 0; i < m_jarList->count(); ++i) {
      const bool on = chosen.contains(m_jarList->item(i)->text());
      m_jarList->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
      any = any || on;
    }
    if (!any && m_jarList->count() > 0) m_jarList->item(0)->setCheckState(Qt::Checked);
  }
  Recalculate();
}

// Puts back what Remember stored. Without settings it returns at once, and the constructor's
// values stay.
void TProcessWindow::Restore() {
  const auto settings = UserSettings();
  if (!settings) return;
  // While this is set, Recalculate returns at once, so values put in one after another cannot
  // start a calculation from a mix of old and new inputs.
  m_restoring = true;
  if (settings->contains(kGeometryKey))
    restoreGeometry(settings->value(kGeometryKey).toByteArray());
  else
    resize(900, 620);
  if (settings->contains(kJarsKey)) {
    const QStringList names = settings->value(kJarsKey).toStringList();
    const QSignalBlocker quiet(m_jarList);
    bool any = false;
    for (int i = 0; i < m_jarList->count(); ++i) {
      const bool chosen = names.contains(m_jarList->item(i)->text());
      m_jarList->item(i)->setCheckState(chosen ? Qt::Checked : Qt::Unchecked);
      any = any || chosen;
    }
    // Jars that are gone from the file leave the first one chosen.
    if (!any && m_jarList->count() > 0) m_jarList->item(0)->setCheckState(Qt::Checked);
  }
  // The spin boxes bring a stored number outside their range to the nearer limit, so an edited
  // settings file cannot get past the limits set in the constructor.
  m_temp->setValue(settings->value(kTempKey, 120).toInt());
  m_minute->setValue(settings->value(kMinuteKey, 60).toInt());
  // A stored text that is no number reads as 0, which the field turns into its lowest value, 0.01.
  m_target->setValue(settings->value(kTargetKey, jarheat::cli::kDefaultTarget).toDouble());
  m_tref->setValue(settings->value(kTrefKey, ACalc::kF0Tref).toDouble());
  m_z->setValue(settings->value(kZKey, ACalc::kF0Z).toDouble());
  ShowDetails(settings->value(kDetailsKey, false).toBool());
  m_restoring = false;
}

// Jars are stored by name and not by row, which is how Restore finds them again after the own-jar
// file has changed.
void TProcessWindow::Remember() const {
  const auto settings = UserSettings();
  if (!settings) return;
  settings->setValue(kGeometryKey, saveGeometry());
  QStringList names;
  for (const int i : ChosenJars()) names.append(m_jarList->item(i)->text());
  settings->setValue(kJarsKey, names);
  settings->setValue(kTempKey, m_temp->value());
  settings->setValue(kMinuteKey, m_minute->value());
  settings->setValue(kTargetKey, m_target->value());
  settings->setValue(kTrefKey, m_tref->value());
  settings->setValue(kZKey, m_z->value());
  // A widget inside a hidden window does not count as visible, and the destructor may run when the
  // window is hidden already. The action's tick still tells then whether the details were open.
  settings->setValue(kDetailsKey, m_details->isVisible() || m_detailsAction->isChecked());
}

void TProcessWindow::closeEvent(QCloseEvent* event) {
  Remember();
  QMainWindow::closeEvent(event);
}

// The ticked rows in ascending order, which are indexes into m_jars as well. The result is empty
// when nothing is ticked, so callers must check before they take the first.
std::vector<int> TProcessWindow::ChosenJars() const {
  std::vector<int> chosen;
  for (int i = 0; i < m_jarList->count(); ++i) {
    if (m_jarList->item(i)->checkState() == Qt::Checked) chosen.push_back(i);
  }
  return chosen;
}

// Replaces the ticks, the temperature and the minute together and calculates once; the target,
// Tref and z stay as they are. Row numbers outside the list have no effect: {0, 99} with twelve
// rows ticks the first row alone. Temperature and minute are held to their fields' ranges.
void TProcessWindow::SetInputs(const std::vector<int>& jars, int temp, int minute) {
  {
    const QSignalBlocker quietList(m_jarList);
    const QSignalBlocker quietTemp(m_temp);
    const QSignalBlocker quietMinute(m_minute);
    for (int i = 0; i < m_jarList->count(); ++i) {
      const bool chosen = std::find(jars.begin(), jars.end(), i) != jars.end();
      m_jarList->item(i)->setCheckState(chosen ? Qt::Checked : Qt::Unchecked);
    }
    m_temp->setValue(temp);
    m_minute->setValue(minute);
  }
  Recalculate();
}

// The counterpart of Recalculate for when there is no result: the text takes the answer's place
// and the chart is emptied.
void TProcessWindow::ShowProblem(const QString& text) {
  // Dropped first, because ShowDeviation and PlaceCursorLine below look at the record to decide
  // whether to show anything. Without it both hide what they had drawn.
  m_record.reset();
  m_answer->setText(text);
  SetColour(*m_answer, QColor(kShortfallColour));
  m_weakest->clear();
  m_solve->clear();
  m_efficiency->clear();
  while (m_chart->SeriesCount() > 0) m_chart->RemoveSeries(m_chart->Series(0));
  ShowDeviation();
  m_chart->update();
  PlaceCursorLine();
  setAccessibleDescription(text);
  m_chart->setAccessibleDescription(QStringLiteral("Пусто: ") + text);
}

// Makes the record anew from the present inputs and brings everything shown into line with it.
// With no jar ticked, or when the calculation refuses the inputs, it ends in ShowProblem instead.
void TProcessWindow::Recalculate() {
  if (m_restoring) return;
  const std::vector<int> chosen = ChosenJars();
  if (chosen.empty()) {
    ShowProblem(QStringLiteral("Отметьте хотя бы одну банку"));
    return;
  }
  jarheat::cli::TRunSettings settings;
  settings.Jars = m_jars;
  settings.Lethality = ACalc::TLethality{m_tref->value(), m_z->value()};
  settings.Symbol = jarheat::text::CurrentDecimalSymbol();
  // The settings carry the whole list of jars, and these indexes pick the ticked ones out of it.
  std::vector<std::size_t> jars(chosen.begin(), chosen.end());
  try {
    // If this raises, the assignment does not happen and m_record still holds the result for
    // earlier inputs. ShowProblem, called by the handler, clears it.
    m_record = jarheat::cli::MakeRecord(m_temp->value(), m_minute->value(), jars, m_target->value(),
                                        settings, JARHEAT_VERSION);
  } catch (const ACalc::ECalcError& error) {
    ShowProblem(QStringLiteral("Расчёт невозможен: ") + QString::fromUtf8(error.what()));
    return;
  }
  const jarheat::cli::TRecord& record = *m_record;
  const bool reached = jarheat::cli::TargetReached(record);
  m_answer->setText(jarheat::record::AnswerText(record));
  SetColour(*m_answer, QColor(reached ? kReachedColour : kShortfallColour));
  const QString weakest = jarheat::record::WeakestText(record);
  // The sentence is put into the description below as it comes, and gets a capital letter only in
  // its own label. The check for an empty text guards the access to its first character.
  m_weakest->setText(weakest.isEmpty() ? QString() : weakest.at(0).toUpper() + weakest.mid(1));
  m_weakest->setVisible(!weakest.isEmpty());
  m_solve->setText(jarheat::record::SolveText(record));
  m_efficiency->setText(jarheat::record::EfficiencyText(record));
  // The chart is filled before ShowDeviation, which adds the log's curves and then sets the number
  // of legend columns from the curves present. The description below must wait for both, as it
  // includes the deviation's text.
  jarheat::record::FillChart(*m_chart, record);
  ShowDeviation();
  m_chart->update();
  PlaceCursorLine();

  const QString verdict =
      reached ? QStringLiteral("цель достигнута") : QStringLiteral("меньше цели");
  // The pattern matches a text with at least one character, so empty parts fall out before the
  // joining. With no weakest jar to name and no log open, the other three are joined by two
  // semicolons, without gaps between them. CopyAnswer puts this same text on the clipboard.
  const QString description =
      QStringList{m_answer->text(), weakest, m_solve->text(), m_efficiency->text(), DeviationText()}
          .filter(QRegularExpression(QStringLiteral(".")))
          .join(QStringLiteral("; "));
  setAccessibleDescription(description);
  // Says in words what the answer's colour shows.
  m_answer->setAccessibleDescription(verdict);
  m_chart->setAccessibleDescription(description);
  // Refreshes a readout already in use from the new record, and moves its minute back if the new
  // run is shorter. It comes last, because MoveCursor replaces the chart's description set just
  // above with the readout.
  if (m_readout->property("shown").toBool()) MoveCursor(m_cursorMinute);
}

void TProcessWindow::OpenAutoclaveLogWithDialog() {
  const auto settings = UserSettings();
  const QString folder = settings ? settings->value(kFolderKey).toString() : QString();
  const QString file = m_ask.AutoclaveLog(this, folder);
  if (!file.isEmpty()) OpenAutoclaveLog(file);
}

// Checks the choice of jar, asks how to read the file, reads it, and then tries it out by
// calculating with it. A log the prediction refuses is taken off again and the earlier one put
// back. Returns whether the new log is in use; a cancelled question gives false without a message,
// while the other refusals are explained in a dialog.
bool TProcessWindow::OpenAutoclaveLog(const QString& path) {
  const std::vector<int> chosen = ChosenJars();
  // The count is tested first, since front() of an empty list is undefined. Conduction() gives
  // null for a jar of the other model.
  if (chosen.size() != 1 ||
      m_jars.at(static_cast<std::size_t>(chosen.front())).Conduction() == nullptr) {
    Warn(QStringLiteral(
        "Журнал автоклава не открыт: отметьте одну банку с моделью теплопроводности. По журналу "
        "считается центр такой банки, прогретой так, как шёл автоклав."));
    return false;
  }
  auto shown = std::make_shared<TAutoclaveLog>();
  shown->Path = path;
  try {
    // A log of the autoclave alone: its column is the samples' jar as well,
    // which the prediction reads.
    jarheat::logs::TReadOptions options;
    options.AutoclaveOnly = true;
    if (m_ask.AutoclaveLogOptions) {
      std::optional<jarheat::logs::TReadOptions> asked = m_ask.AutoclaveLogOptions(this, path);
      if (!asked) return false;
      // The dialog's answer replaces the options as a whole, the autoclave-only setting included.
      options = std::move(*asked);
    }
    shown->Log = jarheat::logs::ReadLogFile(path.toStdString(), options);
    // A log that measured jars beside the autoclave draws them too; one
    // whose columns say nothing of probes has none, and that is all.
    try {
      // Reads the file a second time, now with the probes' columns. Only an ELogError is passed
      // over here, and the log is then used without probes; a file error goes on to the outer
      // handler and refuses the log.
      jarheat::logs::TReadOptions withProbes = options;
      withProbes.AutoclaveOnly = false;
      jarheat::logs::TLog full = jarheat::logs::ReadLogFile(path.toStdString(), withProbes);
      if (full.HasAutoclave() && !full.Samples.empty()) {
        // The curves are shifted to begin at the log's first sample: samples at minutes 5, 6 and
        // 7.5 are drawn at 0, 1 and 2.5.
        const double first = full.Samples.front().Minute;
        // A probe count of 0 still gives one pass, which takes the samples' jar values as they
        // stand. With several probes, each is selected before its samples are read, since the loop
        // always reads the same field.
        for (std::size_t p = 0; p < std::max<std::size_t>(1, full.ProbeCount()); ++p) {
          if (full.ProbeCount() > 1) full.SelectProbe(p);
          ACalc::THistory curve;
          curve.reserve(full.Samples.size());
          for (const jarheat::logs::TSample& sample : full.Samples) {
            curve.emplace_back(sample.Minute - first, sample.Jar);
          }
          shown->Probes.emplace_back(QString::fromStdString(full.ProbeName(p)), std::move(curve));
        }
      }
    } catch (const jarheat::logs::ELogError&) {
      // No probes to draw.
    }
  } catch (const jarheat::logs::ELogError& error) {
    Warn(QStringLiteral("Журнал автоклава не открыт:\n\n") + LogProblemText(path, error));
    return false;
  } catch (const jarheat::files::EFileError& error) {
    Warn(QStringLiteral("Журнал автоклава не открыт:\n\n") + FileProblemText(error.what()));
    return false;
  }
  // The new log has to be in place for the trial, because ShowDeviation, called through
  // Recalculate, reads it from the member. The earlier one, which may be null, is kept for going
  // back.
  const std::shared_ptr<const TAutoclaveLog> before = std::exchange(m_autoclaveLog, shown);
  Recalculate();
  if (m_deviation->property("failed").toBool()) {
    // Copied before the second Recalculate, which clears the label and may fill it with the
    // earlier log's text.
    const QString why = m_deviation->text();
    m_autoclaveLog = before;
    Recalculate();
    Warn(QStringLiteral("Журнал автоклава не открыт:\n\n") + why);
    return false;
  }
  // Stored only once the log is in use, so a failed attempt leaves the folder as it was. The
  // protocol and picture dialogs start from this same folder.
  if (const auto settings = UserSettings()) {
    settings->setValue(kFolderKey, QFileInfo(path).absolutePath());
  }
  return true;
}

// The chart is filled again from the record, and ShowDeviation then finds no log and hides its
// line.
void TProcessWindow::CloseAutoclaveLog() {
  m_autoclaveLog.reset();
  Recalculate();
}

// Asks the label's property and not its visibility, because a label in a window that is not on the
// screen counts as hidden. The text may also be a reason why the log could not be used, and it
// then goes into descriptions and the saved protocol just the same.
QString TProcessWindow::DeviationText() const {
  return m_deviation->property("shown").toBool() ? m_deviation->text() : QString();
}

// Compares the opened log with the target and draws its curves. It clears the label and both
// properties first, so that the early return leaves nothing of an earlier log. The property failed
// is set only when the prediction refuses the log, which is what OpenAutoclaveLog looks for. A
// choice of jars that does not fit is no such failure: the log stays open, and its result comes
// back once a suitable jar is ticked alone.
void TProcessWindow::ShowDeviation() {
  m_deviation->setProperty("failed", false);
  m_deviation->setProperty("shown", false);
  m_deviation->setVisible(false);
  m_deviation->clear();
  if (!m_autoclaveLog || !m_record) return;
  const std::vector<int> chosen = ChosenJars();
  const ACalc::TConductionProfile* jar =
      chosen.size() == 1 ? m_jars.at(static_cast<std::size_t>(chosen.front())).Conduction()
                         : nullptr;
  const QString name = QFileInfo(m_autoclaveLog->Path).fileName();
  QString text;
  QColor colour(kShortfallColour);
  if (jar == nullptr) {
    text = QStringLiteral("Журнал автоклава ") + name +
           QStringLiteral(" относится к одной банке с моделью теплопроводности: отметьте её.");
  } else {
    const jarheat::cli::TRecord& record = *m_record;
    try {
      // Uses the temperature, lethality and target of the record, and not the fields, so that this
      // line and the answer above it speak of the same run.
      const jarheat::cli::TAutoclavePrediction prediction = jarheat::cli::PredictFromAutoclaveLog(
          *jar, m_autoclaveLog->Log, m_autoclaveLog->Path.toStdString(), record.Temp,
          record.Lethality, record.Target);
      const QString f =
          jarheat::record::FSymbol(record.Lethality) + QStringLiteral(" = ") +
          jarheat::record::MinutesText(prediction.AsLogged.F.Total, record.Target, record.Symbol) +
          QStringLiteral(" мин");
      const QString target = jarheat::record::Number(record.Target, 2, record.Symbol);
      text = QStringLiteral("По журналу автоклава ") + name + QStringLiteral(": ") + f;
      // Extension has three meanings. Zero says that the run as logged reached the target; a
      // number such as 7 says that seven more minutes of holding would have been needed; an empty
      // value says that not even kMaxExtension more minutes would do. The value is read only after
      // the test that there is one.
      if (prediction.Extension && *prediction.Extension == 0) {
        text += QStringLiteral(" — цель ") + target + QStringLiteral(" мин достигнута");
        colour = QColor(kReachedColour);
      } else if (prediction.Extension) {
        text += QStringLiteral(" — меньше цели ") + target +
                QStringLiteral(" мин; выдержку надо было продлить на ") +
                QString::number(*prediction.Extension) + QStringLiteral(" мин");
      } else {
        text += QStringLiteral(" — меньше цели ") + target +
                QStringLiteral(" мин; её не набрать, даже продлив выдержку на ") +
                QString::number(jarheat::cli::kMaxExtension) + QStringLiteral(" мин");
      }
      // The autoclave as logged and the centre it gave, on the chart.
      const auto add = [this](const QString& title, const ACalc::THistory& curve, QColor pen,
                              int width, Qt::PenStyle style) {
        std::vector<jarheat::chart::TChartPoint> points;
        points.reserve(curve.size());
        for (const auto& [minute, temp] : curve) points.push_back({minute, temp});
        jarheat::chart::TLineSeries& series = m_chart->AddSeries();
        series.SetTitle(title);
        series.SetLinePen(pen, width, style);
        series.SetXY(std::move(points));
      };
      // The cooling is appended to the heating, so that the centre is drawn as one unbroken curve
      // with a single legend entry.
      ACalc::THistory centre = prediction.AsLogged.Heat;
      centre.insert(centre.end(), prediction.AsLogged.Cool.begin(), prediction.AsLogged.Cool.end());
      add(QStringLiteral("Центр по журналу"), centre, QColor(qRgb(140, 0, 170)), 2, Qt::SolidLine);
      add(QStringLiteral("Автоклав по журналу"), prediction.History, QColor(qRgb(64, 64, 64)), 1,
          Qt::DashDotLine);
      for (std::size_t i = 0; i < m_autoclaveLog->Probes.size(); ++i) {
        // The first probe takes colour number 3, the second number 4, and so on; numbers 0 to 2
        // are not used for probes.
        const auto& [probeName, curve] = m_autoclaveLog->Probes[i];
        add(probeName + QStringLiteral(" (журнал)"), curve, jarheat::record::JarColour(i + 3), 1,
            Qt::SolidLine);
      }
      // One column for each curve puts the legend's entries in a single row. It must follow the
      // last added curve, or the count would be too small.
      m_chart->SetLegendColumnCount(static_cast<int>(m_chart->SeriesCount()));
    } catch (const jarheat::cli::TInputError&) {
      // The prediction's refusals are the command line's, naming its
      // options; there are two, and the window says them from the log.
      m_deviation->setProperty("failed", true);
      // The exception's own text is not shown, so the cause is worked out here: too many samples,
      // or else a holding temperature that was not reached. Another kind of refusal added to the
      // prediction would be described as the second of these until it gets a branch of its own.
      if (m_autoclaveLog->Log.Samples.size() > jarheat::cli::kMaxAutoclaveSamples) {
        text = QStringLiteral("Журнал автоклава ") + name + QStringLiteral(": в нём ") +
               QString::number(m_autoclaveLog->Log.Samples.size()) +
               QStringLiteral(" образцов, а расчёт берёт не больше ") +
               QString::number(jarheat::cli::kMaxAutoclaveSamples) +
               QStringLiteral(" (образец в секунду за 55 часов)");
      } else {
        text = QStringLiteral("Журнал автоклава ") + name +
               QStringLiteral(": автоклав ни разу не подходит на 0,5 °C к температуре выдержки ") +
               QString::number(record.Temp) + QStringLiteral(" °C");
      }
    } catch (const ACalc::ECalcError&) {
      // Numbers outside the calculation's limits count as a failure as well, so a log just being
      // opened is taken off again.
      m_deviation->setProperty("failed", true);
      text = QStringLiteral("Расчёт по журналу автоклава ") + name +
             QStringLiteral(" невозможен: числа журнала и банки выходят за пределы расчёта");
    }
  }
  m_deviation->setText(text);
  SetColour(*m_deviation, colour);
  // Set together with the visibility, and set for failures too. DeviationText goes by this
  // property.
  m_deviation->setProperty("shown", true);
  m_deviation->setVisible(true);
}

// Puts the readout together: the minute without decimals, then for each jar its temperature with
// one decimal and the F-value gathered by that minute with two. A jar that has no temperature at
// this minute gets a dash but still shows its F-value. Without a record the text is empty.
QString TProcessWindow::ReadoutAt(double minute) const {
  if (!m_record) return {};
  const jarheat::cli::TRecord& record = *m_record;
  const std::string& symbol = record.Symbol;
  QStringList parts;
  for (const jarheat::cli::TRecordJar& jar : record.Jars) {
    const std::optional<double> temp =
        jarheat::record::TemperatureAt(jarheat::record::JarCurve(jar), minute);
    const double f = jarheat::record::FValueBy(jar, minute, record.Lethality);
    parts.append(QString::fromStdString(jar.Name) + QStringLiteral(": ") +
                 (temp ? jarheat::record::Number(*temp, 1, symbol) + QStringLiteral(" °C")
                       : QStringLiteral("—")) +
                 QStringLiteral(", ") + jarheat::record::FSymbol(record.Lethality) +
                 QStringLiteral(" ") + jarheat::record::Number(f, 2, symbol) +
                 QStringLiteral(" мин"));
  }
  return QStringLiteral("Минута ") + jarheat::record::Number(minute, 0, symbol) +
         QStringLiteral(" — ") + parts.join(QStringLiteral("; "));
}

// Lays the line's widget over the whole chart and puts the line at the current minute. It has to
// run again whenever the chart's size, its data or the minute changes, because the same minute
// then falls on another pixel. The cast relies on the constructor having stored a TCursorLine in
// this member.
void TProcessWindow::PlaceCursorLine() {
  auto* line = static_cast<TCursorLine*>(m_cursorLine);
  line->setGeometry(m_chart->rect());
  const jarheat::chart::TChartLayout layout = m_chart->CurrentLayout();
  // The line is drawn only when there is a result, the user has asked for a minute, and the chart
  // has room for a plot.
  if (!m_record || !m_readout->property("shown").toBool() || !layout.HasPlot) {
    line->Place(std::nullopt);
    return;
  }
  const double ratio = m_chart->devicePixelRatioF();
  // The layout counts device pixels and the painter logical ones. On a screen with ratio 2, device
  // pixel 600 is drawn at 300.
  const double x = static_cast<double>(layout.X.Pixel(m_cursorMinute)) / ratio;
  line->Place(QLineF(x, layout.Frame.Top / ratio, x, layout.Frame.Bottom / ratio));
  line->raise();
}

// The mouse and the arrow keys both come here, and so does Recalculate after new inputs. Sets the
// minute, the readout's text, the line and the chart's description; without a record it does
// nothing.
void TProcessWindow::MoveCursor(double minute) {
  if (!m_record) return;
  double last = 0.0;
  for (const jarheat::cli::TRecordJar& jar : m_record->Jars) {
    // The last point of a curve is taken as its end, and the longest jar sets the limit for all.
    // An empty curve is skipped, as it has no last point to read.
    if (!jar.Cool.empty()) last = std::max(last, jar.Cool.back().first);
    if (!jar.Heat.empty()) last = std::max(last, jar.Heat.back().first);
  }
  // Rounded first and limited afterwards. If the longest run ends at minute 95.5, a request for
  // 47.6 gives 48, one for 97 gives 95.5, and one below zero gives 0.
  m_cursorMinute = std::clamp(std::round(minute), 0.0, last);
  m_readout->setText(ReadoutAt(m_cursorMinute));
  // Has to come before PlaceCursorLine, which draws nothing until this is set. From here on
  // Recalculate refreshes the readout as well.
  m_readout->setProperty("shown", true);
  PlaceCursorLine();
  m_chart->setAccessibleDescription(m_readout->text());
}

// Sees the chart's events before the chart does. Resizes and mouse moves are only watched and then
// passed on, so the chart still handles them; the arrow keys and the keyboard's ways to open the
// menu are used up here by returning true.
bool TProcessWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_chart) {
    switch (event->type()) {
      case QEvent::Resize:
        Guarded([this] { PlaceCursorLine(); })();
        break;
      case QEvent::MouseMove: {
        const auto* move = static_cast<QMouseEvent*>(event);
        const jarheat::chart::TChartLayout layout = m_chart->CurrentLayout();
        if (layout.HasPlot) {
          const double ratio = m_chart->devicePixelRatioF();
          // The reverse of the conversion in PlaceCursorLine: with a ratio of 1.5, logical
          // position 300.4 becomes device pixel 451. Positions beside the plot, such as over the
          // axis labels, leave the minute where it was.
          const int pixel = static_cast<int>(std::lround(move->position().x() * ratio));
          if (pixel >= layout.Frame.Left && pixel <= layout.Frame.Right) {
            Guarded([this, &layout, pixel] { MoveCursor(layout.X.ValueAt(pixel)); })();
          }
        }
        break;
      }
      case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        const double step = key->modifiers() & Qt::ShiftModifier ? 10.0 : 1.0;
        if (key->key() == Qt::Key_Left || key->key() == Qt::Key_Right) {
          // Needs no check at the ends, since MoveCursor holds the minute between 0 and the end of
          // the longest run.
          Guarded([this, key, step] {
            MoveCursor(m_cursorMinute + (key->key() == Qt::Key_Left ? -step : step));
          })();
          return true;
        }
        // Shift must be the only modifier held with F10, because F10 alone is the shortcut for the
        // menu bar. The menu opens at the chart's centre, as a key press has no place of its own.
        if (key->key() == Qt::Key_Menu ||
            (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier)) {
          Guarded([this] { ShowChartMenu(m_chart->mapToGlobal(m_chart->rect().center())); })();
          return true;
        }
        break;
      }
      case QEvent::ContextMenu: {
        const auto* menu = static_cast<QContextMenuEvent*>(event);
        // A right click is left to the chart, which reports it through the ContextMenuRequested
        // signal connected in the constructor. Answering it here too would ask for the menu twice.
        if (menu->reason() != QContextMenuEvent::Mouse) {
          Guarded([this] { ShowChartMenu(m_chart->mapToGlobal(m_chart->rect().center())); })();
          return true;
        }
        break;
      }
      default:
        break;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void TProcessWindow::ShowChartMenu(const QPoint& global) {
  // Undoing a pan or zoom makes sense only once the chart has stopped following its data, so the
  // entry is greyed out otherwise.
  findChild<QAction*>(QStringLiteral("ResetViewAction"))->setEnabled(!m_chart->FollowsData());
  m_chartMenu->popup(global);
}

// Joins a proposed file name to the folder last used, or to the user's documents folder when none
// is stored yet.
QString TProcessWindow::Suggested(const QString& name) const {
  const auto settings = UserSettings();
  QString folder = settings ? settings->value(kFolderKey).toString() : QString();
  if (folder.isEmpty())
    folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return folder + u'/' + name;
}

void TProcessWindow::Warn(const QString& text) {
  QMessageBox box(QMessageBox::Warning, jarheat::widgets::ApplicationTitle(), text, QMessageBox::Ok,
                  this);
  // Messages contain file names and texts from files. Left to itself, Qt would take some of them
  // for rich text and show them changed.
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

void TProcessWindow::SaveRecordWithDialog() {
  if (!m_record) {
    // With no record, the answer's label holds the reason that ShowProblem put there, so the
    // warning repeats it.
    Warn(QStringLiteral("Протокол не сохранён: нет расчёта. ") + m_answer->text());
    return;
  }
  QString file = m_ask.RecordFile(this, Suggested(QStringLiteral("протокол варки.pdf")));
  if (file.isEmpty()) return;
  // The ending is added and not exchanged: run.txt becomes run.txt.pdf, while run.PDF stays as it
  // is.
  if (QFileInfo(file).suffix().toLower() != QStringLiteral("pdf")) file += QStringLiteral(".pdf");
  SaveRecord(file);
}

void TProcessWindow::SaveRecord(const QString& path) {
  if (!m_record) return;
  // A copy, so that the note about the autoclave log goes into this file only. Added to m_record
  // itself, it would pile up with each saving.
  jarheat::cli::TRecord record = *m_record;
  if (const QString deviation = DeviationText(); !deviation.isEmpty()) {
    record.Notes.push_back(deviation.toStdString());
  }
  try {
    jarheat::record::WriteRecordPdf(record, path.toStdString());
  } catch (const jarheat::files::EFileError& error) {
    Warn(QStringLiteral("Протокол не сохранён:\n\n") + FileProblemText(error.what()));
    return;
  }
  if (const auto settings = UserSettings()) {
    settings->setValue(kFolderKey, QFileInfo(path).absolutePath());
  }
}

void TProcessWindow::SavePictureWithDialog() {
  QString file = m_ask.PictureFile(this, Suggested(QStringLiteral("график.png")));
  if (file.isEmpty()) return;
  const QString suffix = QFileInfo(file).suffix().toLower();
  const bool svg = suffix == QStringLiteral("svg");
  // Refused before any drawing when this build cannot write SVG, and the file name is not quietly
  // changed to another format.
  if (svg && !kSvgPictures) {
    Warn(NoSvgPictureWarning(file));
    return;
  }
  // A name with another ending or none gets .png added, so chart.jpg becomes chart.jpg.png.
  if (!svg && suffix != QStringLiteral("png")) file += QStringLiteral(".png");
  try {
    // The axes' titles are labels beside the chart: the picture gets them
    // as the window shows them.
    const auto* yTitle = findChild<QLabel*>(QStringLiteral("AxisYTitle"));
    const auto* xTitle = findChild<QLabel*>(QStringLiteral("AxisXTitle"));
    // The time axis's label gives the font and ink for both titles. The labels are found by the
    // object names the constructor sets and are used without a null check, so those names must
    // stay the same in both places.
    const TAxisTitles titles{yTitle->text(), xTitle->text(), xTitle->font(),
                             xTitle->palette().color(QPalette::WindowText),
                             palette().color(QPalette::Window)};
    WriteChartPicture(*m_chart, titles, svg ? TPictureFormat::Svg : TPictureFormat::Png,
                      file.toStdString());
  } catch (const jarheat::files::EFileError& error) {
    Warn(QStringLiteral("График не сохранён:\n\n") + FileProblemText(error.what()));
    return;
  }
  if (const auto settings = UserSettings()) {
    settings->setValue(kFolderKey, QFileInfo(file).absolutePath());
  }
}

void TProcessWindow::CopyData() {
  QGuiApplication::clipboard()->setText(QString::fromStdString(m_chart->DataCsv(
      jarheat::chart::TChart::TCsvHeaders{"Кривая", "Время, мин", "Температура, °C"})));
}

void TProcessWindow::CopyAnswer() {
  // The window's description holds the whole answer as Recalculate joined it, or the problem's
  // text when there is no result, so the clipboard gets what the window currently says.
  QGuiApplication::clipboard()->setText(accessibleDescription());
}

void TProcessWindow::ResetView() { m_chart->FollowData(); }

// The one place that opens or closes the details, reached from the button, from the menu entry and
// from Restore. Ticking either control would send its toggled signal and lead back here, so both
// are silenced while they are brought into line.
void TProcessWindow::ShowDetails(bool shown) {
  const QSignalBlocker quietButton(m_detailsButton);
  const QSignalBlocker quietAction(m_detailsAction);
  m_detailsButton->setChecked(shown);
  m_detailsButton->setArrowType(shown ? Qt::DownArrow : Qt::RightArrow);
  m_detailsAction->setChecked(shown);
  m_details->setVisible(shown);
}

// The text is fixed: it explains F0 at 121.1 °C with z of 10 °C, even when other values of Tref
// and z are set in the details.
void TProcessWindow::ExplainFValue() {
  QMessageBox box(
      QMessageBox::Information, QStringLiteral("Что такое F0 и цель"),
      QStringLiteral(
          "F0 — сколько минут при 121,1 °C стоит прогрев банки по губительному действию на "
          "споры ботулизма (z = 10 °C). Считаются только минуты выше 100 °C, и по самой "
          "холодной точке — центру банки.\n\n"
          "Цель 3 мин — обычный наименьший F0 для консервов с низкой кислотностью (мясо, "
          "рыба, овощи). При смешанной загрузке решает банка, которая прогревается хуже всех.\n\n"
          "«Выключить нагрев не раньше минуты …» — первая минута, при которой расчёт даёт "
          "цель. Это расчёт по профилю банки: где есть сомнение, держите дольше."),
      QMessageBox::Ok, this);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

}  // namespace Unit1
