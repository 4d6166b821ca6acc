/*
 * Shows the head of a temperature log as it is parsed with a set of read options, so that the
 * options can be corrected before the whole log is loaded. A change of a control ends in Reread(),
 * which takes the options from Options(), parses m_head again and refreshes the column table, the
 * status line and the OK button. m_options holds what the caller passed in and what the three
 * combo boxes say; m_chosenRoles stays empty until a role is changed by hand, and from then on it
 * replaces the column choices in m_options. While FillColumns() sets the role boxes itself,
 * m_filling keeps their signals from starting another reading.
 */
#include "window/LogPreview.h"

#include "logs/LogFile.h"
#include "platform/text/DecimalSymbol.h"
#include "platform/text/NumberText.h"
#include "platform/widgets/ExceptionDialog.h"
#include "window/UserMessages.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace Unit1 {

namespace {

using jarheat::logs::TColumnRole;
using jarheat::logs::TDateOrder;
using jarheat::logs::TTempUnit;
using jarheat::logs::TTimeUnit;

// The lines the dialog shows of the file.
constexpr int kShownLines = 12;

// Other leaves the switch and gets the text below it, as would a value with no case here.
QString RoleText(TColumnRole role) {
  switch (role) {
    case TColumnRole::Time:
      return QStringLiteral("время");
    case TColumnRole::Date:
      return QStringLiteral("дата");
    case TColumnRole::Probe:
      return QStringLiteral("датчик банки");
    case TColumnRole::Autoclave:
      return QStringLiteral("автоклав");
    case TColumnRole::Other:
      break;
  }
  return QStringLiteral("не используется");
}

// Splits at '\n' and drops a '\r' before it, so "a\r\nb\r\n" gives the two lines "a" and "b":
// after the last newline begin equals the size and the loop ends without an empty third line.
QString FirstLines(const std::string& head) {
  QStringList lines;
  std::size_t begin = 0;
  while (begin < head.size() && lines.size() < kShownLines) {
    std::size_t end = head.find('\n', begin);
    // A last line without a newline runs to the end of the head; begin then becomes size + 1 and
    // ends the loop.
    if (end == std::string::npos) end = head.size();
    std::string line = head.substr(begin, end - begin);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // fromUtf8 puts replacement characters for bytes that are not UTF-8, so a head cut in the
    // middle of a character can still be shown.
    lines << QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
    begin = end + 1;
  }
  return lines.join(u'\n');
}

// `number` counts from 1: Options() passes the table row plus one.
jarheat::logs::TColumnRef Column(std::size_t number) {
  jarheat::logs::TColumnRef ref;
  ref.Number = number;
  return ref;
}

}  // namespace

