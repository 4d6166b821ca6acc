/*
 * Puts a measured temperature log on the window's chart and carries out the commands around it:
 * opening a log, saving the chart as a picture, copying its data and keeping a fitted profile
 * among the user's own jars. A log from the dialog, the shortcut or a drop goes through
 * OpenAsking(), Open(), LoadLogFile() and Show(), and the chart is left alone until the reading
 * has succeeded. m_shown is the central state: Show() fills it together with the series pointers,
 * Remove() clears them together, and the menu and the profile command depend on it. Questions to
 * the user go through the functions in m_ask, and file and log errors end as a message from
 * Warn().
 */
#include "window/MeasuredRun.h"

#include "calc/ACalc.h"
#include "jars/OwnJars.h"
#include "logs/LogFile.h"
#include "platform/chart/TChart.h"
#include "platform/files/Files.h"
#include "platform/text/NumberText.h"
#include "platform/widgets/ExceptionDialog.h"
#include "platform/widgets/Guarded.h"
#include "window/LogPreview.h"
#include "window/UserMessages.h"
#include "window/UserSettings.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QSettings>
#include <QShortcut>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QUrl>
#if defined(JARHEAT_WITH_SVG)
#include <QSvgGenerator>
#endif

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Unit1 {

namespace {

using jarheat::widgets::Guarded;

// The one local file of a drag, if that is what it carries.
std::optional<QString> DraggedFile(const QMimeData* data) {
  // Two files at once, or a link to a web page, give nothing, and the event filter then leaves the
  // drag to the widget's usual handling.
  if (data == nullptr || !data->hasUrls()) return std::nullopt;
  const QList<QUrl> urls = data->urls();
  if (urls.size() != 1 || !urls.front().isLocalFile()) return std::nullopt;
  return urls.front().toLocalFile();
}

// The last folder is kept so that the next run's dialog starts there too.
const char* const kLastFolderKey = "files/last_folder";

QString FolderOf(const QString& file) { return QFileInfo(file).absolutePath(); }

// The fitted profile and how closely it follows the log.
QString FitSummary(const jarheat::logs::TLogReport& report, std::string_view symbol) {
  using jarheat::text::FormatFixed;
  // report.Fit must be set; SaveAsProfile() checks it before calling.
  const jarheat::logs::TFitReport& fit = *report.Fit;
  const std::string unit(jarheat::logs::UnitSymbol(report.Unit));
  // The speeds are in °C per minute whatever the log's unit, while the deviations are in the log's
  // own: a log in °F shows °C/мин for the speeds and °F for the fit.
  return QString::fromStdString("Профиль по журналу: до 100 °C за " + std::to_string(fit.Time100) +
                                " мин, нагрев " + FormatFixed(fit.HeatSpeed, 3, symbol) +
                                " °C/мин, охлаждение " + FormatFixed(fit.CoolSpeed, 3, symbol) +
                                " °C/мин.\nТочность подбора: отклонение от журнала на нагреве " +
                                FormatFixed(fit.RmsHeating, 2, symbol) + " " + unit +
                                ", на охлаждении " + FormatFixed(fit.RmsCooling, 2, symbol) + " " +
                                unit + "; F по профилю " + FormatFixed(fit.FValueModel, 2, symbol) +
                                " мин, по журналу " + FormatFixed(report.FValue, 2, symbol) +
                                " мин.");
}

}  // namespace

// Finds the colour inside a group box by drawing one of 64 by 64 pixels and reading the pixel at
// (32, 32). This also covers a style that paints its own fill, which the palette alone would not
// show.
QColor GroupBoxFace(const QGroupBox& box) {
  // Painted as the box paints its frame, away from the title, onto the
  // colour behind the box; the middle is the inside's colour.
  constexpr int kSide = 64;
  QStyleOptionGroupBox option;
  option.initFrom(&box);
  option.rect = QRect(0, 0, kSide, kSide);
  option.subControls = QStyle::SC_GroupBoxFrame;
  option.lineWidth = 1;
  option.midLineWidth = 0;
  option.features = QStyleOptionFrame::None;
  QImage image(kSide, kSide, QImage::Format_RGB32);
  const QWidget* behind = box.parentWidget() != nullptr ? box.parentWidget() : &box;
  // Laid down first, so that a style which leaves the inside of the box unpainted yields the
  // parent's colour and not uninitialised pixels.
  image.fill(behind->palette().color(behind->backgroundRole()));
  {
    // The inner block ends the painter before the pixel is read.
    QPainter painter(&image);
    box.style()->drawComplexControl(QStyle::CC_GroupBox, &option, &painter, &box);
  }
  return image.pixelColor(kSide / 2, kSide / 2);
}

QString NoSvgPictureWarning(const QString& file) {
  return QStringLiteral("График не сохранён:\n\n") + file +
         QStringLiteral(
             ": эта версия для Windows сохраняет график только в PNG, не в SVG; "
             "выберите имя с окончанием .png.");
}

// The picture is completed in memory before the file is written, so a failure while drawing it
// does not touch a file already at `path`.
void WriteChartPicture(const jarheat::chart::TChart& chart, TPictureFormat format,
                       std::string_view path) {
  QByteArray bytes;
  if (format == TPictureFormat::Svg) {
#if defined(JARHEAT_WITH_SVG)
    bytes = chart.SvgPicture();
#else
    // A build without SVG support refuses the format with an exception; SavePictureWithDialog()
    // turns such a name away earlier with a message of its own.
    throw std::invalid_argument(kNoSvgPictures);
#endif
  } else {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    chart.Picture().save(&buffer, "PNG");
  }
  // The view gets its length explicitly because PNG data contains zero bytes, at which a plain C
  // string would end.
  jarheat::files::WriteFileAtomically(
      jarheat::files::PathFromUtf8(path),
      std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

// Draws the chart between two lines of text, the Y title above and the X title below. With a font
// height of 16 a line is 20, so a chart of 600 by 400 becomes a picture of 600 by 440 with the
// chart starting at y = 20.
void WriteChartPicture(const jarheat::chart::TChart& chart, const TAxisTitles& titles,
                       TPictureFormat format, std::string_view path) {
  // The titles take a line each with the room a layout leaves around a
  // label; the chart keeps its own size between them.
  const QFontMetrics metrics(titles.Font);
  const int line = metrics.height() + 4;
  // At least 1 by 1, so that a chart not yet laid out does not give an empty picture.
  const QSize chartSize(std::max(1, chart.width()), std::max(1, chart.height()));
  const QSize whole(chartSize.width(), chartSize.height() + 2 * line);
  // Used for both formats. It fills the whole background first, so it has to run before the chart
  // is drawn or it would cover it.
  const auto paintTitles = [&](QPainter& painter) {
    painter.fillRect(QRect(QPoint(0, 0), whole), titles.Background);
    painter.setFont(titles.Font);
    painter.setPen(titles.Ink);
    painter.drawText(QRect(0, 0, whole.width(), line), Qt::AlignLeft | Qt::AlignVCenter, titles.Y);
    painter.drawText(QRect(0, line + chartSize.height(), whole.width(), line),
                     Qt::AlignHCenter | Qt::AlignVCenter, titles.X);
  };
  QByteArray bytes;
  if (format == TPictureFormat::Svg) {
#if defined(JARHEAT_WITH_SVG)
    QBuffer buffer(&bytes);
    // The size and view box have to be set before the painter starts. The painter is declared last
    // and therefore destroyed first, which lets the generator finish the document into the buffer
    // before the bytes are used.
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(whole);
    generator.setViewBox(QRect(QPoint(0, 0), whole));
    generator.setTitle(chart.accessibleName());
    QPainter painter(&generator);
    paintTitles(painter);
    // Moves the origin below the Y title, since PaintOn draws from wherever the painter's origin
    // is.
    painter.translate(0, line);
    chart.PaintOn(painter);
#else
    throw std::invalid_argument(kNoSvgPictures);
#endif
  } else {
    // At the chart's own scale, as the bare picture is.
    const QImage plot = chart.Picture();
    // The image has as many pixels per unit as the chart's picture: at a ratio of 1.5, 600 by 440
    // units become 900 by 660 pixels. Rounding up keeps a fractional last row or column.
    const double ratio = plot.devicePixelRatio();
    QImage image(static_cast<int>(std::ceil(whole.width() * ratio)),
                 std::max(plot.height(), static_cast<int>(std::ceil(whole.height() * ratio))),
                 QImage::Format_RGB32);
    // Set before the painter is created, so that it works in the same units as the layout above;
    // otherwise the titles would come out too small on a scaled screen.
    image.setDevicePixelRatio(ratio);
    {
      // The painter has to end before the image is saved, hence the block.
      QPainter painter(&image);
      paintTitles(painter);
      painter.drawImage(QPointF(0, line), plot);
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
  }
  jarheat::files::WriteFileAtomically(
      jarheat::files::PathFromUtf8(path),
      std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

// Reads and analyses the whole file and lets the errors of both steps pass to the caller; Open()
// turns them into messages. The log itself is kept beside the figures because SaveAsProfile()
// analyses it a second time with the fit turned on.
TShownLog LoadLogFile(const QString& path, const jarheat::logs::TReadOptions& options) {
  TShownLog shown;
  shown.Path = path;
  shown.Log = jarheat::logs::ReadLogFile(path.toStdString(), options);
  jarheat::logs::TRunReport run = jarheat::logs::AnalyseRun(shown.Log, {});
  shown.Report = std::move(run.Report);
  shown.Probes = std::move(run.Probes);
  shown.Deciding = run.Deciding;
  return shown;
}

QString LogSummary(const TShownLog& log, std::string_view decimalSymbol) {
  using jarheat::text::FormatFixed;
  using jarheat::text::FormatShortest;
  const jarheat::logs::TLogReport& r = log.Report;
  // Appended piece by piece: g++ 12 takes some "a" + b + "c" here for an
  // overlapping copy and stops the build on -Werror=restrict.
  std::string degrees(" ");
  degrees += jarheat::logs::UnitSymbol(r.Unit);
  // The name F0 is used only when both the reference temperature and z equal the defaults of the
  // log's unit exactly; with any other pair the value is called F.
  const bool f0 =
      r.Tref == jarheat::logs::DefaultTref(r.Unit) && r.Z == jarheat::logs::DefaultZ(r.Unit);
  // Rounds to hundredths, so 121.456 becomes 121.46. Adding 0.0 turns a negative zero into a plain
  // one: -0.001 rounds to -0.0 and would otherwise be printed with a minus sign.
  const auto rounded = [decimalSymbol](double value) {
    return FormatShortest(std::round(value * 100.0) / 100.0 + 0.0, decimalSymbol);
  };
  std::string text = "Измерено (";
  text += QFileInfo(log.Path).fileName().toStdString();
  text += "): ";
  text += f0 ? "F0 (" : "F (";
  text += FormatShortest(r.Tref, decimalSymbol);
  text += degrees;
  text += ", z ";
  text += FormatShortest(r.Z, decimalSymbol);
  text += degrees;
  text += ")";
  // Appends one set of figures to `text`, for a single probe as well as for each of several.
  const auto figures = [&](double f, double over100, double peak, double minute) {
    text += ' ';
    text += FormatFixed(f, 2, decimalSymbol);
    text += " мин., выше 100 °C ";
    text += FormatFixed(over100, 1, decimalSymbol);
    text += " мин., пик ";
    text += rounded(peak);
    text += degrees;
    text += " на ";
    text += FormatFixed(minute, 1, decimalSymbol);
    text += " мин.";
  };
  // With several probes each gets its own figures, separated by "; ", and the deciding one is
  // marked. With one or none the figures of the report are used and no probe is named.
  if (log.Probes.size() > 1) {
    for (std::size_t k = 0; k < log.Probes.size(); ++k) {
      const jarheat::logs::TProbeFigures& p = log.Probes[k];
      text += k == 0 ? " датчик «" : "; датчик «";
      text += p.Name;
      text += "»";
      if (k == log.Deciding) text += " (решает: наименьшее F)";
      figures(p.FValue, p.TimeOver100, p.MaxTemp, p.MaxTempMinute);
    }
  } else {
    figures(r.FValue, r.TimeOver100, r.MaxTemp, r.MaxTempMinute);
  }
  return QString::fromStdString(text);
}

QString LogToolTip(const TShownLog& log, std::string_view decimalSymbol) {
  using jarheat::text::FormatFixed;
  using jarheat::text::FormatShortest;
  const jarheat::logs::TLogReport& r = log.Report;
  const std::string unit(jarheat::logs::UnitSymbol(r.Unit));
  // With several probes the curve is the deciding one's, and says so.
  std::string probe;
  // The bounds check protects the index below; without a valid deciding probe the note is left
  // out.
  if (log.Probes.size() > 1 && log.Deciding < log.Probes.size()) {
    probe = ", датчик «";
    probe += log.Probes[log.Deciding].Name;
    probe += "» (наименьшее F)";
  }
  const std::string lines = "Измерено (" + QFileInfo(log.Path).fileName().toStdString() + probe +
                            ")\n" + "F0 (" + FormatShortest(r.Tref, decimalSymbol) + " " + unit +
                            ", z " + FormatShortest(r.Z, decimalSymbol) + " " + unit +
                            "): " + FormatFixed(r.FValue, 2, decimalSymbol) + " мин.\n" +
                            "выше 100 °C: " + FormatFixed(r.TimeOver100, 1, decimalSymbol) +
                            " мин.\n" + "пик: " + FormatShortest(r.MaxTemp, decimalSymbol) + " " +
                            unit + " на " + FormatFixed(r.MaxTempMinute, 1, decimalSymbol) +
                            " мин.";
  return QString::fromStdString(lines);
}

// Being a child of the window, the object is deleted with it. The chart is held by reference and
// has to live as long. The legend's column count is taken now, before any log is shown, because
// Remove() restores it.
TMeasuredRun::TMeasuredRun(QWidget& window, jarheat::chart::TChart& chart,
                           std::optional<std::string> jarFile, std::function<void(int)> reloadJars)
    : QObject(&window),
      m_window(window),
      m_chart(chart),
      m_jarFile(std::move(jarFile)),
      m_reloadJars(std::move(reloadJars)),
      m_legendColumns(chart.LegendColumnCount()) {
  // The default questions are real dialogs. An empty file name, or an empty optional from the last
  // two, means that the user cancelled.
  m_ask.LogFile = [](QWidget* parent, const QString& folder) {
    return QFileDialog::getOpenFileName(
        parent, QStringLiteral("Открыть измерения"), folder,
        QStringLiteral("Журналы температуры (*.csv *.tsv *.txt *.log);;Все файлы (*)"));
  };
  m_ask.PictureFile = [](QWidget* parent, const QString& folder) {
    return QFileDialog::getSaveFileName(
        parent, QStringLiteral("Сохранить график"), folder + QStringLiteral("/график.png"),
        kSvgPictures ? QStringLiteral("PNG (*.png);;SVG (*.svg)") : QStringLiteral("PNG (*.png)"));
  };
  m_ask.ProfileName = [](QWidget* parent, const QString& prompt,
                         const QString& suggested) -> std::optional<QString> {
    QInputDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Профиль банки"));
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setLabelText(prompt);
    dialog.setTextValue(suggested);
    // A warning about the fit is a long sentence: it wraps within the
    // dialog instead of stretching it past the window.
    for (QLabel* label : dialog.findChildren<QLabel*>()) label->setWordWrap(true);
    dialog.setMaximumWidth(560);
    // Wide enough for its title and the window buttons beside it at any
    // scale: the widths grow with the font.
    const QFontMetrics metrics(dialog.font());
    // The cap of 560 keeps the minimum from exceeding the maximum set above. With characters 7
    // wide, a height of 16 and a title 100 wide it is max(350, 328) = 350; at three times that
    // scale 1050 is cut to 560.
    dialog.setMinimumWidth(std::min(
        560, std::max(metrics.averageCharWidth() * 50,
                      metrics.horizontalAdvance(dialog.windowTitle()) * 2 + metrics.height() * 8)));
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.textValue();
  };

  m_ask.LogOptions = [](QWidget* parent, const QString& path) {
    return AskLogOptions(parent, path);
  };

  // Without settings the folder stays empty, and the file dialog chooses where it starts.
  if (const auto settings = UserSettings())
    m_lastFolder = settings->value(kLastFolderKey).toString();

  // Drops land on the window wherever they are let go, the text fields
  // included (they would otherwise paste the file's name).
  m_window.setAcceptDrops(true);
  m_window.installEventFilter(this);
  // Only the fields that exist now are found, so this object has to be created after the window's
  // form; a field added later would take a dropped file as text.
  for (QLineEdit* field : m_window.findChildren<QLineEdit*>()) field->installEventFilter(this);

  auto* open = new QShortcut(QKeySequence::Open, &m_window);
  open->setContext(Qt::WindowShortcut);
  connect(open, &QShortcut::activated, this, Guarded([this] { OpenWithDialog(); }));

  m_menu = new QMenu(&m_window);
  m_menu->setObjectName(QStringLiteral("ChartMenu"));
  // Adds one menu entry that calls the given member function and gives it an object name by which
  // it can be looked up.
  const auto add = [this](const char* name, const QString& text, auto work) {
    QAction* action = m_menu->addAction(text);
    action->setObjectName(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this, Guarded([this, work] { (this->*work)(); }));
    return action;
  };
  add("SavePictureAction", QStringLiteral("Сохранить график…"),
      &TMeasuredRun::SavePictureWithDialog);
  add("CopyDataAction", QStringLiteral("Копировать данные"), &TMeasuredRun::CopyData);
  m_resetView = add("ResetViewAction", QStringLiteral("Вернуть вид"), &TMeasuredRun::ResetView);
  m_menu->addSeparator();
  QAction* openLog =
      add("OpenLogAction", QStringLiteral("Открыть измерения…"), &TMeasuredRun::OpenWithDialog);
  openLog->setShortcut(QKeySequence::Open);  // shown in the menu; the window's shortcut acts
  // Limits the key to the menu itself. If the action were active in the whole window too, the key
  // would have two takers, and Qt does not send activated() for an ambiguous shortcut.
  openLog->setShortcutContext(Qt::WidgetShortcut);
  m_saveProfile = add("SaveProfileAction", QStringLiteral("Сохранить как профиль банки…"),
                      &TMeasuredRun::SaveAsProfile);
  m_removeLog = add("RemoveLogAction", QStringLiteral("Убрать измерения"), &TMeasuredRun::Remove);

  connect(&m_chart, &jarheat::chart::TChart::ContextMenuRequested, this,
          Guarded([this](const QPoint& at) { ShowMenu(at); }));
}

TMeasuredRun::~TMeasuredRun() = default;

std::string TMeasuredRun::DecimalSymbol() const { return m_chart.DecimalSymbol(); }

// The entries are brought up to date each time the menu opens, so nothing has to follow the state
// in between. `at` is in the chart's coordinates, and popup() wants screen coordinates.
void TMeasuredRun::ShowMenu(const QPoint& at) {
  m_resetView->setEnabled(!m_chart.FollowsData());
  m_saveProfile->setEnabled(m_shown.has_value());
  m_removeLog->setEnabled(m_shown.has_value());
  m_menu->popup(m_chart.mapToGlobal(at));
}

// Blocks until the message is closed. Plain text is set because the messages carry file names, in
// which characters like '<' must not be read as markup.
void TMeasuredRun::Warn(const QString& text) {
  QMessageBox box(QMessageBox::Warning, jarheat::widgets::ApplicationTitle(), text, QMessageBox::Ok,
                  &m_window);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

// The folder is kept in memory even when there are no settings to write it to, so it still serves
// for this session.
void TMeasuredRun::Remember(const QString& file) {
  m_lastFolder = FolderOf(file);
  if (const auto settings = UserSettings()) settings->setValue(kLastFolderKey, m_lastFolder);
}

// False means that the user cancelled or that the file could not be read. Without a LogOptions
// function the log is opened with default options and no question.
bool TMeasuredRun::OpenAsking(const QString& path) {
  jarheat::logs::TReadOptions options;
  if (m_ask.LogOptions) {
    std::optional<jarheat::logs::TReadOptions> chosen;
    // Only file errors are expected here: the preview shows a log it cannot parse in its own
    // status line.
    try {
      chosen = m_ask.LogOptions(&m_window, path);
    } catch (const jarheat::files::EFileError& error) {
      Warn(QStringLiteral("Измерения не загружены:\n\n") + FileProblemText(error.what()));
      return false;
    }
    if (!chosen) return false;
    options = std::move(*chosen);
  }
  return Open(path, options);
}

// The file is read completely before Show() is called, so after a failure the log already on the
// chart stays there.
bool TMeasuredRun::Open(const QString& path, const jarheat::logs::TReadOptions& options) {
  std::optional<TShownLog> read;
  try {
    read = LoadLogFile(path, options);
  } catch (const jarheat::logs::ELogError& error) {
    // The file was found and read, only its content was refused, so its folder is still worth
    // returning to; after a file error below it is not remembered.
    Remember(path);
    Warn(QStringLiteral("Измерения не загружены:\n\n") + LogProblemText(path, error));
    return false;
  } catch (const jarheat::files::EFileError& error) {
    Warn(QStringLiteral("Измерения не загружены:\n\n") + FileProblemText(error.what()));
    return false;
  }
  Remember(path);
  Show(std::move(*read));
  return true;
}

void TMeasuredRun::Show(TShownLog log) {
  // Takes an earlier log's series off the chart before their pointers are overwritten. If there
  // was one, Changed() is emitted twice: first with no log, then with the new one.
  Remove();
  // Built in the form the series keeps and handed over whole: a long log
  // costs its points once, not once more on the way into the chart.
  std::vector<jarheat::chart::TChartPoint> jar;
  std::vector<jarheat::chart::TChartPoint> autoclave;
  jar.reserve(log.Log.Samples.size());
  if (log.Log.HasAutoclave()) autoclave.reserve(log.Log.Samples.size());
  for (const jarheat::logs::TSample& sample : log.Log.Samples) {
    jar.push_back({sample.Minute, sample.Jar});
    if (log.Log.HasAutoclave()) autoclave.push_back({sample.Minute, sample.Autoclave});
  }
  // The chart keeps the series; the pointer is held only so that Remove() can name it.
  m_measured = &m_chart.AddSeries();
  m_measured->SetTitle(QStringLiteral("Измерено"));
  m_measured->SetLinePen(QColor(kMeasuredColour), 2);
  m_measured->SetXY(std::move(jar));
  if (log.Log.HasAutoclave()) {
    m_autoclave = &m_chart.AddSeries();
    m_autoclave->SetTitle(QStringLiteral("Автоклав"));
    m_autoclave->SetLinePen(QColor(kAutoclaveColour), 1, Qt::DashLine);
    m_autoclave->SetXY(std::move(autoclave));
  }
  // All entries in one row, so that the plot keeps its height.
  m_chart.SetLegendColumnCount(static_cast<int>(m_chart.SeriesCount()));
  // Four entries in a row read as four only with room between them that
  // grows with the scale.
  m_chart.SetLegendColumnGap(kLogLegendColumnGap);
  // Built before the next line moves `log` away.
  m_chart.setToolTip(LogToolTip(log, DecimalSymbol()));
  m_shown = std::move(log);
  // Sent last, so that a receiver finds the series and m_shown already in place.
  emit Changed();
}

// Without a log this does nothing and sends no signal, so Show() may call it unconditionally.
void TMeasuredRun::Remove() {
  if (!m_shown) return;
  if (m_autoclave != nullptr) m_chart.RemoveSeries(*m_autoclave);
  if (m_measured != nullptr) m_chart.RemoveSeries(*m_measured);
  // Cleared because the series are gone; a log without autoclave values relies on finding this
  // pointer null at its own removal.
  m_autoclave = nullptr;
  m_measured = nullptr;
  m_chart.SetLegendColumnCount(m_legendColumns);
  m_chart.SetLegendColumnGap(std::nullopt);
  m_chart.setToolTip(QString());
  m_shown.reset();
  emit Changed();
}

void TMeasuredRun::OpenWithDialog() {
  const QString file = m_ask.LogFile(&m_window, m_lastFolder);
  if (file.isEmpty()) return;
  OpenAsking(file);
}

void TMeasuredRun::SavePictureWithDialog() {
  QString file = m_ask.PictureFile(&m_window, m_lastFolder);
  if (file.isEmpty()) return;
  // Anything but a name ending in .svg is a PNG, and gets the suffix when
  // it has another.
  const QString suffix = QFileInfo(file).suffix().toLower();
  const bool svg = suffix == QStringLiteral("svg");
  if (svg && !kSvgPictures) {
    Warn(NoSvgPictureWarning(file));
    return;
  }
  // "plot" becomes "plot.png" and "plot.jpg" becomes "plot.jpg.png". This comes before the
  // comparison with the log's file, which has to see the final name.
  if (!svg && suffix != QStringLiteral("png")) file += QStringLiteral(".png");
  // The log on the chart is read from its file again at no point, but the
  // user would lose it all the same.
  if (m_shown) {
    const auto picture =
        jarheat::files::IdentityOf(jarheat::files::PathFromUtf8(file.toStdString()));
    // The files are compared, not their names, so another spelling of the same path is noticed.
    // The first test is needed because two empty optionals are equal: without it, two files that
    // both have no identity would count as the same one.
    if (picture && picture == jarheat::files::IdentityOf(
                                  jarheat::files::PathFromUtf8(m_shown->Path.toStdString()))) {
      Warn(QStringLiteral("График не сохранён:\n\n") + file +
           QStringLiteral(": это файл замера, показанного на графике; он был бы потерян."));
      return;
    }
  }
  try {
    WriteChartPicture(m_chart, svg ? TPictureFormat::Svg : TPictureFormat::Png, file.toStdString());
  } catch (const jarheat::files::EFileError& error) {
    Warn(QStringLiteral("График не сохранён:\n\n") + FileProblemText(error.what()));
    return;
  }
  // Reached only after the picture was written, so a failed attempt does not change the remembered
  // folder.
  Remember(file);
}

std::string TMeasuredRun::DataCsv() const {
  return m_chart.DataCsv(
      jarheat::chart::TChart::TCsvHeaders{"Кривая", "Время, мин", "Температура, °C"});
}

void TMeasuredRun::CopyData() {
  QGuiApplication::clipboard()->setText(QString::fromStdString(DataCsv()));
}

void TMeasuredRun::ResetView() { m_chart.FollowData(); }

// Fits a heating and cooling profile to the shown log, shows how well it follows the log, asks for
// a name until one is accepted, and appends the profile to the user's jar file. Every early return
// leaves that file as it was.
void TMeasuredRun::SaveAsProfile() {
  if (!m_shown) return;
  jarheat::logs::TLogReport fitted;
  try {
    jarheat::logs::TAnalysisOptions options;
    options.Fit = true;
    // The analysis made on opening used default options, so the fit is computed here, from the
    // samples already in memory; the file is not read again.
    fitted = jarheat::logs::AnalyseLog(m_shown->Log, options);
  } catch (const jarheat::logs::ELogError& error) {
    Warn(QStringLiteral("Профиль по этим измерениям не подобрать:\n\n") +
         LogProblemText(m_shown->Path, error));
    return;
  }
  // The analysis says why when no profile fits the log, in the words of
  // the command line's --fit, which the window's user never typed: the
  // window says it from the pieces.
  if (!fitted.Fit) {
    const jarheat::logs::ELogError refusal(fitted.FitError, 0, fitted.FitProblem);
    Warn(QStringLiteral("Профиль по этим измерениям не подобрать:\n\n") +
         LogProblemText(m_shown->Path, refusal));
    return;
  }
  const jarheat::logs::TFitReport& fit = *fitted.Fit;
  // Without a file given to the constructor, the path is worked out from the process's
  // environment.
  const std::optional<std::string> file = jarheat::jars::JarFilePath(
      m_jarFile ? std::optional<std::string_view>(*m_jarFile) : std::nullopt,
      jarheat::jars::TJarEnvironment::FromProcess());
  if (!file) {
    Warn(QStringLiteral("Профиль не сохранён: не найдена папка для файла своих банок."));
    return;
  }
  // What was fitted and how well, before a name is asked for: a profile
  // that follows the log badly is not worth keeping.
  QString prompt = FitSummary(fitted, DecimalSymbol());
  if (fit.Warning) {
    // The warning names the command line's way to measure a conduction
    // jar; the window says it without the option words.
    QString warning =
        QString::fromStdString(jarheat::logs::FitWarningText(fit, fitted.FValue, DecimalSymbol()));
    // Matches the exact wording of FitWarningText. If that wording changes, nothing is replaced
    // and the warning appears with the option words in it.
    warning.replace(QStringLiteral("измерьте с jarheat-cli --log ЖУРНАЛ --fit-conduction "
                                   "РАДИУС:ВЫСОТА"),
                    QStringLiteral("измерьте её по журналу как банку с моделью "
                                   "теплопроводности (это делает командная строка, "
                                   "jarheat-cli)"));
    prompt += QStringLiteral("\n\n") + warning;
  }
  prompt += QStringLiteral("\n\nНазвание банки для своего списка:");
  QString suggested = QFileInfo(m_shown->Path).completeBaseName();
  ACalc::TModel model;
  // A name the file's rules refuse is said why, and asked for again.
  for (;;) {
    const std::optional<QString> name = m_ask.ProfileName(&m_window, prompt, suggested);
    // Cancelling ends the command; nothing has been written yet.
    if (!name) return;
    model = ACalc::TModel{name->toStdString(), fit.Time100, fit.HeatSpeed, fit.CoolSpeed};
    std::vector<jarheat::jars::TOwnJar> taken;
    try {
      // With an error code, exists() returns false instead of throwing. A jar file that does not
      // exist yet simply means that no names are taken.
      std::error_code missing;
      if (std::filesystem::exists(jarheat::files::PathFromUtf8(*file), missing)) {
        taken = jarheat::jars::ReadJarFile(*file).Jars;
      }
    } catch (const std::exception&) {
      // A file that cannot be read is reported by the append below.
    }
    QStringList refused;
    for (const std::string& problem : jarheat::jars::ProfileProblems(model, taken)) {
      // Only problems with the name bring the question back, since typing another name cannot cure
      // any other. Those do not hold up the loop, and the append comes next.
      if (problem.starts_with("name: ")) refused.append(JarRuleText(problem));
    }
    if (refused.isEmpty()) break;
    Warn(QStringLiteral("Это название не подходит:\n\n") + refused.join(u'\n') +
         QStringLiteral("\n\nВведите другое."));
    // Offers the refused name again, so that it can be corrected instead of retyped.
    suggested = *name;
  }
  std::size_t position = 0;
  try {
    position = jarheat::jars::AppendJar(*file, model);
  } catch (const jarheat::jars::EJarFileError& error) {
    Warn(QStringLiteral("Профиль не сохранён:\n\n") + JarFileProblemText(error.what()));
    return;
  } catch (const jarheat::files::EFileError& error) {
    Warn(QStringLiteral("Профиль не сохранён:\n\n") + FileProblemText(error.what()));
    return;
  }
  // The user's own jars are numbered after the built-in models: position 2 in the file is entry
  // kModelCount + 2.
  m_reloadJars(static_cast<int>(ACalc::kModelCount + position));
}

// Sees the events of the window and its text fields before they do. Returning true ends the event
// here, which is what keeps a field from inserting the file's name.
bool TMeasuredRun::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      // QDragEnterEvent derives from QDragMoveEvent, so the cast holds for both cases.
      auto* drag = static_cast<QDragMoveEvent*>(event);
      if (DraggedFile(drag->mimeData())) {
        // Copy is set explicitly, because a source that proposes a move might delete its file
        // afterwards. accept() keeps this choice, whereas acceptProposedAction() would put the
        // proposed one back.
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
        return true;
      }
      break;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      if (const std::optional<QString> file = DraggedFile(drop->mimeData())) {
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        // After the drop has returned: a dialog inside the drop would hold
        // up the program the file came from.
        const QString path = *file;
        // The path is captured by value because the event and its data are gone when the queued
        // call runs. With `this` as the context, the call is dropped if the object is destroyed
        // first.
        QMetaObject::invokeMethod(this, Guarded([this, path] { OpenAsking(path); }),
                                  Qt::QueuedConnection);
        return true;
      }
      break;
    }
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace Unit1
