// What Simulate refuses, and that a refusal leaves the result and both
// series exactly as they were.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "RecordingSeries.h"
#include "calc/ACalc.h"
#include "platform/text/NumberText.h"

namespace {

using jarheat::test::CalcFor;
using jarheat::test::TRecordingSeries;
using jarheat::test::TSeriesCall;

constexpr std::int32_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Series and a result that already hold an earlier calculation.
class Refusal : public testing::Test {
 protected:
  void SetUp() override { ACalc::Simulate(CalcFor(1, 120, 60), Result, Heat, Cool, "."); }

  // Runs `calc`; true when it calculated. A refusal must be an ECalcError
  // and must leave the result and both series as they were.
  bool Calculates(const ACalc::TCalc& calc, std::string* message = nullptr) {
    const ACalc::TCalcResult before = Result;
    const auto heatBefore = Heat.Points();
    const auto coolBefore = Cool.Points();
    const std::size_t callsBefore = Journal.size();
    try {
      ACalc::Simulate(calc, Result, Heat, Cool, ".");
      return true;
    } catch (const ACalc::ECalcError& error) {
      if (message != nullptr) {
        *message = error.what();
      }
      EXPECT_EQ(Journal.size(), callsBefore) << "series touched";
      EXPECT_EQ(Heat.Points(), heatBefore);
      EXPECT_EQ(Cool.Points(), coolBefore);
      EXPECT_EQ(Result.Log, before.Log);
      EXPECT_EQ(Result.Efficiency, before.Efficiency);
      EXPECT_EQ(Result.TimeOver100, before.TimeOver100);
      EXPECT_EQ(Result.MaxTemp, before.MaxTemp);
      EXPECT_EQ(Result.KeepSpent, before.KeepSpent);
      return false;
    }
  }

  std::vector<TSeriesCall> Journal;
  TRecordingSeries Heat{"heat", Journal};
  TRecordingSeries Cool{"cool", Journal};
  ACalc::TCalcResult Result;
};

TEST_F(Refusal, HoldingTemperaturesOutsideTheTables) {
  const struct {
    std::size_t Entry;
    std::int32_t KeepTemp;
    std::int32_t KeepTime;
  } cases[] = {
      {0, 97, 60},                         // holding looks up KeepEffect[-1]
      {1, 97, 600},        {0, 127, 600},  // ramp reaches StepEffect[10]
      {0, 128, 600},       {0, 130, 600},      {3, 200, 600},
      {0, kInt32Max, 600}, {0, kInt32Min, 60},  // T - 100 would overflow in 32 bits
      {2, kInt32Min, 0},   {0, -1, 600},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Entry << " " << c.KeepTemp << " " << c.KeepTime);
    try {
      ACalc::Simulate(CalcFor(c.Entry, c.KeepTemp, c.KeepTime), Result, Heat, Cool, ".");
      ADD_FAILURE() << "calculated";
    } catch (const ACalc::EOutOfTable& error) {
      EXPECT_EQ(error.KeepTemp, c.KeepTemp);
      const std::string expected = "Температура выдержки " + jarheat::text::FormatInt(c.KeepTemp) +
                                   " °C вне расчётных таблиц: расчёт возможен для 98–126 °C";
      EXPECT_EQ(error.what(), expected);
    }
    std::string message;
    EXPECT_FALSE(Calculates(CalcFor(c.Entry, c.KeepTemp, c.KeepTime), &message));
  }
}

TEST_F(Refusal, OutsideTemperaturesThatStayInsideTheTablesCalculate) {
  // Switched off before the ramp gets near the table's end, or before any
  // holding minute: no lookup leaves the tables.
  EXPECT_TRUE(Calculates(CalcFor(0, 127, 60)));
  EXPECT_EQ(Result.TimeOver100, 100);
  EXPECT_TRUE(Calculates(CalcFor(0, 130, 60)));
  EXPECT_TRUE(Calculates(CalcFor(0, kInt32Max, 30)));
  EXPECT_TRUE(Calculates(CalcFor(0, 97, 0)));
  EXPECT_EQ(Result.TimeOver100, -23);
}

// Every window input the tables cover calculates; one degree beyond, some
// switch-off minute refuses. For a given minute the ramp, its final
// temperature and the holding index all grow with the holding temperature,
// so the two ends of the range, swept over every minute, decide the table
// bounds; the temperatures between are swept over a few minutes.
TEST_F(Refusal, CoveredRangeIsExactlyNinetyEightToOneHundredTwentySix) {
  const auto calculatesFinitely = [](std::size_t entry, std::int32_t temp, std::int32_t minute) {
    std::vector<TSeriesCall> journal;
    TRecordingSeries heat("heat", journal);
    TRecordingSeries cool("cool", journal);
    ACalc::TCalcResult result;
    try {
      ACalc::Simulate(CalcFor(entry, temp, minute), result, heat, cool, ".");
    } catch (const ACalc::ECalcError&) {
      return false;
    }
    return std::isfinite(result.Efficiency) && result.Efficiency >= 0.0 &&
           cool.Points().size() == 2 && heat.Points().size() >= 2;
  };
  for (std::size_t entry = 0; entry < ACalc::kModelCount; ++entry) {
    for (const std::int32_t temp : {ACalc::kMinCoveredTemp, ACalc::kMaxCoveredTemp}) {
      for (std::int32_t minute = 0; minute <= 600; ++minute) {
        ASSERT_TRUE(calculatesFinitely(entry, temp, minute))
            << entry << " " << temp << " " << minute;
      }
    }
    for (std::int32_t temp = ACalc::kMinCoveredTemp; temp <= ACalc::kMaxCoveredTemp; ++temp) {
      for (const std::int32_t minute : {0, 23, 60, 137, 300, 599, 600}) {
        ASSERT_TRUE(calculatesFinitely(entry, temp, minute))
            << entry << " " << temp << " " << minute;
      }
    }
    for (const std::int32_t beyond : {ACalc::kMinCoveredTemp - 1, ACalc::kMaxCoveredTemp + 1}) {
      bool refused = false;
      for (std::int32_t minute = 0; minute <= 600 && !refused; ++minute) {
        refused = !Calculates(CalcFor(entry, beyond, minute));
      }
      EXPECT_TRUE(refused) << entry << " " << beyond;
    }
  }
}

