// The window at the screen's scale (1, or 1.25 for a screen of 120 pixels
// per inch: everything 1.25 times larger), and pictures of it for a person
// to look at.

#include "tests/window/WindowFixture.h"

#include "platform/chart/TChart.h"
#include "tests/support/ChildProcess.h"

#include <QByteArrayList>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QProcessEnvironment>
#include <QPushButton>

#include <cmath>
#include <cstdlib>

namespace jarheat::windowtest {
namespace {

using jarheat::testing::DialogAnswer;

// The scale the test runs at: QT_SCALE_FACTOR when it is set, else 1.
double ExpectedScale() {
  const QByteArray factor = qgetenv("QT_SCALE_FACTOR");
  if (factor.isEmpty()) {
    return 1.0;
  }
  bool ok = false;
  const double value = factor.toDouble(&ok);
  return ok ? value : 1.0;
}

QString ScaleName(double scale) {
  const long percent = std::lround(scale * 100.0);
  if (percent == 100) {
    return QStringLiteral("1x");
  }
  if (percent == 125) {
    return QStringLiteral("1.25x");
  }
  return QString::number(percent) + QStringLiteral("pct");
}

// `rect` of the window in its picture's pixels.
QRect InPicture(const QRect& rect, double scale) {
  const auto at = [scale](int value) { return static_cast<int>(std::lround(value * scale)); };
  return QRect(QPoint(at(rect.left()), at(rect.top())),
               QPoint(at(rect.left() + rect.width()) - 1, at(rect.top() + rect.height()) - 1));
}

class ScaledWindowTest : public WindowTest {
 protected:
  QRect PlaceOf(const QWidget* control) {
    return QRect(control->mapTo(&Form(), QPoint(0, 0)), control->size());
  }

  // Every pixel of `colour` in the part of `picture` below `fromY` (window
  // pixels) lies inside `control`'s place scaled to the picture, and there
  // are some.
  void ExpectColourOnlyIn(const QImage& picture, QRgb colour, const QWidget* control, double scale,
                          int fromY = 0) {
    ASSERT_NE(control, nullptr);
    const QRect place = InPicture(PlaceOf(control), scale);
    int inside = 0;
    for (const QPoint& pixel : PixelsOf(picture, colour)) {
      if (pixel.y() < std::lround(fromY * scale)) {
        continue;
      }
      EXPECT_TRUE(place.contains(pixel))
          << control->objectName().toStdString() << "'s colour at " << pixel.x() << "," << pixel.y()
          << ", outside " << place.x() << "," << place.y() << " " << place.width() << "x"
          << place.height();
      ++inside;
    }
    EXPECT_GT(inside, 0) << "nothing of " << control->objectName().toStdString()
                         << " is painted in its colour";
  }

  void Save(const QImage& image, const QString& name) {
    const QDir dir(QStringLiteral(JARHEAT_WINDOW_PICTURE_DIR));
    ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
    EXPECT_TRUE(image.save(
        dir.filePath(name + u'-' + ScaleName(ExpectedScale()) + QStringLiteral(".png"))));
  }
};

TEST_F(ScaledWindowTest, ThePictureAndEveryPlaceGrowWithTheScreensScale) {
  const double scale = ExpectedScale();
  EXPECT_DOUBLE_EQ(Form().devicePixelRatioF(), scale);
  // The window's own sizes stay those of 96 pixels per inch.
  EXPECT_EQ(Form().size(), QSize(720, 576));

  const QImage picture = Form().grab().toImage();
  EXPECT_EQ(picture.size(), QSize(static_cast<int>(std::lround(720 * scale)),
                                  static_cast<int>(std::lround(576 * scale))));
  EXPECT_DOUBLE_EQ(picture.devicePixelRatio(), scale);

  // The efficiency's orange is painted only where Label11 stands, at its
  // scaled place, and the link's blue (below the chart, whose legend has a
  // blue line of its own) only where Label9 stands.
  ExpectColourOnlyIn(picture, qRgb(216, 125, 16), Result(11), scale);
  const QWidget* chartBox = Control<QGroupBox>("GroupBox4");
  ASSERT_NE(chartBox, nullptr);
  ExpectColourOnlyIn(picture, qRgb(0, 0, 255), Control<QLabel>("Label9"), scale,
                     PlaceOf(chartBox).bottom() + 1);

  // A control's own picture is its scaled size.
  for (const char* name : {"Button1", "Chart1", "Label11", "ComboBox2"}) {
    SCOPED_TRACE(name);
    QWidget* control = Control<QWidget>(name);
    ASSERT_NE(control, nullptr);
    const QImage own = control->grab().toImage();
    EXPECT_EQ(own.size(), InPicture(QRect(QPoint(0, 0), control->size()), scale).size());
  }

  // After a calculation the red efficiency stays inside Label11 as well.
  ClickCalculate();
  ExpectColourOnlyIn(Form().grab().toImage(), qRgb(225, 0, 0), Result(11), scale);
}

TEST_F(ScaledWindowTest, PicturesOfTheWindow) {
  Save(Form().grab().toImage(), QStringLiteral("window-start"));
  ClickCalculate();
  const QImage picture = Form().grab().toImage();
  EXPECT_FALSE(picture.isNull());
  Save(picture, QStringLiteral("window-calculated"));

  TypeTemperature(QStringLiteral("abc"));
  Dialogs().Expect(DialogAnswer::Button(QStringLiteral("&OK")));
  ClickCalculate();
  ASSERT_EQ(Dialogs().Seen().size(), 1u);
  Save(Dialogs().Seen().front().image, QStringLiteral("error-dialog"));
}

// The program's own start-up on a screen of 120 pixels per inch.
TEST(WindowProcessTest, AtOneHundredAndTwentyPixelsPerInchTheWindowIs900By720) {
  struct TDpi {
    const char* Dpi;
    const char* Grab;
  };
  for (const TDpi& dpi : {TDpi{"96", "grab 720x576"}, TDpi{"120", "grab 900x720"}}) {
    SCOPED_TRACE(dpi.Dpi);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.remove(QStringLiteral("QT_SCALE_FACTOR"));
    environment.insert(QStringLiteral("QT_FONT_DPI"), QString::fromLatin1(dpi.Dpi));
    const jarheat::testing::ChildResult result = jarheat::testing::RunChild(
        QStringLiteral(JARHEAT_WINDOW_PROBE), {QStringLiteral("scale")}, environment);
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.out.split('\n'), (QByteArrayList{dpi.Grab, "run returned 0", ""}));
  }
}

}  // namespace
}  // namespace jarheat::windowtest