TLogPreviewDialog::TLogPreviewDialog(QWidget* parent, const QString& name, std::string head,
                                     jarheat::logs::TReadOptions initial,
                                     std::vector<TColumnRole> roles)
    : QDialog(parent),
      m_name(name),
      m_head(std::move(head)),
      m_options(std::move(initial)),
      m_roles(std::move(roles)) {
  setObjectName(QStringLiteral("LogPreviewDialog"));
  // Without the probe's role the log is the autoclave's alone.
  if (std::find(m_roles.begin(), m_roles.end(), TColumnRole::Probe) == m_roles.end()) {
    // The flag is only turned on here, so a caller that sets it in `initial` keeps it even when
    // the probe's role is offered.
    m_options.AutoclaveOnly = true;
  }
  setWindowTitle(jarheat::widgets::ApplicationTitle());
  setModal(true);

  auto* layout = new QVBoxLayout(this);
  auto* caption = new QLabel(QStringLiteral("Начало файла %1:").arg(QFileInfo(name).fileName()));
  layout->addWidget(caption);
  m_lines = new QPlainTextEdit(this);
  m_lines->setObjectName(QStringLiteral("LogPreviewLines"));
  m_lines->setReadOnly(true);
  // Without wrapping, one line on the screen is one line of the file, and the fixed font keeps
  // aligned columns aligned.
  m_lines->setLineWrapMode(QPlainTextEdit::NoWrap);
  m_lines->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  m_lines->setPlainText(FirstLines(m_head));
  m_lines->setAccessibleName(QStringLiteral("Начало файла"));
  caption->setBuddy(m_lines);
  layout->addWidget(m_lines);

  m_columns = new QTableWidget(this);
  m_columns->setObjectName(QStringLiteral("LogPreviewColumns"));
  m_columns->setColumnCount(3);
  m_columns->setHorizontalHeaderLabels(
      {QStringLiteral("Столбец"), QStringLiteral("Заголовок"), QStringLiteral("Роль")});
  m_columns->verticalHeader()->hide();
  m_columns->horizontalHeader()->setStretchLastSection(true);
  m_columns->setAccessibleName(QStringLiteral("Столбцы и их роли"));
  layout->addWidget(m_columns);

  auto* form = new QFormLayout();
  m_timeUnit = new QComboBox(this);
  m_timeUnit->setObjectName(QStringLiteral("LogPreviewTimeUnit"));
  // Each item carries its enum value as data. The code below finds and reads items by that value,
  // not by their position, so the order of the items may change freely.
  m_timeUnit->addItem(QStringLiteral("минуты"), static_cast<int>(TTimeUnit::Minutes));
  m_timeUnit->addItem(QStringLiteral("секунды"), static_cast<int>(TTimeUnit::Seconds));
  form->addRow(QStringLiteral("Время в числах:"), m_timeUnit);
  m_unit = new QComboBox(this);
  m_unit->setObjectName(QStringLiteral("LogPreviewUnit"));
  m_unit->addItem(QStringLiteral("°C"), static_cast<int>(TTempUnit::Celsius));
  m_unit->addItem(QStringLiteral("°F"), static_cast<int>(TTempUnit::Fahrenheit));
  form->addRow(QStringLiteral("Температуры:"), m_unit);
  m_dateOrder = new QComboBox(this);
  m_dateOrder->setObjectName(QStringLiteral("LogPreviewDateOrder"));
  m_dateOrder->addItem(QStringLiteral("день, месяц, год"), static_cast<int>(TDateOrder::DMY));
  m_dateOrder->addItem(QStringLiteral("месяц, день, год"), static_cast<int>(TDateOrder::MDY));
  m_dateOrder->addItem(QStringLiteral("год, месяц, день"), static_cast<int>(TDateOrder::YMD));
  form->addRow(QStringLiteral("Порядок в датах:"), m_dateOrder);
  layout->addLayout(form);

  m_status = new QLabel(this);
  m_status->setObjectName(QStringLiteral("LogPreviewStatus"));
  m_status->setWordWrap(true);
  // The status can include the text of a reading problem; as plain text, a '<' in it is shown and
  // not taken for markup.
  m_status->setTextFormat(Qt::PlainText);
  layout->addWidget(m_status);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->setObjectName(QStringLiteral("LogPreviewButtons"));
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Показать"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);

  // The first reading decides what the controls show; a log whose times
  // are numbers that look like seconds starts in seconds.
  Reread();
  if (m_preview && !m_options.TimeUnit && m_preview->TimeForm == jarheat::logs::TTimeForm::Number &&
      jarheat::logs::GuessTimeUnit(*m_preview) == TTimeUnit::Seconds) {
    // Only a unit nobody has set is guessed, so one given in `initial` stands. The second reading
    // is needed because the first one's minutes were computed with the other unit.
    m_options.TimeUnit = TTimeUnit::Seconds;
    Reread();
  }
  // The boxes are set before their signals are connected, so this starts no reading. When the head
  // could not be read they stay at their first items: minutes, °C and day, month, year.
  if (m_preview) {
    m_unit->setCurrentIndex(m_unit->findData(static_cast<int>(m_preview->Unit)));
    m_timeUnit->setCurrentIndex(m_timeUnit->findData(static_cast<int>(m_preview->TimeUnit)));
    if (m_preview->DateOrder) {
      m_dateOrder->setCurrentIndex(m_dateOrder->findData(static_cast<int>(*m_preview->DateOrder)));
    }
  }
  // One handler serves the three boxes, so changing one also writes the units shown in the others
  // into m_options.
  const auto changed = [this] {
    if (m_filling) return;
    m_options.Unit = static_cast<TTempUnit>(m_unit->currentData().toInt());
    m_options.TimeUnit = static_cast<TTimeUnit>(m_timeUnit->currentData().toInt());
    // A disabled box shows an order that no reading confirmed; copying it would set a date order
    // for a log in which none was found.
    if (m_dateOrder->isEnabled()) {
      m_options.DateOrder = static_cast<TDateOrder>(m_dateOrder->currentData().toInt());
    }
    Reread();
  };
  connect(m_unit, &QComboBox::currentIndexChanged, this, changed);
  connect(m_timeUnit, &QComboBox::currentIndexChanged, this, changed);
  connect(m_dateOrder, &QComboBox::currentIndexChanged, this, changed);
  resize(560, 480);
}