TEST_F(Refusal, ParametersNoJarCanHave) {
  const auto calc = jarheat::test::CalcWith;
  const struct {
    const char* What;
    ACalc::TCalc Calc;
  } refused[] = {
      {"heat NaN", calc(120, 60, 23, kNaN, 0.15)},
      {"heat inf", calc(120, 60, 23, kInf, 0.15)},
      {"cool -inf", calc(120, 60, 23, 0.256, -kInf)},
      {"no heating below the ramp's aim", calc(100, 60, 23, 0.0, 0.15)},
      {"no cooling", calc(120, 60, 23, 0.256, 0.0)},
      {"no cooling from 100", calc(120, 0, 23, 0.256, 0.0)},
      {"endless ramp", calc(120, kInt32Max, 0, 1e-9, 0.15)},
      {"endless holding", calc(120, kInt32Max, kInt32Min, 0.256, 0.15)},
      {"endless cooling", calc(120, 60, 23, 0.256, 1e-9)},
      {"cooling from below 100 °C for ever", calc(100, 60, 23, -0.001, 1e-300)},
      {"hundred thousand and one minutes", calc(120, 100024, 23, 0.0, 0.15)},
      {"ramp past the table", calc(120, 60, 23, 30.0, 0.15)},
      {"cooling past the table", calc(126, 600, 23, 0.256, 24.0)},
      {"heating below the table", calc(100, 600, 23, -3.0, 0.15)},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.What);
    std::string message;
    EXPECT_FALSE(Calculates(c.Calc, &message));
    EXPECT_FALSE(message.empty());
    EXPECT_NE(message.back(), '.');
  }

  // Odd but finite parameters still calculate.
  EXPECT_TRUE(Calculates(calc(120, 60, 23, 0.0, 0.15)));  // flat ramp until switch-off
  EXPECT_EQ(Result.MaxTemp, 100.0);
  EXPECT_TRUE(Calculates(calc(120, 100023, 23, 0.0, 0.15)));  // exactly the longest ramp
  EXPECT_EQ(Result.Log.size(), 100000u + 4);
  EXPECT_TRUE(Calculates(calc(120, 60, 23, -0.256, 0.15)));
  EXPECT_TRUE(Calculates(calc(120, 60, 23, -0.001, 1e-300)));  // holds from minute -17477
  EXPECT_EQ(Result.KeepSpent, 17537);
  EXPECT_TRUE(Calculates(calc(120, 60, 23, 1e308, 0.15)));
  EXPECT_TRUE(Calculates(calc(120, 60, kInt32Max, 0.256, 0.15)));
}

// Arbitrary parameter sets, as a fuzzer makes them: Simulate either
// calculates something finite or refuses with everything untouched. The
// sanitizer build turns any out-of-table read or overflow into a failure.
TEST_F(Refusal, ArbitraryParametersNeverMisbehave) {
  const std::int32_t ints[] = {
      kInt32Min, kInt32Min + 1, -600, -1,  0,   1,   17,  23,  60,   97,
      98,        100,           102,  103, 120, 126, 127, 600, 1000, kInt32Max};
  const double reals[] = {0.0,
                          -0.0,
                          5e-324,
                          1e-300,
                          1e-9,
                          0.15,
                          0.25,
                          0.256,
                          0.4,
                          0.45,
                          0.65,
                          1.0,
                          2.5,
                          7.0,
                          1e9,
                          1e300,
                          1.7976931348623157e308,
                          -0.256,
                          -1e300,
                          kInf,
                          -kInf,
                          kNaN};
  std::mt19937 random(20240601);
  const auto pick = [&random](const auto& values) {
    std::uniform_int_distribution<std::size_t> index(0, std::size(values) - 1);
    return values[index(random)];
  };
  for (int round = 0; round < 4000; ++round) {
    ACalc::TCalc c;
    c.KeepTemp = pick(ints);
    c.KeepTime = pick(ints);
    c.Time100 = pick(ints);
    c.HeatSpeed = pick(reals);
    c.CoolSpeed = pick(reals);
    SCOPED_TRACE(testing::Message() << c.KeepTemp << " " << c.KeepTime << " " << c.Time100 << " "
                                    << c.HeatSpeed << " " << c.CoolSpeed);
    if (Calculates(c)) {
      ASSERT_TRUE(std::isfinite(Result.Efficiency));
      ASSERT_TRUE(std::isfinite(Result.MaxTemp));
      ASSERT_GE(Result.KeepSpent, 0);
      ASSERT_LE(Result.Log.size(), 3 * static_cast<std::size_t>(ACalc::kMaxPhaseMinutes) + 6);
      for (const auto& [x, y] : Heat.Points()) {
        ASSERT_TRUE(std::isfinite(x) && std::isfinite(y));
      }
    }
  }
}

}  // namespace
