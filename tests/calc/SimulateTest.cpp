#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "RecordingSeries.h"
#include "calc/ACalc.h"
#include "calc/ResultText.h"
#include "platform/text/DecimalSymbol.h"

namespace {

using ACalc::TBand;
using jarheat::test::RunEntry;
using jarheat::test::TRecordingSeries;
using jarheat::test::TRun;
using jarheat::test::TSeriesCall;
using TPoints = std::vector<std::pair<double, double>>;

// The start-up inputs (120 °C, heater off at minute 60) for every entry.
TEST(Simulate, DefaultInputsForEveryEntry) {
  const struct {
    std::size_t Entry;
    // Compared bit for bit, so even a change in the order of the additions can fail here.
    double Efficiency;
    std::int32_t TimeOver100;
    double MaxTemp;
    std::int32_t KeepSpent;
    // Three points when the run holds, two when the ramp is cut. Minutes are rounded to whole
    // numbers: entry 1 ends its ramp at 17 + 17.5 / 0.65 = 43.92, drawn at 44.
    TPoints Heat;
    TPoints Cool;
    // One line for each minute stepped plus the lines around each phase. Entry 0 gives 1 + 37 + 1
    // for heating and 1 + 63 + 1 for cooling, 104 in all; entry 1 also holds for 16 minutes, with
    // a line before and after.
    std::size_t TraceLines;
  } cases[] = {
      // Efficiency as the sum comes out when added in the algorithm's
      // order (1.0143, 2.07144, 0.3186 and 0.5616 in decimals).
      // clang-format off
      {0, 1.0142999999999998, 100, 109.472, 0,
       {{23, 100}, {60, 109.472}}, {{60, 109.472}, {123, 100}}, 104},
      {1, 2.0714399999999968, 113, 120, 16,
       {{17, 100}, {44, 120}, {60, 120}}, {{60, 120}, {130, 100}}, 119},
      {2, 0.31860000000000022, 36, 105.6, 0,
       {{46, 100}, {60, 105.6}}, {{60, 105.6}, {82, 100}}, 40},
      {3, 0.56160000000000043, 56, 109, 0,
       {{40, 100}, {60, 109}}, {{60, 109}, {96, 100}}, 60},
      // clang-format on
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Entry);
    const TRun run = RunEntry(c.Entry, 120, 60);
    EXPECT_EQ(run.Result.Efficiency, c.Efficiency);
    EXPECT_EQ(run.Result.TimeOver100, c.TimeOver100);
    EXPECT_EQ(run.Result.MaxTemp, c.MaxTemp);
    EXPECT_EQ(run.Result.KeepSpent, c.KeepSpent);
    EXPECT_EQ(run.Heat, c.Heat);
    EXPECT_EQ(run.Cool, c.Cool);
    EXPECT_EQ(run.Result.Log.size(), c.TraceLines);
  }
  // Sums whose last bits decide the labels' rounding.
  EXPECT_EQ(RunEntry(2, 120, 89).Result.Efficiency, 1.6676999999999984);
  EXPECT_EQ(RunEntry(3, 110, 137).Result.Efficiency, 1.4849999999999992);
}

