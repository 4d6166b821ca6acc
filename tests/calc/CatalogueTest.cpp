/*
 * Pins the calculator's built-in catalogue and its two effect tables to values written out again
 * here, so a change to one of those values must be made in both places.
 */
#include <gtest/gtest.h>

#include <string>

#include "calc/ACalc.h"

namespace {

struct TEntry {
  std::string Name;
  std::int32_t Time100;
  double HeatSpeed;
  double CoolSpeed;
};

TEST(Catalogue, HoldsTheFourEntriesInSelectorOrder) {
  // Names as UTF-8 bytes, so that an editor's re-encoding of the source
  // under test cannot go unnoticed.
  const TEntry expected[] = {
      {"\xD0\xA2\xD0\x95\xD0\x9E\xD0\xA0\xD0\x98\xD0\xAF - tervalo, 3\xD0\xBA\xD0\x92\xD1\x82, "
       "\xD0\xBD\xD0\xB0 \xD0\xB2\xD0\xBE\xD0\xB4\xD0\xB5, "
       "\xD0\xB1\xD0\xB0\xD0\xBD\xD0\xBA\xD0\xB0 0,5\xD0\xBB",
       23, 0.256, 0.15},
      {"ТЕОРИЯ - tervalo, 3кВт, на пару, банка 0,5л", 17, 0.65, 0.25},
      {"ТЕОРИЯ - tervalo, 3кВт, на пару, банка 1л", 46, 0.4, 0.25},
      {"ТЕОРИЯ - tervalo, 3кВт, пар/воздух, банка 0,5л", 40, 0.45, 0.25},
  };
  // Fatal, because the loop indexes the catalogue by the expected count and would run past the end
  // of a shorter one.
  ASSERT_EQ(ACalc::Catalogue.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ACalc::Catalogue[i].Name, expected[i].Name);
    EXPECT_EQ(ACalc::Catalogue[i].Time100, expected[i].Time100);
    // Compared exactly, with no tolerance.
    EXPECT_EQ(ACalc::Catalogue[i].HeatSpeed, expected[i].HeatSpeed);
    EXPECT_EQ(ACalc::Catalogue[i].CoolSpeed, expected[i].CoolSpeed);
  }
}

TEST(Catalogue, EffectTablesHoldTheirValues) {
  const std::array<double, 10> step = {0.006, 0.01,  0.012, 0.013, 0.015,
                                       0.019, 0.026, 0.037, 0.05,  0.07};
  const std::array<double, 6> keep = {0.0033, 0.0117, 0.0142, 0.0222, 0.0416, 0.0833};
  // The lengths 10 and 6 belong to the array types, so a table of another length fails to compile
  // rather than failing the test.
  EXPECT_EQ(ACalc::StepEffect, step);
  EXPECT_EQ(ACalc::KeepEffect, keep);
}

}  // namespace
