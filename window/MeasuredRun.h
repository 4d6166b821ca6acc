#pragma once

// A measured run beside the calculation: a temperature log opened from a
// file (dropped onto the window, or Ctrl+O) is drawn on the chart as a
// third curve, with the autoclave's temperature as a fourth when the log
// has it, and stays there while the user calculates again, so that model
// and measurement can be compared. The chart's context menu (a still
// right click) saves the picture, copies the curves, undoes panning, and
// opens, removes or turns the log into an own jar profile.

#include "logs/LogAnalysis.h"
#include "logs/LogReader.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPoint>
#include <QRgb>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QAction;
class QGroupBox;
class QMenu;
class QWidget;

namespace jarheat::chart {
class TChart;
class TLineSeries;
}  // namespace jarheat::chart

namespace Unit1 {

// The measured curve (2 pixels), apart from the red and blue curves and
// the colours of the efficiency bands; the autoclave thin, grey, dashed.
inline constexpr QRgb kMeasuredColour = qRgb(150, 0, 190);
inline constexpr QRgb kAutoclaveColour = qRgb(128, 128, 128);
// The room between the legend's entries while a log is shown, in logical
// pixels.
inline constexpr int kLogLegendColumnGap = 12;

// The colour `box`'s style paints the inside of its frame in, for a chart
// that fills the box and should not stand out from it.
QColor GroupBoxFace(const QGroupBox& box);

// Writes `chart`'s picture, as PNG or as SVG, to the file at `path`
// (UTF-8) through a temporary file; the caller has chosen the format from
// the name. Raises files::EFileError, naming the file.
enum class TPictureFormat { Png, Svg };
// Whether this build writes SVG: the Windows build has no QtSvg, and there
// a name ending in .svg is refused with kNoSvgPictures.
#if defined(JARHEAT_WITH_SVG)
inline constexpr bool kSvgPictures = true;
#else
inline constexpr bool kSvgPictures = false;
#endif
inline constexpr const char* kNoSvgPictures =
    "this Windows build saves the chart as PNG only, not as SVG; "
    "choose a name ending in .png";
// The window's warning for `file`, a name ending in .svg, in such a build.
QString NoSvgPictureWarning(const QString& file);
void WriteChartPicture(const jarheat::chart::TChart& chart, TPictureFormat format,
                       std::string_view path);

// The axes' titles a window shows beside its chart, as labels of its own:
// the value axis's above the chart at its left, the time axis's centred
// below it, in the labels' font and ink on the window's background.
struct TAxisTitles {
  QString Y;
  QString X;
  QFont Font;
  QColor Ink;
  QColor Background;
};
// The chart's picture with the titles above and below it, so that the file
// reads as the window does.
void WriteChartPicture(const jarheat::chart::TChart& chart, const TAxisTitles& titles,
                       TPictureFormat format, std::string_view path);

// A log read from a file, with what its run achieved (F0, minutes above
// 100 °C, the peak): every probe's figures, and the whole report of the
// deciding one (the coldest, with the lowest F-value), whose curve is
// drawn.
struct TShownLog {
  QString Path;  // as given
  jarheat::logs::TLog Log;
  jarheat::logs::TLogReport Report;
  std::vector<jarheat::logs::TProbeFigures> Probes;
  std::size_t Deciding = 0;
};

// Reads and analyses the log at `path` (UTF-8 path) with `options`, a piece
// at a time. Raises files::EFileError or logs::ELogError, whose message
// names the file and, for a bad line, the line.
TShownLog LoadLogFile(const QString& path, const jarheat::logs::TReadOptions& options = {});

// The measured run's figures in words, for the chart's accessible
// description and the copied report: "Измерено (run.csv): F0 (121,1 °C,
// z 10 °C) 2,80 мин.; выше 100 °C 35,5 мин.; пик 118,2 °C на 57,0 мин.",
// with several probes each in turn and the deciding one named.
QString LogSummary(const TShownLog& log, std::string_view decimalSymbol);

// The chart's tooltip while `log` is shown, e.g. "Измерено (run.csv): F0
// (121,1 °C, z 10 °C) 2,80 мин.; выше 100 °C 35,5 мин.; пик 118,2 °C на
// 57,0 мин."
QString LogToolTip(const TShownLog& log, std::string_view decimalSymbol);

class TMeasuredRun : public QObject {
  Q_OBJECT

 public:
  // What is asked of the user; each may be replaced (tests do), the
  // defaults are Qt's file and input dialogs. An empty text or nothing is
  // "cancelled".
  struct TAsk {
    std::function<QString(QWidget* parent, const QString& folder)> LogFile;
    std::function<QString(QWidget* parent, const QString& folder)> PictureFile;
    std::function<std::optional<QString>(QWidget* parent, const QString& prompt,
                                         const QString& suggested)>
        ProfileName;
    // How to read the log at `path`: the preview dialog (TLogPreviewDialog).
    // Left empty, a log is read as its header says, without asking.
    std::function<std::optional<jarheat::logs::TReadOptions>(QWidget* parent, const QString& path)>
        LogOptions;
  };

  // `window` takes the drops and the shortcut and parents the dialogs;
  // `jarFile` is the own-jar file given with --jars (else the default
  // place); `reloadJars(index)` refills the jar selector and selects entry
  // `index`.
  TMeasuredRun(QWidget& window, jarheat::chart::TChart& chart, std::optional<std::string> jarFile,
               std::function<void(int)> reloadJars);
  ~TMeasuredRun() override;

  void SetAsk(TAsk ask) { m_ask = std::move(ask); }

  // Reads the log at `path` with `options` and shows it in place of any log
  // shown before. A log that cannot be read is reported in a warning dialog
  // with the reader's message, and nothing changes. Returns whether it is
  // shown.
  bool Open(const QString& path, const jarheat::logs::TReadOptions& options = {});
  // Asks how to read the log at `path` (TAsk::LogOptions), then opens it:
  // what Ctrl+O and a drop do.
  bool OpenAsking(const QString& path);
  // Shows an already read log.
  void Show(TShownLog log);
  // Takes the log off the chart: the chart is as it was without one.
  void Remove();
  const std::optional<TShownLog>& Shown() const noexcept { return m_shown; }

  // The menu entries' work.
  void OpenWithDialog();
  void SavePictureWithDialog();
  void CopyData();
  void ResetView();
  void SaveAsProfile();

  // The chart's context menu, and where it was last asked for.
  QMenu& Menu() noexcept { return *m_menu; }
  // The folder the last log or picture was opened from or saved in, kept
  // in the user's configuration folder (jarheat/jarheat.ini); the next
  // dialog starts there, in this run or a later one.
  const QString& LastFolder() const noexcept { return m_lastFolder; }

  // The curves as CSV text, as "Копировать данные" copies them.
  std::string DataCsv() const;

 signals:
  // A log was shown or taken off.
  void Changed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowMenu(const QPoint& at);
  void Warn(const QString& text);
  void Remember(const QString& file);
  std::string DecimalSymbol() const;

  QWidget& m_window;
  jarheat::chart::TChart& m_chart;
  std::optional<std::string> m_jarFile;
  std::function<void(int)> m_reloadJars;
  TAsk m_ask;
  std::optional<TShownLog> m_shown;
  jarheat::chart::TLineSeries* m_measured = nullptr;
  jarheat::chart::TLineSeries* m_autoclave = nullptr;
  int m_legendColumns = 1;
  QString m_lastFolder;
  QMenu* m_menu = nullptr;
  QAction* m_resetView = nullptr;
  QAction* m_saveProfile = nullptr;
  QAction* m_removeLog = nullptr;
};

}  // namespace Unit1