TEST(Simulate, StartUpTraceLineByLine) {
  const std::vector<std::string> log = RunEntry(0, 120, 60).Result.Log;
  // Must stop the test on failure, since the fixed subscripts below would read past a shorter
  // trace.
  ASSERT_EQ(log.size(), 104u);
  EXPECT_EQ(log[0], "time needed = 37");
  EXPECT_EQ(log[1], "heat step = 0; temp = 100.256");
  EXPECT_EQ(log[36], "heat step = 4; temp = 109.216");  // 36 * 0.256 + 100 in 15 digits
  EXPECT_EQ(log[37], "heat step = 4; temp = 109.472");
  EXPECT_EQ(log[38], "heat time spent = 60");
  // The exact quotient 9.472 / 0.15 would end in 7 at 15 digits. The 6 comes from the rounding
  // error in the computed temperature, so this line also pins how that temperature is reached.
  EXPECT_EQ(log[39], "cool time needed = 63.1466666666666");
  EXPECT_EQ(log[103], "cool time spent = 123.146666666667");

  // Heat-step indices never fall, start at 0 and end at 4; the same for the
  // 63 cooling steps, which count up from 100 °C.
  const auto indices = [&log](std::size_t first, std::size_t count, std::string_view prefix) {
    std::vector<int> found;
    for (std::size_t i = first; i < first + count; ++i) {
      EXPECT_EQ(log[i].rfind(prefix, 0), 0u) << log[i];
      // Reads a single digit, which is enough here because the highest index in this run is 4.
      found.push_back(log[i][prefix.size()] - '0');
    }
    return found;
  };
  const std::vector<int> heat = indices(1, 37, "heat step = ");
  const std::vector<int> cool = indices(40, 63, "cool step = ");
  for (const auto* steps : {&heat, &cool}) {
    EXPECT_EQ(steps->front(), 0);
    EXPECT_EQ(steps->back(), 4);
    EXPECT_TRUE(std::is_sorted(steps->begin(), steps->end()));
  }
}

// One journal serves both series, so this checks the order between them as well: both are cleared
// before the first point is added, and heating is drawn before cooling. The comparison covers
// label and colour too.
TEST(Simulate, SeriesCallsInOrderWithoutLabelOrColour) {
  const std::vector<TSeriesCall> holding = {
      {"heat", true, 0, 0, "", ACalc::clDefault},
      {"cool", true, 0, 0, "", ACalc::clDefault},
      {"heat", false, 17, 100, "", ACalc::clDefault},
      {"heat", false, 44, 120, "", ACalc::clDefault},
      {"heat", false, 60, 120, "", ACalc::clDefault},
      {"cool", false, 60, 120, "", ACalc::clDefault},
      {"cool", false, 130, 100, "", ACalc::clDefault},
  };
  EXPECT_EQ(RunEntry(1, 120, 60).Journal, holding);

  // Switch-off at minute 20 comes before entry 0 reaches 100 °C at minute 23. The heating curve
  // therefore runs backwards in x, and a cooling phase of no length still adds its two identical
  // points.
  const std::vector<TSeriesCall> noHolding = {
      {"heat", true, 0, 0, "", ACalc::clDefault},
      {"cool", true, 0, 0, "", ACalc::clDefault},
      {"heat", false, 23, 100, "", ACalc::clDefault},
      {"heat", false, 20, 100, "", ACalc::clDefault},
      {"cool", false, 20, 100, "", ACalc::clDefault},
      {"cool", false, 20, 100, "", ACalc::clDefault},
  };
  EXPECT_EQ(RunEntry(0, 120, 20).Journal, noHolding);
}

// Result and series are reused on purpose. A long run with holding comes first, so anything the
// short second run failed to reset would show up as extra lines, extra points or an old maximum.
TEST(Simulate, SecondCallReplacesEverything) {
  std::vector<TSeriesCall> journal;
  TRecordingSeries heat("heat", journal);
  TRecordingSeries cool("cool", journal);
  ACalc::TCalcResult result;
  ACalc::Simulate(jarheat::test::CalcFor(0, 125, 600), result, heat, cool, ".");
  ASSERT_EQ(result.Log.size(), 733u);
  ACalc::Simulate(jarheat::test::CalcFor(0, 120, 20), result, heat, cool, ".");
  EXPECT_EQ(result.Log, (std::vector<std::string>{"time needed = -3", "heat time spent = 20",
                                                  "cool time needed = 0", "cool time spent = 20"}));
  EXPECT_EQ(heat.Points(), (TPoints{{23, 100}, {20, 100}}));
  EXPECT_EQ(cool.Points(), (TPoints{{20, 100}, {20, 100}}));
  EXPECT_EQ(result.Efficiency, 0.0);
  EXPECT_EQ(result.MaxTemp, 100.0);
  EXPECT_EQ(result.KeepSpent, 0);
}

