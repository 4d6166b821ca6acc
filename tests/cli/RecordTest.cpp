// The batch record's data: made from the command line's own calculation and
// solve, written as JSON and read back unchanged, and anything else refused
// with the field named.

#include "cli/Record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/Calculation.h"
#include "cli/Solve.h"

namespace jarheat::cli {
namespace {

TRunSettings BuiltIn() {
  TRunSettings settings;
  for (const ACalc::TModel& model : ACalc::Catalogue) settings.Jars.push_back({model, ""});
  settings.Symbol = ",";
  return settings;
}

TEST(Record, HoldsEachJarsCalculationAndTheLoadsMinute) {
  const TRunSettings settings = BuiltIn();
  const std::vector<std::size_t> jars{0, 3};
  const TRecord record = MakeRecord(120, 60, jars, 3.0, settings, "9.9");
  ASSERT_EQ(record.Jars.size(), 2u);
  for (std::size_t i = 0; i < jars.size(); ++i) {
    TOutcome outcome;
    Calculate({120, 60, jars[i]}, settings, false, outcome);
    EXPECT_EQ(record.Jars[i].Name, ACalc::Catalogue[jars[i]].Name);
    EXPECT_EQ(record.Jars[i].F.Total, outcome.F.Total);
    EXPECT_EQ(record.Jars[i].F.Heating + record.Jars[i].F.Cooling, outcome.F.Total);
    EXPECT_EQ(record.Jars[i].TimeOver100, outcome.Result.TimeOver100);
    EXPECT_EQ(record.Jars[i].Efficiency, outcome.Result.Efficiency);
    EXPECT_EQ(record.Jars[i].MaxTemp, outcome.Result.MaxTemp);
    EXPECT_EQ(record.Jars[i].SolveMinute,
              SolveJar(120, jars[i], TSolveGoal::FValue, 3.0, settings).Minute);
  }
  const TLoadSolution load = SolveLoad(120, jars, TSolveGoal::FValue, 3.0, settings);
  EXPECT_EQ(record.LoadMinute, load.Minute);
  EXPECT_EQ(record.Deciding, load.Deciding);
  // Jar 3 has the lower F-value: the load stands or falls with it.
  EXPECT_EQ(WeakestJar(record), 1u);
  EXPECT_FALSE(TargetReached(record));
  EXPECT_TRUE(TargetReached(MakeRecord(120, 70, jars, 3.0, settings, "9.9")));
}

TEST(Record, ReadsBackWhatItWrites) {
  TRunSettings settings = BuiltIn();
  settings.Jars.push_back(
      {ACalc::TModel{"Моя \"банка\"\n1 л", 31, 0.123456789, 0.3}, "/x/jars.toml"});
  settings.Lethality = {115.5, 8.25};
  const TRecord record = MakeRecord(118, 75, {4, 1}, 2.5, settings, "1.2.3");
  const TRecord back = ParseRecordJson(RecordJson(record));
  EXPECT_EQ(back.Version, "1.2.3");
  EXPECT_EQ(back.Temp, 118);
  EXPECT_EQ(back.Time, 75);
  EXPECT_EQ(back.Target, 2.5);
  EXPECT_EQ(back.Lethality.Tref, 115.5);
  EXPECT_EQ(back.Lethality.Z, 8.25);
  EXPECT_EQ(back.Symbol, ",");
  EXPECT_EQ(back.LoadMinute, record.LoadMinute);
  EXPECT_EQ(back.Deciding, record.Deciding);
  ASSERT_EQ(back.Jars.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    const TRecordJar& a = record.Jars[i];
    const TRecordJar& b = back.Jars[i];
    EXPECT_EQ(b.Name, a.Name);
    EXPECT_EQ(b.Source, a.Source);
    EXPECT_EQ(b.Profile, a.Profile);
    EXPECT_EQ(b.F.Total, a.F.Total);
    EXPECT_EQ(b.F.Heating, a.F.Heating);
    EXPECT_EQ(b.F.Cooling, a.F.Cooling);
    EXPECT_EQ(b.Efficiency, a.Efficiency);
    EXPECT_EQ(b.SolveMinute, a.SolveMinute);
    EXPECT_EQ(b.Heat, a.Heat);
    EXPECT_EQ(b.Cool, a.Cool);  // to the last bit
  }
  EXPECT_EQ(record.Jars[0].Profile,
            "до 100 °C за 31 мин; нагрев 0,123456789 °C/мин; охлаждение 0,3 °C/мин");
  // A jar without an efficiency, and an autoclave's program.
  TRecord other = record;
  other.Jars[1].Efficiency.reset();
  other.Autoclave = {{0, 20}, {12.5, 118}, {75, 118}};
  const TRecord otherBack = ParseRecordJson(RecordJson(other));
  EXPECT_EQ(otherBack.Jars[1].Efficiency, std::nullopt);
  EXPECT_EQ(otherBack.Autoclave, other.Autoclave);
}

TEST(Record, RefusesAnythingElseNamingTheField) {
  const std::string good = RecordJson(MakeRecord(120, 60, {0}, 3.0, BuiltIn(), "1"));
  const auto replaced = [&good](const std::string& from, const std::string& to) {
    std::string text = good;
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
  };
  const struct {
    std::string Text;
    std::string Says;
  } cases[] = {
      {"", "record: (whole): not a JSON object"},
      {"[1]", "record: (whole): not a JSON object"},
      {"{\"version\":", "record: (whole): not a JSON object"},
      {std::string(100, '['), "record: (whole): nested too deeply"},
      {"{}", "record: version: missing"},
      {replaced("\"temp\":120", "\"temp\":\"120\""), "record: temp: not a whole number"},
      {replaced("\"temp\":120", "\"temp\":1e99"), "record: temp: not a whole number"},
      {replaced("\"temp\":120", "\"temp\":99999999999"), "record: temp: out of range"},
      {replaced("\"deciding\":0", "\"deciding\":1"), "record: deciding: no such jar"},
      {replaced("\"symbol\":\",\"", "\"symbol\":\"\""), "record: symbol: not a decimal symbol"},
      {replaced("\"jars\":[", "\"jars\":[],\"x\":["), "record: jars: not a list of jars"},
      {replaced("\"heat\":[[", "\"heat\":[[1],["),
       "record: jars[0].heat: a point is not two numbers"},
      {replaced("\"f\":", "\"g\":"), "record: jars[0].f: missing"},
  };
  for (const auto& c : cases) {
    try {
      ParseRecordJson(c.Text);
      ADD_FAILURE() << "accepted: " << c.Text.substr(0, 80);
    } catch (const TInputError& error) {
      EXPECT_EQ(error.Message, c.Says) << c.Text.substr(0, 80);
    }
  }
}

}  // namespace
}  // namespace jarheat::cli
