/*
 * Lays out a record as an A4 PDF in memory and writes it to disk. WriteRecordPdf adds the log's
 * hash where it is missing, RecordPdf opens the writer and painter, and Paint fills the pages from
 * top to bottom through one TPage, whose cursor the sections share. A record with a log gets the
 * measured sections, otherwise the calculated ones; the title, the fields to fill in by hand and
 * the conclusion are common to both. Each block asks TPage for room before it is drawn, so page
 * breaks fall between paragraphs, table rows and charts.
 */
#include "record/RecordPdf.h"

#include "platform/chart/TChart.h"
#include "platform/files/Files.h"
#include "platform/text/NumberText.h"
#include "record/RecordChart.h"
#include "record/RecordText.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFont>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <utility>

namespace jarheat::record {
namespace {

// The writer's resolution, the millimetre conversion and the chart's scale all use this one value
// and must agree, or the layout no longer matches the paper. For example, 8 mm become 8 * 300 /
// 25.4 + 0.5 = 94.99, cut to 94 pixels.
constexpr int kDpi = 300;
constexpr QRgb kFailColour = qRgb(170, 0, 0);
constexpr QRgb kPassColour = qRgb(0, 100, 0);

// Millimetres to the page's pixels.
int Mm(double mm) { return static_cast<int>(mm * kDpi / 25.4 + 0.5); }

// Sizes are in points, which the painter resolves against the page's resolution, so text keeps its
// printed size if kDpi changes.
QFont PageFont(double points, bool bold = false) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}

// Writes lines top-down inside the page's text width.
// Writes lines top-down inside the page's text width; what would run past
// `bottom` goes onto a new page (`newPage`), so that a large load is never
// cut off. An ordinary record fills one page.
class TPage {
 public:
  // The painter is held by reference and must outlive the page. `newPage` has to advance the
  // device that this same painter draws on, because Ensure goes on drawing with it straight after
  // the call.
  TPage(QPainter& painter, int left, int top, int width, int bottom, std::function<void()> newPage)
      : m_painter(painter),
        m_left(left),
        m_top(top),
        m_y(top),
        m_width(width),
        m_bottom(bottom),
        m_newPage(std::move(newPage)) {}

  int Y() const { return m_y; }
  // Moves the cursor without checking for the page's end; the next Ensure does that.
  void Skip(int pixels) { m_y += pixels; }
  // Room for `height` more on this page, else a new page.
  void Ensure(int height) {
    // At the top of a page no break is made: a block taller than the page would not fit on the
    // next one either and would only leave an empty page behind.
    if (m_y + height > m_bottom && m_y > m_top) {
      m_newPage();
      m_y = m_top;
    }
  }

  // A paragraph, wrapped at the text width.
  void Text(const QString& text, const QFont& font, QColor colour = Qt::black) {
    m_painter.setFont(font);
    m_painter.setPen(colour);
    // The font must be set first, since the measurement uses the painter's current font. The
    // height of 10000 only leaves the wrapped text unbounded; the height really used comes back in
    // `used`.
    const QRect used =
        m_painter.boundingRect(QRect(m_left, m_y, m_width, 10000), Qt::TextWordWrap, text);
    Ensure(used.height());
    // The rectangle is built again from m_y because Ensure may have moved the cursor to the top of
    // a new page.
    m_painter.drawText(QRect(m_left, m_y, m_width, 10000), Qt::TextWordWrap, text);
    m_y += used.height();
  }

  // A heading keeps at least a few lines of what follows with it.
  void Heading(const QString& text) {
    // The 18 mm cover the heading, its gaps and the start of the next block, so a heading is not
    // left alone at the foot of a page.
    Ensure(Mm(18));
    Skip(Mm(2.5));
    Text(text, PageFont(10.5, true));
    Skip(Mm(0.8));
  }

  // A line to fill in by hand: the caption, then a rule to the column's end.
  void FillIn(const QString& caption, int left, int width, int y) {
    // Draws at the `y` it is given and leaves the cursor alone, so two fields can stand side by
    // side. The caller skips the rows afterwards.
    m_painter.setFont(PageFont(9.5));
    m_painter.setPen(Qt::black);
    // Metrics for the painter's device; without it they would be measured at screen resolution and
    // the rule would start in the wrong place.
    const QFontMetrics metrics(m_painter.font(), m_painter.device());
    // Text drawn at a point sits on its baseline, so the ascent is added to make `y` the top of
    // the line.
    m_painter.drawText(left, y + metrics.ascent(), caption);
    const int ruleLeft = left + metrics.horizontalAdvance(caption) + Mm(1.5);
    const int ruleY = y + metrics.ascent() + Mm(0.6);
    m_painter.setPen(QPen(Qt::black, Mm(0.2)));
    m_painter.drawLine(ruleLeft, ruleY, left + width, ruleY);
  }