// The cases around the phases: before 100 °C, ramp cut at switch-off,
// ramp ending exactly at switch-off, long holding.
TEST(Simulate, PhaseEdgeCases) {
  const struct {
    std::size_t Entry;
    std::int32_t KeepTemp;
    std::int32_t KeepTime;
    // This is the exact decimal sum, not the double that comes out, so it is compared with a
    // tolerance that grows with the value: about 4.5e-11 for 43.96446 and 1e-12 for zero.
    double Efficiency;  // in decimals
    // The rounded end of cooling minus the minute at which 100 °C is reached: 691 - 17 = 674 for
    // entry 1 held at 125 °C. It goes negative when the heater is off before that minute.
    std::int32_t TimeOver100;
    // Becomes the holding temperature as soon as holding is entered, even for a quarter of a
    // minute that counts as 0. Otherwise it is where the ramp stopped, as with 122.5 for entry 3
    // switched off at minute 90.
    double MaxTemp;
    std::int32_t KeepSpent;
    TPoints Heat;
    TPoints Cool;
  } cases[] = {
      // clang-format off
      // Ramp "ends" at minute 13.234375, before 100 °C is reached; the
      // heating curve steps back in x.
      {0, 100, 60, 0.13959, 37, 100, 47,
       {{23, 100}, {13, 100}, {60, 100}}, {{60, 100}, {60, 100}}},
      // Heater off before 100 °C: negative minutes above 100 °C.
      {0, 120, 20, 0, -3, 100, 0, {{23, 100}, {20, 100}}, {{20, 100}, {20, 100}}},
      {1, 120, 0, 0, -17, 100, 0, {{17, 100}, {0, 100}}, {{0, 100}, {0, 100}}},
      // Ramp cut at minute 40 after 23 steps; 60 cooling steps.
      {1, 120, 40, 1.0755, 83, 114.95, 0,
       {{17, 100}, {40, 114.95}}, {{40, 114.95}, {100, 100}}},
      // Cooling starts from the ramp's 122.75 °C, not from 125.
      {1, 125, 600, 43.96446, 674, 125, 548,
       {{17, 100}, {52, 125}, {600, 125}}, {{600, 125}, {691, 100}}},
      // Ramp ends exactly at switch-off: no holding.
      {3, 125, 90, 3.123, 140, 122.5, 0,
       {{40, 100}, {90, 122.5}}, {{90, 122.5}, {180, 100}}},
      {3, 125, 91, 3.19797, 141, 125, 1,
       {{40, 100}, {90, 125}, {91, 125}}, {{91, 125}, {181, 100}}},
      // A quarter of a minute of holding counts 0 minutes.
      {2, 120, 90, 1.7343, 114, 120, 0,
       {{46, 100}, {90, 120}, {90, 120}}, {{90, 120}, {160, 100}}},
      // clang-format on
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Entry << " " << c.KeepTemp << " " << c.KeepTime);
    const TRun run = RunEntry(c.Entry, c.KeepTemp, c.KeepTime);
    // Hundreds of additions leave their rounding in the last few digits.
    EXPECT_NEAR(run.Result.Efficiency, c.Efficiency, 1e-12 * (1 + c.Efficiency));
    EXPECT_EQ(run.Result.TimeOver100, c.TimeOver100);
    EXPECT_EQ(run.Result.MaxTemp, c.MaxTemp);
    EXPECT_EQ(run.Result.KeepSpent, c.KeepSpent);
    EXPECT_EQ(run.Heat, c.Heat);
    EXPECT_EQ(run.Cool, c.Cool);
  }
}

