#include "platform/widgets/Label.h"

#include <gtest/gtest.h>

#include <QPoint>
#include <QSignalSpy>
#include <QTest>

namespace {

using jarheat::widgets::TLabel;

class LabelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    label.resize(215, 21);
    label.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&label));
  }

  TLabel label{QStringLiteral("Тема на forum.example.org")};
  QSignalSpy clicks{&label, &TLabel::clicked};
  const QPoint inside{20, 10};
  const QPoint outside{300, 10};
};

TEST_F(LabelTest, ALeftClickInsideIsAClick) {
  QTest::mouseClick(&label, Qt::LeftButton, Qt::NoModifier, inside);
  EXPECT_EQ(clicks.count(), 1);
  QTest::mouseClick(&label, Qt::LeftButton, Qt::ShiftModifier, QPoint(214, 20));
  EXPECT_EQ(clicks.count(), 2);
}

TEST_F(LabelTest, OtherButtonsAreNot) {
  QTest::mouseClick(&label, Qt::RightButton, Qt::NoModifier, inside);
  QTest::mouseClick(&label, Qt::MiddleButton, Qt::NoModifier, inside);
  EXPECT_EQ(clicks.count(), 0);
}

TEST_F(LabelTest, ReleasingOutsideCancelsTheClick) {
  QTest::mousePress(&label, Qt::LeftButton, Qt::NoModifier, inside);
  QTest::mouseRelease(&label, Qt::LeftButton, Qt::NoModifier, outside);
  EXPECT_EQ(clicks.count(), 0);
  // A release without a press on the label is no click either.
  QTest::mouseRelease(&label, Qt::LeftButton, Qt::NoModifier, inside);
  EXPECT_EQ(clicks.count(), 0);
}

TEST_F(LabelTest, ADoubleClickCountsOnce) {
  // Through the window, so that Qt makes the double click from two clicks
  // as it does for a real mouse.
  QTest::mouseDClick(label.windowHandle(), Qt::LeftButton, Qt::NoModifier, inside);
  QTest::qWait(20);
  EXPECT_EQ(clicks.count(), 1);
  // A later click, after the double-click time, counts again.
  QTest::mouseClick(label.windowHandle(), Qt::LeftButton, Qt::NoModifier, inside, 600);
  QTest::qWait(20);
  EXPECT_EQ(clicks.count(), 2);
}

TEST_F(LabelTest, TakesNoFocus) { EXPECT_EQ(label.focusPolicy(), Qt::NoFocus); }

}  // namespace