  // A table with its columns' shares of the width; the first row is the
  // header.
  void Table(const std::vector<std::vector<QString>>& rows, const std::vector<double>& shares,
             const std::vector<QColor>& rowColours = {}) {
    const QFont font = PageFont(8.5);
    const QFont bold = PageFont(8.5, true);
    const int pad = Mm(0.8);
    std::vector<int> widths;
    // Rounded down, so columns whose shares add up to 1 never exceed the text width: with 2126
    // pixels a share of 0.05 gives 106, not 106.3.
    for (const double share : shares) widths.push_back(static_cast<int>(share * m_width));
    for (std::size_t r = 0; r < rows.size(); ++r) {
      m_painter.setFont(r == 0 ? bold : font);
      int height = 0;
      // First pass: the tallest wrapped cell sets the height of the whole row. It must use the
      // same font and inner width as the drawing pass below. Cells beyond the last share are
      // neither measured nor drawn.
      for (std::size_t c = 0; c < rows[r].size() && c < widths.size(); ++c) {
        const QRect cell(0, 0, widths[c] - 2 * pad, 10000);
        height =
            std::max(height, m_painter.boundingRect(cell, Qt::TextWordWrap, rows[r][c]).height());
      }
      height += 2 * pad;
      // Rows are kept whole, so a long table breaks between two rows. The header is drawn once, at
      // the table's start.
      Ensure(height);
      int x = m_left;
      if (r == 0) m_painter.fillRect(QRect(m_left, m_y, m_width, height), QColor(232, 232, 232));
      for (std::size_t c = 0; c < rows[r].size() && c < widths.size(); ++c) {
        // Only a row's last cell, the verdict, is coloured. rowColours has no entry for the
        // header, so row 1 takes entry 0; a row without an entry stays black.
        m_painter.setPen(r > 0 && r - 1 < rowColours.size() && c + 1 == rows[r].size()
                             ? rowColours[r - 1]
                             : QColor(Qt::black));
        m_painter.drawText(QRect(x + pad, m_y + pad, widths[c] - 2 * pad, height - 2 * pad),
                           Qt::TextWordWrap, rows[r][c]);
        x += widths[c];
      }
      m_painter.setPen(QPen(QColor(150, 150, 150), Mm(0.15)));
      m_painter.drawLine(m_left, m_y + height, m_left + m_width, m_y + height);
      m_y += height;
    }
  }

  QPainter& Painter() { return m_painter; }
  int Left() const { return m_left; }
  int Width() const { return m_width; }