TEST(Simulate, TraceShapesOfThePhases) {
  const TRun before100 = RunEntry(0, 100, 60);
  // The sum follows the phases: time needed, no heat steps, heat time spent, the holding
  // announcement, 47 keep steps, keep time spent, then two cooling lines with no steps between
  // them.
  ASSERT_EQ(before100.Result.Log.size(), 1u + 1 + 1 + 47 + 1 + 1 + 1);
  // The ramp aims at 97.5 °C, which lies below its start, so the time is negative: -2.5 / 0.256 =
  // -9.765625. Added to minute 23 it gives 13.234375, and holding starts from there.
  EXPECT_EQ(before100.Result.Log[0], "time needed = -9.765625");
  EXPECT_EQ(before100.Result.Log[1], "heat time spent = 13.234375");
  EXPECT_EQ(before100.Result.Log[2], "going to keep heat = 46.765625");
  EXPECT_EQ(before100.Result.Log[3], "keep step = 1");
  // The 46.765625 minutes left are rounded to the nearest whole number, hence 47 steps, while the
  // summary line after them still shows the exact switch-off minute.
  EXPECT_EQ(before100.Result.Log[49], "keep step = 47");
  EXPECT_EQ(before100.Result.Log[50], "keep time spent = 60");
  EXPECT_EQ(before100.Result.Log[51], "cool time needed = 0");
  EXPECT_EQ(before100.Result.Log[52], "cool time spent = 60");

  // Ramp cut at switch-off: 23 heat steps to 114.95, 60 cooling steps.
  const std::vector<std::string> cut = RunEntry(1, 120, 40).Result.Log;
  ASSERT_EQ(cut.size(), 1u + 23 + 1 + 1 + 60 + 1);
  EXPECT_EQ(cut[23], "heat step = 6; temp = 114.95");
  EXPECT_EQ(cut[24], "heat time spent = 40");
  // 14.95 °C above 100 at 0.25 °C a minute; the 59.8 minutes are rounded to the 60 steps counted
  // above.
  EXPECT_EQ(cut[25], "cool time needed = 59.8");

  // Entry 0 at 125 °C for 600 minutes: the longest trace of the window's
  // inputs.
  const std::vector<std::string> longest = RunEntry(0, 125, 600).Result.Log;
  // 88 ramp steps, 489 holding steps and 150 cooling steps, plus six lines around the phases.
  EXPECT_EQ(longest.size(), 733u);
}

TEST(Simulate, ExactHalvesGoToTheEvenIndex) {
  // HeatSpeed 0.65, step 25: 6.5 -> 6; CoolSpeed 0.25, steps 5, 15, 25:
  // 0.5, 1.5, 2.5 -> 0, 2, 2.
  const std::vector<std::string> steam = RunEntry(1, 120, 60).Result.Log;
  EXPECT_EQ(steam[25], "heat step = 6; temp = 116.25");
  EXPECT_EQ(steam[26], "heat step = 7; temp = 116.9");
  // Found by its text because holding lines come before it. From here the offset equals the
  // cooling minute, and the 70 steps of this run keep offset 26 inside the trace.
  const auto cooling = std::find(steam.begin(), steam.end(), "cool time needed = 70.2");
  ASSERT_NE(cooling, steam.end());
  EXPECT_EQ(cooling[4], "cool step = 0");  // j = 4
  EXPECT_EQ(cooling[5], "cool step = 0");  // j = 5: 0.5
  EXPECT_EQ(cooling[6], "cool step = 1");
  EXPECT_EQ(cooling[15], "cool step = 2");  // j = 15: 1.5
  EXPECT_EQ(cooling[25], "cool step = 2");  // j = 25: 2.5
  EXPECT_EQ(cooling[26], "cool step = 3");

  // HeatSpeed 0.45, step 25: 4.5 -> 4.
  const std::vector<std::string> mixed = RunEntry(3, 125, 91).Result.Log;
  EXPECT_EQ(mixed[25], "heat step = 4; temp = 111.25");
  EXPECT_EQ(mixed[26], "heat step = 5; temp = 111.7");
}

