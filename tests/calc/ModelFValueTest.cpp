// The F-value of a linear jar follows the temperatures the simulation gives
// the jar: checked against the pieces worked out by hand, and for the
// smoothness a canner relies on when moving the switch-off by one minute.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "calc/ACalc.h"
#include "calc/FValue.h"

namespace {

const ACalc::TLethality kF0{};

double Rate(double temp) { return std::pow(10.0, (temp - 121.1) / 10.0); }

// The lethality of `minutes` running linearly from `from` to `to` (°C).
double ByHand(double minutes, double from, double to) {
  if (from == to) {
    return minutes * Rate(from);
  }
  return (Rate(to) - Rate(from)) * 10.0 / std::log(10.0) * minutes / (to - from);
}

ACalc::TFValue Model(std::size_t entry, std::int32_t temp, std::int32_t minute) {
  return ACalc::ModelFValue(ACalc::CalcFor(ACalc::Catalogue.at(entry), temp, minute), kF0);
}

TEST(ModelFValue, FollowsTheRampsEndAndCoolsFromIt) {
  const struct {
    std::size_t Entry;
    std::int32_t Temp, Minute;
    double Heating, Cooling;
  } cases[] = {
      // Cut by the switch-off at minute 60: 37 ramp steps to 109.472 °C,
      // cooling over the unrounded 63.1466… minutes.
      {0, 120, 60, ByHand(37, 100, 109.472), ByHand(9.472 / 0.15, 109.472, 100)},
      // Ramp of 27 minutes to 120 °C less a step (27·0.65 = 17.55), then held
      // at 120 °C from minute 44 and cooled from 117.55 °C, not from 120.
      {1, 120, 60, ByHand(26.923076923076923, 100, 117.55) + ByHand(16.076923076923077, 120, 120),
       ByHand(17.55 / 0.25, 117.55, 100)},
      // Held for 548 minutes at 125 °C, cooled from 122.75 °C.
      {1, 125, 600,
       ByHand(34.615384615384615, 100, 122.75) + ByHand(600 - 17 - 34.615384615384615, 125, 125),
       ByHand(22.75 / 0.25, 122.75, 100)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Entry << " " << c.Temp << " " << c.Minute);
    const ACalc::TFValue f = Model(c.Entry, c.Temp, c.Minute);
    EXPECT_NEAR(f.Heating, c.Heating, 1e-12 * c.Heating);
    EXPECT_NEAR(f.Cooling, c.Cooling, 1e-12 * c.Cooling);
    EXPECT_EQ(f.Total, f.Heating + f.Cooling);
  }
  // The start-up inputs as a canner reads them (the chart's lines gave 2.7958).
  EXPECT_NEAR(Model(0, 120, 60).Total, 2.7999, 5e-5);
}

TEST(ModelFValue, NeverAboveTheHoldingTemperatureNorBelowBoiling) {
  for (const std::int32_t temp : {98, 99}) {
    for (std::size_t entry = 0; entry < ACalc::kModelCount; ++entry) {
      EXPECT_EQ(Model(entry, temp, 600).Total, 0.0) << temp << " " << entry;
    }
  }
  // Heater off before 100 °C.
  EXPECT_EQ(Model(0, 120, 20).Total, 0.0);
  // A hand-made jar whose one ramp step would overshoot the holding
  // temperature is taken at the holding temperature.
  ACalc::TCalc steep;
  steep.KeepTemp = 104;
  steep.KeepTime = 30;
  steep.Time100 = 10;
  steep.HeatSpeed = 19.0;
  steep.CoolSpeed = 1.0;
  const ACalc::TModelCurve curve = ACalc::ModelCurve(steep);
  for (const auto& point : curve.Heat()) {
    EXPECT_LE(point.second, 104.0);
  }
  for (const auto& point : curve.Cool()) {
    EXPECT_LE(point.second, 104.0);
  }
}

// One more minute before the switch-off can add at most three minutes'
// worth at the holding temperature, over every holding temperature and
// switch-off minute the catalogue supports.
TEST(ModelFValue, GrowsSmoothlyWithTheSwitchOffMinute) {
  // The case the chart's lines got wrong: 47.2 at minute 106, 79.8 at 107.
  const double step = Model(0, 124, 107).Total - Model(0, 124, 106).Total;
  EXPECT_GT(step, 0.0);
  EXPECT_LE(step, 3 * Rate(124));

  for (std::size_t entry = 0; entry < ACalc::kModelCount; ++entry) {
    for (std::int32_t temp = ACalc::kMinCoveredTemp; temp <= ACalc::kMaxCoveredTemp; ++temp) {
      double previous = Model(entry, temp, 0).Total;
      double worst = 0.0;
      std::int32_t worstMinute = 0;
      for (std::int32_t minute = 1; minute <= 600; ++minute) {
        const double f = Model(entry, temp, minute).Total;
        EXPECT_GE(f, previous) << entry << " " << temp << " " << minute;
        if (f - previous > worst) {
          worst = f - previous;
          worstMinute = minute;
        }
        previous = f;
      }
      EXPECT_LE(worst, 3 * Rate(temp)) << "entry " << entry << ", " << temp << " °C, minute "
                                       << worstMinute - 1 << " to " << worstMinute;
    }
  }
}

}  // namespace