// Until a role is changed by hand this is m_options as it stands. After that the column options
// are rebuilt from the roles: Time, Other, Probe gives Time = column 1, Probes = {column 3} and no
// Autoclave.
jarheat::logs::TReadOptions TLogPreviewDialog::Options() const {
  jarheat::logs::TReadOptions options = m_options;
  if (!m_chosenRoles) return options;
  // Cleared first, or a column named in `initial` would stay in force beside the roles chosen in
  // the table.
  options.Columns.reset();
  options.Probes.clear();
  options.Autoclave.reset();
  options.Time.reset();
  for (std::size_t i = 0; i < m_chosenRoles->size(); ++i) {
    switch ((*m_chosenRoles)[i]) {
      case TColumnRole::Time:
        options.Time = Column(i + 1);
        break;
      case TColumnRole::Probe:
        // Several columns may be probes, so they are collected; Time and Autoclave hold one column
        // each, which RoleChanged() sees to.
        options.Probes.push_back(Column(i + 1));
        break;
      case TColumnRole::Autoclave:
        options.Autoclave = Column(i + 1);
        break;
      case TColumnRole::Date:
      case TColumnRole::Other:
        break;
    }
  }
  return options;
}

// Leaves either a reading in m_preview and an empty m_problem, or no reading and the reason in
// m_problem. The controls are brought in line with that afterwards.
void TLogPreviewDialog::Reread() {
  const jarheat::logs::TReadOptions options = Options();
  // An autoclave-only log needs its autoclave column, any other at least one probe. The test
  // applies to hand-made roles only; otherwise ReadLog is left to judge the columns.
  if (m_chosenRoles && (options.AutoclaveOnly ? !options.Autoclave : options.Probes.empty())) {
    // Chosen by hand, the roles are all there is: none is no log.
    m_preview.reset();
    m_problem = std::find(m_roles.begin(), m_roles.end(), TColumnRole::Probe) != m_roles.end()
                    ? QStringLiteral("ни один столбец не выбран датчиком банки")
                    : QStringLiteral("ни один столбец не выбран автоклавом");
  } else {
    try {
      m_preview = jarheat::logs::ReadLog(m_head, m_name.toStdString(), options);
      m_problem.clear();
    } catch (const jarheat::logs::ELogError& error) {
      m_preview.reset();
      m_problem = (error.Line != 0 ? QStringLiteral("строка %1: ").arg(error.Line) : QString()) +
                  LogProblemWhat(error);
    }
  }
  FillColumns();
  const std::string symbol = jarheat::text::CurrentDecimalSymbol();
  QString status;
  if (m_preview) {
    // front() and back() need at least one sample, so this relies on ReadLog raising ELogError
    // instead of returning a log without samples.
    const auto& samples = m_preview->Samples;
    status = QStringLiteral("В начале файла %1 образцов, с %2 по %3 мин.")
                 .arg(samples.size())
                 .arg(QString::fromStdString(
                     jarheat::text::FormatFixed(samples.front().Minute, 1, symbol)))
                 .arg(QString::fromStdString(
                     jarheat::text::FormatFixed(samples.back().Minute, 1, symbol)));
    if (m_preview->DateOrderAssumed) {
      status += QStringLiteral(
          " Даты читаются и так и иначе: порядок взят по обычаю формата, проверьте его.");
    }
  } else {
    status = QStringLiteral("Так файл не читается: ") + m_problem;
  }
  m_status->setText(status);
  // Times that are not plain numbers need no unit. After a failed reading the box stays enabled,
  // so that another unit can be tried.
  m_timeUnit->setEnabled(!m_preview || m_preview->TimeForm == jarheat::logs::TTimeForm::Number);
  m_dateOrder->setEnabled(m_preview && m_preview->DateOrder.has_value());
  // No member holds the button box; it is found by the object name given in the constructor, which
  // creates it before the first Reread(). OK needs a reading that worked.
  if (auto* buttons = findChild<QDialogButtonBox*>(QStringLiteral("LogPreviewButtons"))) {
    buttons->button(QDialogButtonBox::Ok)->setEnabled(m_preview.has_value());
  }
}

