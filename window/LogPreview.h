#pragma once

// A look at a log before it is drawn: its first lines, what each column was
// taken for, the unit of its numeric times, °C or °F and the order of its
// dates, each of which the user may change. The dialog reads only the first
// part of the file (logs::kHeadBytes) and reads it again at every change,
// so that what it says is what OK will draw.
//
// Any window that opens a log can use it: the measured run beside the
// calculation, or a log of the autoclave alone. `roles` names the roles
// the user may choose among besides the time; without the probe role the
// log is the autoclave's alone (TReadOptions::AutoclaveOnly: its column is
// read as both TSample::Autoclave and TSample::Jar).

#include "logs/LogReader.h"

#include <QDialog>
#include <QString>

#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QTableWidget;

namespace Unit1 {

class TLogPreviewDialog : public QDialog {
  Q_OBJECT

 public:
  // `head` is the first part of the log (ReadLogHead), `name` how messages
  // name it; `initial` the options to start from.
  TLogPreviewDialog(QWidget* parent, const QString& name, std::string head,
                    jarheat::logs::TReadOptions initial = {},
                    std::vector<jarheat::logs::TColumnRole> roles = {
                        jarheat::logs::TColumnRole::Probe, jarheat::logs::TColumnRole::Autoclave});

  // The options as the dialog shows them now.
  jarheat::logs::TReadOptions Options() const;
  // The head read with Options(), or nothing (Problem() says why).
  const std::optional<jarheat::logs::TLog>& Preview() const noexcept { return m_preview; }
  const QString& Problem() const noexcept { return m_problem; }

 private:
  void Reread();
  void FillColumns();
  void RoleChanged(int row);

  QString m_name;
  std::string m_head;
  jarheat::logs::TReadOptions m_options;
  std::vector<jarheat::logs::TColumnRole> m_roles;
  // Roles chosen by hand, one per column, once the user changed one.
  std::optional<std::vector<jarheat::logs::TColumnRole>> m_chosenRoles;
  std::optional<jarheat::logs::TLog> m_preview;
  std::vector<QString> m_names;  // the header's, from the last reading that worked
  QString m_problem;
  bool m_filling = false;

  QPlainTextEdit* m_lines = nullptr;
  QTableWidget* m_columns = nullptr;
  QComboBox* m_timeUnit = nullptr;
  QComboBox* m_unit = nullptr;
  QComboBox* m_dateOrder = nullptr;
  QLabel* m_status = nullptr;
};

// Shows the dialog for the log file at `path` (UTF-8) and returns the
// options chosen, or nothing when the user cancels. Raises
// files::EFileError when the file cannot be read.
std::optional<jarheat::logs::TReadOptions> AskLogOptions(QWidget* parent, const QString& path);

}  // namespace Unit1