 private:
  QPainter& m_painter;
  int m_left;
  int m_top;
  int m_y;
  int m_width;
  int m_bottom;
  std::function<void()> m_newPage;
};

// A time stored in the record wins, so the same record prints the same time whenever it is
// rendered; otherwise the current local time is used.
QString Created(const cli::TRecord& record) {
  if (!record.Created.empty()) return QString::fromStdString(record.Created);
  return QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

void DrawChart(TPage& page, const cli::TRecord& record, int height) {
  // Laid out in points, as on a screen of 72 pixels per inch, and painted
  // through a scale to the page: marks as far apart as on a screen, lines
  // and text as vectors.
  const double scale = kDpi / 72.0;
  chart::TChart chart;
  QFont font = PageFont(8);
  // Replaces the point size: one chart pixel becomes one point on paper once scaled, so 8 pixels
  // print as 8 points whatever the screen's resolution.
  font.setPixelSize(8);
  chart.setFont(font);
  FillChart(chart, record, 2);
  chart.SetFaceColor(QColor(Qt::white));
  QPalette palette = chart.palette();
  palette.setColor(QPalette::WindowText, Qt::black);
  chart.setPalette(palette);

  QPainter& painter = page.Painter();
  const QFont axisFont = PageFont(8);
  painter.setFont(axisFont);
  painter.setPen(Qt::black);
  const QFontMetrics metrics(axisFont, painter.device());
  // Must come before the cursor is read, since it may start a new page. It reserves the chart, the
  // caption above, the axis title below and one spare line, so the three stay together.
  page.Ensure(height + 3 * metrics.height());
  const int top = page.Y();
  painter.drawText(page.Left(), top + metrics.ascent(), QStringLiteral("Температура, °C"));
  const int chartTop = top + metrics.height();
  // The chart is sized in points, with fractions cut off: 2126 page pixels / 4.1667 give 510.
  chart.resize(static_cast<int>(page.Width() / scale), static_cast<int>(height / scale));
  // Translation comes before scaling so that the offset stays in page pixels. Restoring drops
  // both, and the axis title below is again placed in page coordinates.
  painter.save();
  painter.translate(page.Left(), chartTop);
  painter.scale(scale, scale);
  chart.PaintOn(painter);
  painter.restore();
  // Taken from the chart's actual height rather than the requested one, because the conversion to
  // whole points may have cut a fraction off.
  const int chartBottom = chartTop + static_cast<int>(chart.height() * scale);
  painter.setFont(axisFont);
  painter.setPen(Qt::black);
  painter.drawText(QRect(page.Left(), chartBottom, page.Width(), metrics.height()),
                   Qt::AlignHCenter, QStringLiteral("Время от включения нагрева, мин"));
  page.Skip(chartBottom - top + metrics.height());
}

// The process as calculated: the inputs, every jar's parameters, the
// chart, what each jar reached.
void CalculationSections(TPage& page, const cli::TRecord& record) {
  const std::string& symbol = record.Symbol;
  const QString f = FSymbol(record.Lethality);
  page.Heading(QStringLiteral("Режим"));
  page.Text(
      QStringLiteral("Температура выдержки: ") + QString::number(record.Temp) +
          QStringLiteral(" °C; нагрев выключен на минуте ") + QString::number(record.Time) +
          QStringLiteral("; цель: ") + f + QStringLiteral(" не меньше ") +
          Number(record.Target, 2, symbol) + QStringLiteral(" мин (Tref ") +
          QString::fromStdString(jarheat::text::FormatShortest(record.Lethality.Tref, symbol)) +
          QStringLiteral(" °C, z ") +
          QString::fromStdString(jarheat::text::FormatShortest(record.Lethality.Z, symbol)) +
          QStringLiteral(" °C)"),
      PageFont(9.5));
  page.Skip(Mm(1));
  std::vector<std::vector<QString>> jars{{QStringLiteral("№"), QStringLiteral("Банка"),
                                          QStringLiteral("Профиль"), QStringLiteral("Откуда")}};
  for (std::size_t i = 0; i < record.Jars.size(); ++i) {
    const cli::TRecordJar& jar = record.Jars[i];
    // An empty Source is printed as the built-in one.
    jars.push_back(
        {QString::number(static_cast<qulonglong>(i + 1)), QString::fromStdString(jar.Name),
         QString::fromStdString(jar.Profile),
         jar.Source.empty() ? QStringLiteral("встроенная") : QString::fromStdString(jar.Source)});
  }
  page.Table(jars, {0.05, 0.30, 0.40, 0.25});

  page.Heading(QStringLiteral("Температура в центре банки"));
  DrawChart(page, record, Mm(72));

  page.Heading(QStringLiteral("Итоги по банкам"));
  std::vector<std::vector<QString>> results{
      {QStringLiteral("№"), f + QStringLiteral(", мин"), QStringLiteral("нагрев + охлаждение"),
       QStringLiteral("выше 100 °C, мин"), QStringLiteral("пик, °C"),
       QStringLiteral("не раньше минуты"), QStringLiteral("итог")}};
  std::vector<QColor> colours;
  for (std::size_t i = 0; i < record.Jars.size(); ++i) {
    const cli::TRecordJar& jar = record.Jars[i];
    // Compares the unrounded total, and an exact match passes. With a target of 3, a total of
    // 2.998 is below it although two decimals would read 3.00.
    const bool reached = jar.F.Total >= record.Target;
    results.push_back(
        {QString::number(static_cast<qulonglong>(i + 1)),
         MinutesText(jar.F.Total, record.Target, symbol),
         Number(jar.F.Heating, 2, symbol) + QStringLiteral(" + ") +
             Number(jar.F.Cooling, 2, symbol),
         Number(jar.TimeOver100, 0, symbol), Number(jar.MaxTemp, 1, symbol),
         jar.SolveMinute ? QString::number(*jar.SolveMinute) : QStringLiteral("нет до 600"),
         reached ? QStringLiteral("цель достигнута") : QStringLiteral("меньше цели")});
    // One colour per result row, pushed in the same order, because Table pairs them by index.
    colours.push_back(QColor(reached ? kPassColour : kFailColour));
  }
  // Seven shares for the seven columns; a column added above needs a share here too, or Table
  // leaves it out.
  page.Table(results, {0.05, 0.12, 0.22, 0.15, 0.10, 0.16, 0.20}, colours);
}

// A measured run: the log's file, the autoclave's process and its
// deviations, the chart, what each probe reached.
void LogSections(TPage& page, const cli::TRecord& record) {
  const std::string& symbol = record.Symbol;
  const QString f = FSymbol(record.Lethality);
  // Requires record.Log to be set; Paint checks that before calling.
  const cli::TRecordLog& run = *record.Log;
  const auto shortest = [&symbol](double value) {
    return QString::fromStdString(jarheat::text::FormatShortest(value, symbol));
  };
  page.Heading(QStringLiteral("Журнал автоклава"));
  // Path, size and hash tie the record to one particular log file. The hash is printed as the
  // record holds it: WriteRecordPdf fills in an empty one, RecordPdf does not.
  page.Text(
      QStringLiteral("Файл: ") + QString::fromStdString(run.Path) + QStringLiteral("; размер ") +
          QString::number(run.Size) + QStringLiteral(" байт; SHA-256: ") +
          QString::fromStdString(run.Sha256) +
          (run.Fahrenheit ? QStringLiteral(" (журнал в °F, здесь пересчитано в °C)") : QString()),
      PageFont(9));
  // Collects only what the log yielded, so a missing value leaves out its phrase rather than
  // printing a blank. The target is added in every case.
  QStringList process;
  if (run.ComeUp) {
    process.append(QStringLiteral("выход на режим на минуте ") + Number(*run.ComeUp, 1, symbol));
  }
  if (run.HoldingTemp) {
    process.append(QStringLiteral("температура выдержки ") + Number(*run.HoldingTemp, 1, symbol) +
                   QStringLiteral(" °C") +
                   (run.HoldingBand ? QStringLiteral(" ± ") + Number(*run.HoldingBand, 1, symbol) +
                                          QStringLiteral(" °C")
                                    : QString()));
  }
  if (run.HoldingMinutes) {
    process.append(QStringLiteral("выдержка ") + Number(*run.HoldingMinutes, 1, symbol) +
                   QStringLiteral(" мин"));
  }
  if (run.HeatingOff) {
    process.append(QStringLiteral("нагрев выключен на минуте ") +
                   Number(*run.HeatingOff, 1, symbol));
  }
  const QString target = QStringLiteral("цель: ") + f + QStringLiteral(" не меньше ") +
                         Number(record.Target, 2, symbol) + QStringLiteral(" мин (Tref ") +
                         shortest(record.Lethality.Tref) + QStringLiteral(" °C, z ") +
                         shortest(record.Lethality.Z) + QStringLiteral(" °C)");
  process.append(target);
  QString sentence = process.join(QStringLiteral("; "));
  // There is a first character to raise, since the target phrase is always in the list.
  sentence[0] = sentence[0].toUpper();
  page.Text(sentence, PageFont(9.5));
  // Deviations are reported only with both an autoclave curve and a holding temperature. Otherwise
  // the text says they were not checked, so an empty list is not mistaken for a run without
  // deviations.
  if (!record.Autoclave.empty() && run.HoldingTemp) {
    QString deviations = QStringLiteral("Отклонения от режима: ");
    if (run.Deviations.empty()) {
      deviations += QStringLiteral("нет, автоклав держал температуру выдержки");
    } else {
      QStringList each;
      for (const cli::TRecordDeviation& d : run.Deviations) {
        each.append(QStringLiteral("минуты ") + Number(d.From, 1, symbol) + QStringLiteral("–") +
                    Number(d.To, 1, symbol) + QStringLiteral(": автоклав ниже режима, до ") +
                    Number(d.Lowest, 1, symbol) + QStringLiteral(" °C"));
      }
      deviations += each.join(QStringLiteral("; "));
    }
    page.Text(deviations, PageFont(9.5),
              run.Deviations.empty() ? QColor(Qt::black) : QColor(kFailColour));
  } else {
    page.Text(QStringLiteral("В журнале нет температуры автоклава: режим и отклонения по нему "
                             "не проверены."),
              PageFont(9.5));
  }

  page.Heading(QStringLiteral("Температура по журналу"));
  DrawChart(page, record, Mm(72));

  page.Heading(QStringLiteral("Итоги по датчикам"));
  std::vector<std::vector<QString>> results{
      {QStringLiteral("№"), QStringLiteral("датчик"), f + QStringLiteral(", мин"),
       QStringLiteral("нагрев + охлаждение"), QStringLiteral("выше 100 °C, мин"),
       QStringLiteral("пик, °C (минута)"), QStringLiteral("итог")}};
  std::vector<QColor> colours;
  for (std::size_t i = 0; i < run.Probes.size(); ++i) {
    const cli::TRecordProbe& probe = run.Probes[i];
    // Same rule as for calculated jars: the unrounded total decides, and equality passes.
    const bool reached = probe.F.Total >= record.Target;
    results.push_back(
        {QString::number(static_cast<qulonglong>(i + 1)), QString::fromStdString(probe.Name),
         MinutesText(probe.F.Total, record.Target, symbol),
         Number(probe.F.Heating, 2, symbol) + QStringLiteral(" + ") +
             Number(probe.F.Cooling, 2, symbol),
         Number(probe.TimeOver100, 1, symbol),
         Number(probe.MaxTemp, 1, symbol) + QStringLiteral(" (") +
             Number(probe.MaxTempMinute, 1, symbol) + QStringLiteral(")"),
         reached ? QStringLiteral("цель достигнута") : QStringLiteral("меньше цели")});
    colours.push_back(QColor(reached ? kPassColour : kFailColour));
  }
  page.Table(results, {0.05, 0.20, 0.11, 0.20, 0.14, 0.14, 0.16}, colours);
}

void Paint(QPainter& painter, const cli::TRecord& record, const QRect& area,
           const std::function<void()>& newPage) {
  // The signature lines keep the foot of the last page.
  const int footY = area.bottom() - Mm(8);
  // The body ends 4 mm above the signature lines. Those are drawn last, at a fixed height, so they
  // land on whichever page the text ended on.
  TPage page(painter, area.left(), area.top(), area.width(), footY - Mm(4), newPage);

  // Title and who made it.
  page.Text(QStringLiteral("Протокол варки"), PageFont(16, true));
  page.Text(QStringLiteral("Составлен ") + Created(record) +
                QStringLiteral(" программой «Прогревник» ") +
                QString::fromStdString(record.Version) +
                (record.Log ? QStringLiteral(" по журналу измерений")
                            : QStringLiteral(" по расчёту (модель банки, не измерение)")),
            PageFont(8.5), QColor(60, 60, 60));
  page.Skip(Mm(3));

  // Filled in by hand.
  const int column = (page.Width() - Mm(8)) / 2;
  const int row = Mm(7.5);
  // The rows are placed from this fixed start, since FillIn does not move the cursor. The Skip
  // after them must match their number, four, or the next section would overlap the fields.
  const int y0 = page.Y();
  page.FillIn(QStringLiteral("Продукт:"), page.Left(), column, y0);
  page.FillIn(QStringLiteral("Партия (код):"), page.Left() + column + Mm(8), column, y0);
  page.FillIn(QStringLiteral("Дата варки:"), page.Left(), column, y0 + row);
  page.FillIn(QStringLiteral("Автоклав:"), page.Left() + column + Mm(8), column, y0 + row);
  page.FillIn(QStringLiteral("Начальная температура продукта, °C:"), page.Left(), column,
              y0 + 2 * row);
  page.FillIn(QStringLiteral("Банок в загрузке:"), page.Left() + column + Mm(8), column,
              y0 + 2 * row);
  page.FillIn(QStringLiteral("Оператор (ответственный):"), page.Left(), column, y0 + 3 * row);
  page.FillIn(QStringLiteral("Подпись:"), page.Left() + column + Mm(8), column, y0 + 3 * row);
  page.Skip(4 * row);

  if (record.Log) {
    LogSections(page, record);
  } else {
    CalculationSections(page, record);
  }

  page.Heading(QStringLiteral("Заключение"));
  // Sets only the colour here; the wording comes from AnswerText.
  const bool reached = cli::TargetReached(record);
  page.Text(AnswerText(record), PageFont(12, true), QColor(reached ? kPassColour : kFailColour));
  const QString weakest = WeakestText(record);
  // The empty check protects at(0), which needs at least one character.
  if (!weakest.isEmpty()) page.Text(weakest.at(0).toUpper() + weakest.mid(1), PageFont(9.5));
  page.Text(SolveText(record), PageFont(10.5));
  for (const std::string& note : record.Notes) {
    page.Text(QString::fromStdString(note), PageFont(9.5));
  }
  if (const QString efficiency = EfficiencyText(record); !efficiency.isEmpty()) {
    page.Text(efficiency, PageFont(8));
  }
  page.Skip(Mm(1.5));
  page.Text(record.Log
                ? QStringLiteral(
                      "Цифры получены по журналу: они верны для точек, где стояли датчики. "
                      "Датчик должен стоять в самой медленно прогреваемой точке самой медленной "
                      "банки; при сомнении выбирают более долгий режим.")
                : QStringLiteral(
                      "Цифры получены расчётом по профилю банки. Для продукта с низкой "
                      "кислотностью режим подтверждают измерением в самой медленно прогреваемой "
                      "банке; при сомнении выбирают более долгий режим."),
            PageFont(8), QColor(60, 60, 60));

  // The signature under the verdict, at the foot of the page.
  page.FillIn(QStringLiteral("Проверил (должность, фамилия):"), area.left(), column, footY);
  page.FillIn(QStringLiteral("Подпись, дата:"), area.left() + column + Mm(8), column, footY);
}

}  // namespace

std::string LogFileHash(const cli::TRecordLog& log) {
  // Read up to far beyond any log, so that a file grown since says so.
  constexpr std::uint64_t kFarBeyond = 256ull * 1024 * 1024;
  // The limit is the larger of Size + 1 and 256 MiB. If a log of 1000 bytes has grown to 1200, all
  // 1200 are read and the message can give the true new length.
  const std::string content = jarheat::files::ReadWholeFile(
      jarheat::files::PathFromUtf8(log.Path),
      static_cast<std::size_t>(std::max<std::uint64_t>(log.Size + 1, kFarBeyond)));
  // The log must still have the length it had when it was read; otherwise an EFileError ends the
  // export before a hash is made.
  if (content.size() != log.Size) {
    throw jarheat::files::EFileError(log.Path + ": changed while the record was made (" +
                                     std::to_string(log.Size) + " bytes read, now " +
                                     std::to_string(content.size()) + ")");
  }
  // The view hands the bytes over without copying them. The result is 64 lowercase hex digits.
  return QCryptographicHash::hash(
             QByteArrayView(content.data(), static_cast<qsizetype>(content.size())),
             QCryptographicHash::Sha256)
      .toHex()
      .toStdString();
}

QByteArray RecordPdf(const cli::TRecord& record) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  {
    // The painter and then the writer are destroyed at the end of this block, which completes the
    // PDF in the buffer. Returning `bytes` from inside it would give an unfinished document.
    QPdfWriter writer(&buffer);
    writer.setResolution(kDpi);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(15, 12, 15, 12), QPageLayout::Millimeter));
    writer.setTitle(QStringLiteral("Протокол варки"));
    writer.setCreator(QStringLiteral("Прогревник ") + QString::fromStdString(record.Version));
    QPainter painter(&writer);
    // The painter's origin already lies at the corner inside the margins, so only the size of the
    // printable area is used; keeping its offset would apply the margins twice.
    Paint(painter, record, QRect(QPoint(0, 0), writer.pageLayout().paintRectPixels(kDpi).size()),
          [&writer] { writer.newPage(); });
  }
  return bytes;
}

void WriteRecordPdf(const cli::TRecord& record, std::string_view path) {
  QByteArray bytes;
  if (record.Log && record.Log->Sha256.empty()) {
    // The caller's record is const, so the hash goes into a copy, made only when a log has none
    // yet.
    cli::TRecord withHash = record;
    withHash.Log->Sha256 = LogFileHash(*record.Log);
    bytes = RecordPdf(withHash);
  } else {
    bytes = RecordPdf(record);
  }
  // The whole PDF is in memory by now, so an exception while hashing or painting leaves the target
  // file untouched.
  jarheat::files::WriteFileAtomically(
      jarheat::files::PathFromUtf8(path),
      std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

}  // namespace jarheat::record