// The rows come from the reading or, when it failed, from the roles chosen by hand, so that the
// choice that broke it can be undone. With neither, the table is empty.
void TLogPreviewDialog::FillColumns() {
  m_filling = true;
  std::vector<TColumnRole> shown;
  std::vector<QString> names;
  if (m_preview) {
    m_names.clear();
    for (const auto& column : m_preview->Columns) {
      shown.push_back(column.Role);
      m_names.push_back(QString::fromStdString(column.Name));
    }
  } else if (m_chosenRoles) {
    shown = *m_chosenRoles;
  }
  names = m_names;
  // Pads with empty names or cuts the list, so that names[i] below exists for every row.
  names.resize(shown.size());
  // The same columns keep their controls (and the focus); only their
  // choices follow the reading.
  const bool same = m_columns->rowCount() == static_cast<int>(shown.size());
  m_columns->setRowCount(static_cast<int>(shown.size()));
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const int row = static_cast<int>(i);
    auto* role = same ? qobject_cast<QComboBox*>(m_columns->cellWidget(row, 2)) : nullptr;
    const bool date = shown[i] == TColumnRole::Date;
    // findData gives -1 for a missing entry. A box is replaced when it offers the date role and
    // the column is no longer a date, or the other way round.
    if (role != nullptr && (role->findData(static_cast<int>(TColumnRole::Date)) >= 0) != date) {
      role = nullptr;  // a date column offers its own role
    }
    if (role == nullptr) {
      m_columns->setItem(row, 0, new QTableWidgetItem(QString::number(i + 1)));
      role = new QComboBox(m_columns);
      role->setObjectName(QStringLiteral("LogPreviewRole%1").arg(i + 1));
      role->setAccessibleName(QStringLiteral("Роль столбца %1").arg(i + 1));
      std::vector<TColumnRole> offered = {TColumnRole::Time};
      offered.insert(offered.end(), m_roles.begin(), m_roles.end());
      offered.push_back(TColumnRole::Other);
      if (date) offered.insert(offered.begin(), TColumnRole::Date);
      for (const TColumnRole r : offered) role->addItem(RoleText(r), static_cast<int>(r));
      connect(role, &QComboBox::currentIndexChanged, this, [this, row] { RoleChanged(row); });
      // The table takes ownership of the box, so no pointer to it is kept.
      m_columns->setCellWidget(row, 2, role);
    }
    m_columns->setItem(row, 1, new QTableWidgetItem(names[i]));
    role->setCurrentIndex(std::max(0, role->findData(static_cast<int>(shown[i]))));
  }
  m_columns->resizeColumnsToContents();
  m_filling = false;
}

// Takes the roles of all rows, so the first change by hand also fixes the other columns at what
// they were taken for. With Time, Probe, Probe, giving column 3 the time makes it Other, Probe,
// Time.
void TLogPreviewDialog::RoleChanged(int changed) {
  if (m_filling) return;
  std::vector<TColumnRole> roles;
  for (int row = 0; row < m_columns->rowCount(); ++row) {
    auto* combo = qobject_cast<QComboBox*>(m_columns->cellWidget(row, 2));
    roles.push_back(static_cast<TColumnRole>(combo->currentData().toInt()));
  }
  // One time and one autoclave: the column just given the role takes it
  // from any other.
  const TColumnRole given = roles[static_cast<std::size_t>(changed)];
  if (given == TColumnRole::Time || given == TColumnRole::Autoclave) {
    for (std::size_t i = 0; i < roles.size(); ++i) {
      if (roles[i] == given && static_cast<int>(i) != changed) roles[i] = TColumnRole::Other;
    }
  }
  // Stored before Reread(), which reads it through Options(); FillColumns() then shows the roles
  // taken away from other columns.
  m_chosenRoles = roles;
  Reread();
}

// ReadLogHead runs before the dialog exists, so its errors reach the caller without anything
// having been shown. An empty result means cancelled, which is different from default options.
std::optional<jarheat::logs::TReadOptions> AskLogOptions(QWidget* parent, const QString& path) {
  TLogPreviewDialog dialog(parent, path, jarheat::logs::ReadLogHead(path.toStdString()));
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.Options();
}

}  // namespace Unit1
