#pragma once

// The main window: the three inputs, the Calculate command, the four
// results, the hidden trace view and the temperature chart.
//
// Its controls keep the names the window has always given them (the
// layout is resources/Unit1.ui; tests find them by these names):
//   GroupBox1 "Параметры процесса": Label1 and ComboBox1, the holding
//     temperature (Label3 "°C"); Label2 and SpinEdit1, the minute the
//     heater is switched off (Label4 "минут")
//   GroupBox2 "Исходные данные": ComboBox2, the jar profile; Button1
//     "Рассчитать", which calculates
//   GroupBox3 "Результаты": captions Label5 to Label8 over the results
//     Label11 (the efficiency, coloured by its band), Label12 (the minutes
//     above 100 °C), Label13 (the highest jar temperature) and Label14 (the
//     minutes at the holding temperature)
//   GroupBox4: Chart1, the jar's temperature curves (heatline, coolline)
//   Label9, the link to the forum; Label10, "Расчёт по теоретическим
//     профилям прогрева"; Memo1, the calculation's trace (hidden)

#include "calc/ACalc.h"
#include "window/ChartCurve.h"

#include "ui_Unit1.h"

#include <QPointer>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

class QEvent;
class QShowEvent;

namespace jarheat::chart {
class TChart;
class TLineSeries;
}  // namespace jarheat::chart

namespace Unit1 {

class TMeasuredRun;
class TProcessWindow;

// Font colours of Label11 by efficiency band, and its colour before the
// first calculation.
inline constexpr QRgb kRedBand = qRgb(225, 0, 0);
inline constexpr QRgb kOrangeBand = qRgb(216, 125, 16);
inline constexpr QRgb kGreenBand = qRgb(24, 177, 44);

// Gives Chart1 its settings: the heating and then the cooling series (red
// and blue, 3 pixels), a legend of two columns under the plot with no frame
// or fill, round steps and nine-digit labels on the left axis, equal parts
// and whole-number labels on the bottom axis. (The chart has no zoom: a
// left-button drag does nothing, a right-button drag pans.)
void SetUpChart(jarheat::chart::TChart& chart, jarheat::chart::TLineSeries*& heat,
                jarheat::chart::TLineSeries*& cool);

class TForm1 : public QWidget, public Ui::TForm1 {
  Q_OBJECT

 public:
  // The own jars come from the default file of the user's configuration
  // folder when it exists, or from `jarFile` (jarheat --jars FILE), which
  // must exist.
  explicit TForm1(QWidget* parent = nullptr);
  explicit TForm1(std::optional<std::string> jarFile, QWidget* parent = nullptr);
  ~TForm1() override;

  // The run-time copy of the jar catalogue, filled with ComboBox2 and read
  // by every calculation: the built-in entries, then the user's own jars in
  // the order of their file.
  std::vector<ACalc::TModel> Models;

  // The curves of Chart1, in its series order.
  jarheat::chart::TLineSeries* heatline = nullptr;
  jarheat::chart::TLineSeries* coolline = nullptr;

  // Event handlers; `Sender` is the control that raised the event.
  void FormCreate(QObject* Sender);
  void Button1Click(QObject* Sender);
  void Label9Click(QObject* Sender);

  // Reads the own-jar file again, refills ComboBox2 and Models (the
  // built-in entries, then the file's linear jars) and selects entry
  // `selectIndex` of the built-in ones, or for kModelCount + N the file's
  // N-th jar (the first entry when there is none such or it is not listed). A file that cannot
  // be read leaves the built-in entries only and is reported in a warning
  // dialog, at once when the window is showing, else as soon as it shows.
  void ReloadOwnJars(int selectIndex);

  // The warning about the own-jar file that is still to be shown; empty when
  // the file was read or there is none.
  const QString& JarFileProblem() const { return m_jarProblem; }
  // The same as the reader words it ("FILE:LINE: KEY: ..."), for a message
  // on a terminal (jarheat --plot); empty when the file was read.
  const QString& JarFileProblemAsRead() const { return m_jarProblemAsRead; }

  // Reads the user's decimal symbol again, so the next calculation and the
  // chart's labels use it.
  void ReadDecimalSymbol();

  // The measured run on the chart: its log, the drops, Ctrl+O and the
  // chart's context menu.
  TMeasuredRun& MeasuredRun() { return *m_measuredRun; }

  // The plain-text report of the last calculation (inputs, jar, results,
  // F-value and trace) that Ctrl+C copies; before the first calculation the
  // inputs as the fields show them and the start-up results.
  QString ReportText() const;
  // Puts ReportText() on the clipboard.
  void CopyReport();

  // Opens the window «Процесс и F0» (the chart menu's «Процесс и F0…»,
  // Ctrl+Shift+P), or brings it to the front when it is open.
  TProcessWindow* ShowProcessWindow();

 protected:
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Fills ComboBox2 and Models; returns the problem with the own-jar file,
  // empty when there is none.
  QString FillJars();
  void ShowJarProblem();

  std::optional<std::string> m_jarFile;
  TMeasuredRun* m_measuredRun = nullptr;  // a child of the window
  QPointer<TProcessWindow> m_process;     // a window of its own, owned by this one
  QString m_jarProblem;
  QString m_jarProblemAsRead;
  std::vector<std::size_t> m_ownPlaces;  // each own entry's place among the file's jars
  bool m_wideEntriesElided = false;

  void ShowFValue(const ACalc::TCalc& calc);
  void DescribeResults();
  // The measured run shown beside the calculation, in words; empty: none.
  QString MeasuredText() const;

  // The inputs of the last calculation, as it read them.
  struct TInputs {
    QString Temperature;
    int Minutes = 0;
    int Jar = 0;
    QString JarName;
  };
  std::optional<TInputs> m_lastInputs;
  QString m_band;
  QString m_fvalue;

  // heatline and coolline as the calculation fills them.
  std::optional<TChartCurve> m_heatCurve;
  std::optional<TChartCurve> m_coolCurve;
};

// The one main window, made at start-up.
extern TForm1* Form1;

}  // namespace Unit1
