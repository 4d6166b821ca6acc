// The chart's mark labels in the window, with the window's own font: at the
// scales the layout was drawn for (1 and 1.25) every label is written as it
// always was, and at any scale up to 3 no two labels crowd each other.

#include "tests/window/WindowFixture.h"

#include "platform/chart/TChart.h"
#include "platform/widgets/SpinEdit.h"

#include <QComboBox>
#include <QLineEdit>

#include <utility>
#include <vector>

namespace jarheat::windowtest {
namespace {

using jarheat::chart::LabelsCrowd;
using jarheat::chart::TChartLayout;
using jarheat::chart::TMark;
using jarheat::chart::TRect;

class ChartLabelsTest : public WindowTest {};

TEST_F(ChartLabelsTest, AllWrittenAtTheLayoutsScalesAndNoneCrowdingUpToThree) {
  for (int jar = 0; jar < 4; ++jar) {
    for (const int temp : {98, 100, 105, 110, 115, 120, 125, 126}) {
      for (const int time : {0, 1, 22, 60, 89, 137, 300, 450, 600}) {
        Jars()->setCurrentIndex(jar);
        Temperature()->lineEdit()->setText(QString::number(temp));
        Minutes()->SetValue(time);
        Form().Button1Click(Calculate());
        for (const double scale : {1.0, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0}) {
          SCOPED_TRACE(::testing::Message() << "jar " << jar << ", " << temp << " °C, " << time
                                            << " min, scale " << scale);
          const TChartLayout l = Chart()->LayoutAt(scale);
          ASSERT_TRUE(l.HasPlot);
          std::vector<std::pair<const TMark*, const TRect*>> kept;
          for (std::size_t i = 0; i < l.BottomMarks.size(); ++i) {
            if (l.BottomMarks[i].Labelled) kept.emplace_back(&l.BottomMarks[i], &l.BottomInk[i]);
          }
          for (std::size_t i = 0; i < l.LeftMarks.size(); ++i) {
            if (l.LeftMarks[i].Labelled) kept.emplace_back(&l.LeftMarks[i], &l.LeftInk[i]);
          }
          if (scale <= 1.25) {
            ASSERT_EQ(kept.size(), l.BottomMarks.size() + l.LeftMarks.size());
          }
          for (std::size_t i = 0; i < kept.size(); ++i) {
            for (std::size_t j = i + 1; j < kept.size(); ++j) {
              ASSERT_FALSE(LabelsCrowd(*kept[i].second, *kept[j].second, l.LabelGap))
                  << kept[i].first->Text << " and " << kept[j].first->Text;
            }
          }
          ASSERT_TRUE(l.BottomMarks.front().Labelled && l.BottomMarks.back().Labelled);
        }
      }
    }
  }
}

}  // namespace
}  // namespace jarheat::windowtest