// What the four labels show after the calculation.
TEST(Simulate, ResultLabels) {
  const struct {
    std::size_t Entry;
    std::int32_t KeepTemp;
    std::int32_t KeepTime;
    ACalc::TResultTexts Texts;
    TBand Band;
  } cases[] = {
      {0, 120, 60, {"1.01", "100 мин.", "109.5 °C", "0 мин."}, TBand::Red},
      {1, 120, 60, {"2.07", "113 мин.", "120.0 °C", "16 мин."}, TBand::Green},
      {2, 120, 89, {"1.67", "112 мин.", "117.2 °C", "0 мин."}, TBand::Orange},
      {3, 110, 137, {"1.49", "128 мин.", "110.0 °C", "80 мин."}, TBand::Red},
      {0, 120, 0, {"0.00", "-23 мин.", "100.0 °C", "0 мин."}, TBand::Red},
      {0, 120, 22, {"0.00", "-1 мин.", "100.0 °C", "0 мин."}, TBand::Red},
      {0, 120, 23, {"0.00", "0 мин.", "100.0 °C", "0 мин."}, TBand::Red},
      {1, 110, 22, {"0.14", "18 мин.", "103.3 °C", "0 мин."}, TBand::Red},     // 103.25
      {1, 110, 24, {"0.21", "25 мин.", "104.6 °C", "0 мин."}, TBand::Red},     // 104.55, just below
      {3, 125, 89, {"2.93", "137 мин.", "122.1 °C", "0 мин."}, TBand::Green},  // 122.05, just below
      {2, 120, 90, {"1.73", "114 мин.", "120.0 °C", "0 мин."}, TBand::Orange},
      {3, 125, 90, {"3.12", "140 мин.", "122.5 °C", "0 мин."}, TBand::Green},
      {3, 125, 91, {"3.20", "141 мин.", "125.0 °C", "1 мин."}, TBand::Green},
      {0, 125, 600, {"41.96", "727 мин.", "125.0 °C", "489 мин."}, TBand::Green},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Entry << " " << c.KeepTemp << " " << c.KeepTime);
    const TRun run = RunEntry(c.Entry, c.KeepTemp, c.KeepTime);
    const ACalc::TResultTexts texts = ACalc::ResultTexts(run.Result, ".");
    EXPECT_EQ(texts.Efficiency, c.Texts.Efficiency);
    EXPECT_EQ(texts.TimeOver100, c.Texts.TimeOver100);
    EXPECT_EQ(texts.MaxTemp, c.Texts.MaxTemp);
    EXPECT_EQ(texts.KeepSpent, c.Texts.KeepSpent);
    EXPECT_EQ(ACalc::EfficiencyBand(run.Result.Efficiency), c.Band);
  }
}

TEST(Simulate, DecimalSymbolReachesEveryReal) {
  const TRun run = RunEntry(0, 120, 60, ",");
  EXPECT_EQ(run.Result.Log[1], "heat step = 0; temp = 100,256");
  EXPECT_EQ(run.Result.Log[39], "cool time needed = 63,1466666666666");
  EXPECT_EQ(run.Result.Log.back(), "cool time spent = 123,146666666667");
  for (const std::string& line : run.Result.Log) {
    EXPECT_EQ(line.find('.'), std::string::npos) << line;
  }
  const ACalc::TResultTexts texts = ACalc::ResultTexts(run.Result, ",");
  EXPECT_EQ(texts.Efficiency, "1,01");
  EXPECT_EQ(texts.MaxTemp, "109,5 °C");
}

// The current symbol is shared by the whole process. Restoring it in TearDown, which runs even
// after a failed assertion, keeps a comma from leaking into later tests.
class ProcessDecimalSymbol : public testing::Test {
 protected:
  void TearDown() override { jarheat::text::SetCurrentDecimalSymbol("."); }
};

TEST_F(ProcessDecimalSymbol, FourArgumentFormUsesTheCurrentSymbol) {
  jarheat::text::SetCurrentDecimalSymbol(",");
  std::vector<TSeriesCall> journal;
  TRecordingSeries heat("heat", journal);
  TRecordingSeries cool("cool", journal);
  ACalc::TCalcResult result;
  ACalc::Simulate(jarheat::test::CalcFor(0, 120, 60), result, heat, cool);
  EXPECT_EQ(result.Log.back(), "cool time spent = 123,146666666667");

  // Switching back between two calls shows that the symbol is looked up on each call and not
  // remembered from the first.
  jarheat::text::SetCurrentDecimalSymbol(".");
  ACalc::Simulate(jarheat::test::CalcFor(0, 120, 60), result, heat, cool);
  EXPECT_EQ(result.Log.back(), "cool time spent = 123.146666666667");
}

}  // namespace
