#pragma once

// The window «Процесс и F0»: a process worked out against a target F-value.
// One or more jars (several make a mixed load), the holding temperature,
// the switch-off minute and the target give, first and large, the F-value
// of the load's weakest jar against the target, the earliest switch-off
// minute that reaches it, the chart of the jars' temperatures with a
// readout under the cursor, and the batch record as a PDF. It has a menu
// bar, so that every action has a menu item and a key; it may be resized
// and remembers its size and inputs.

#include "cli/Record.h"
#include "logs/LogReader.h"

#include <QMainWindow>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QListWidget;
class QMenu;
class QSpinBox;
class QToolButton;
class QWidget;

namespace jarheat::chart {
class TChart;
}

namespace Unit1 {

// The answer's colours, each at least 4.5:1 against a light window.
inline constexpr QRgb kShortfallColour = qRgb(170, 0, 0);
inline constexpr QRgb kReachedColour = qRgb(0, 100, 0);

class TProcessWindow : public QMainWindow {
  Q_OBJECT

 public:
  // What is asked of the user; tests replace them. An empty text is
  // "cancelled".
  struct TAsk {
    std::function<QString(QWidget* parent, const QString& suggested)> RecordFile;
    std::function<QString(QWidget* parent, const QString& suggested)> PictureFile;
    std::function<QString(QWidget* parent, const QString& folder)> AutoclaveLog;
    // How to read the autoclave log at `path` (the preview of its columns,
    // the autoclave's the only role); nothing: cancelled.
    std::function<std::optional<jarheat::logs::TReadOptions>(QWidget* parent, const QString& path)>
        AutoclaveLogOptions;
  };

  // The jars are the built-in ones and the own jars of `jarFile` (the
  // --jars file; else the default file when it exists).
  explicit TProcessWindow(std::optional<std::string> jarFile, QWidget* parent = nullptr);
  ~TProcessWindow() override;

  void SetAsk(TAsk ask) { m_ask = std::move(ask); }

  // Works the answer out again from the inputs as they stand.
  void Recalculate();
  // Reads the own-jar file again (the main window saved a profile to it),
  // keeping the jars chosen by name.
  void ReloadJars();
  // The record of the last calculation; nothing when it could not be made
  // (no jar chosen, or a calculation the jar does not allow).
  const std::optional<jarheat::cli::TRecord>& Record() const noexcept { return m_record; }

  // The inputs, for tests and for a caller that opens the window on a
  // calculation: jar positions in the list, holding temperature, minute.
  void SetInputs(const std::vector<int>& jars, int temp, int minute);
  std::vector<int> ChosenJars() const;

  // The readout under the cursor at `minute`.
  QString ReadoutAt(double minute) const;

  // A logged autoclave run for the one conduction jar chosen: the F-value
  // its centre got, and how many minutes more at the holding temperature
  // would have reached the target. The log's columns are shown first
  // (TAsk::AutoclaveLogOptions), the autoclave's to be chosen among them. A
  // log that cannot be read, or no single conduction jar chosen, is
  // reported in a warning and changes nothing. Returns whether it is shown.
  bool OpenAutoclaveLog(const QString& path);
  void CloseAutoclaveLog();
  // What the window says of it; empty without one.
  QString DeviationText() const;

  // The menu items' work.
  void OpenAutoclaveLogWithDialog();
  void SaveRecordWithDialog();
  void SaveRecord(const QString& path);
  void SavePictureWithDialog();
  void CopyAnswer();
  void CopyData();
  void ResetView();
  void ShowDetails(bool shown);
  void ExplainFValue();

  jarheat::chart::TChart& Chart() noexcept { return *m_chart; }
  QMenu& ChartMenu() noexcept { return *m_chartMenu; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMenus();
  // `warn`: a file that cannot be read is reported in a dialog.
  void LoadJars(bool warn = true);
  void Restore();
  void Remember() const;
  void ShowProblem(const QString& text);
  void Warn(const QString& text);
  void ShowChartMenu(const QPoint& global);
  void MoveCursor(double minute);
  void PlaceCursorLine();
  QString Suggested(const QString& suffix) const;

  std::optional<std::string> m_jarFile;
  TAsk m_ask;
  std::vector<jarheat::cli::TJarChoice> m_jars;
  std::optional<jarheat::cli::TRecord> m_record;
  // The autoclave log shown, as read (its samples' Jar the autoclave's).
  struct TAutoclaveLog;
  std::shared_ptr<const TAutoclaveLog> m_autoclaveLog;
  void ShowDeviation();
  double m_cursorMinute = 0.0;
  bool m_restoring = false;

  QLabel* m_answer = nullptr;
  QLabel* m_weakest = nullptr;
  QLabel* m_solve = nullptr;
  QLabel* m_efficiency = nullptr;
  QLabel* m_deviation = nullptr;
  QListWidget* m_jarList = nullptr;
  QSpinBox* m_temp = nullptr;
  QSpinBox* m_minute = nullptr;
  QDoubleSpinBox* m_target = nullptr;
  QToolButton* m_detailsButton = nullptr;
  QWidget* m_details = nullptr;
  QDoubleSpinBox* m_tref = nullptr;
  QDoubleSpinBox* m_z = nullptr;
  jarheat::chart::TChart* m_chart = nullptr;
  QLabel* m_readout = nullptr;
  QWidget* m_cursorLine = nullptr;  // over the chart
  QAction* m_detailsAction = nullptr;
  QMenu* m_chartMenu = nullptr;
};

}  // namespace Unit1
