#include "window/Unit1.h"

#include "calc/ResultText.h"
#include "platform/chart/TChart.h"
#include "platform/text/DecimalSymbol.h"
#include "platform/text/StrToInt.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/Guarded.h"
#include "platform/widgets/OpenURL.h"
#include "platform/widgets/RegionalSettings.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPalette>
#include <QScreen>
#include <QStringList>

#include <memory>
#include <utility>

namespace Unit1 {

std::array<ACalc::TModel, ACalc::kModelCount> Models;
TForm1* Form1 = nullptr;

namespace {

using jarheat::chart::TChart;
using jarheat::widgets::Guarded;

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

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

QRgb BandColour(ACalc::TBand band) {
  switch (band) {
    case ACalc::TBand::Red: return kRedBand;
    case ACalc::TBand::Orange: return kOrangeBand;
    case ACalc::TBand::Green: break;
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
  chart.SetAllowZoom(false);
  chart.SetLegendVisible(true);
  chart.SetLegendColumnCount(2);
  chart.SetLegendFrameVisible(false);
  chart.SetLegendBrush(std::nullopt);
  chart.SetAxisNiceSteps(TChart::TAxisKind::Left, true);
  chart.SetAxisMarkFormat(TChart::TAxisKind::Left, TMarkFormat::General(9));
  chart.SetAxisNiceSteps(TChart::TAxisKind::Bottom, false);
  chart.SetAxisMarkFormat(TChart::TAxisKind::Bottom, TMarkFormat::Fixed(0));
}

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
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

  SetUpChart(*Chart1, heatline, coolline);
  m_heatCurve.emplace(*heatline);
  m_coolCurve.emplace(*coolline);

  connect(Button1, &QPushButton::clicked, this, Guarded([this] { Button1Click(Button1); }));
  connect(Label9, &jarheat::widgets::TLabel::clicked, this,
          Guarded([this] { Label9Click(Label9); }));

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
  ComboBox2->clear();
  for (std::size_t k = 0; k < ACalc::kModelCount; ++k) {
    Models[k] = ACalc::Catalogue[k];
    ComboBox2->addItem(FromUtf8(Models[k].Name));
  }
  // Clearing the list dropped the selection the layout gave; the first
  // entry is selected again.
  ComboBox2->setCurrentIndex(0);
}

void TForm1::Button1Click(QObject* /*Sender*/) {
  auto Calc = std::make_unique<ACalc::TCalc>();
  Calc->KeepTemp = jarheat::text::StrToInt(ComboBox1->currentText().toStdString());
  Calc->KeepTime = SpinEdit1->Value();
  ACalc::UseModel(*Calc, Models.at(static_cast<std::size_t>(ComboBox2->currentIndex())));

  ACalc::TCalcResult Result;
  ACalc::Simulate(*Calc, Result, *m_heatCurve, *m_coolCurve);

  QStringList lines;
  lines.reserve(static_cast<qsizetype>(Result.Log.size()));
  for (const std::string& line : Result.Log) {
    lines.append(FromUtf8(line));
  }
  Memo1->SetLines(std::move(lines));
  Result.Log.clear();

  const ACalc::TResultTexts texts =
      ACalc::ResultTexts(Result, jarheat::text::CurrentDecimalSymbol());
  Label11->setText(FromUtf8(texts.Label11));
  SetFontColour(*Label11, BandColour(ACalc::EfficiencyBand(Result.Efficiency)));
  Label12->setText(FromUtf8(texts.Label12));
  Label13->setText(FromUtf8(texts.Label13));
  Label14->setText(FromUtf8(texts.Label14));
}

void TForm1::Label9Click(QObject* /*Sender*/) {
  jarheat::widgets::OpenURL(QStringLiteral(JARHEAT_FORUM_URL));
}

void TForm1::ReadDecimalSymbol() {
  const std::string point = jarheat::widgets::UserDecimalPoint();
  jarheat::text::SetCurrentDecimalSymbol(point);
  SpinEdit1->SetDecimalSymbol(jarheat::text::CurrentDecimalSymbol());
  Chart1->SetDecimalSymbol(point);
}

void TForm1::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LocaleChange) {
    ReadDecimalSymbol();
  }
  QWidget::changeEvent(event);
}

}  // namespace Unit1
