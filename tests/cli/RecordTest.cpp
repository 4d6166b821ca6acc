// The batch record's data: made from the command line's own calculation and
// solve, written as JSON and read back unchanged, and anything else refused
// with the field named.

#include "cli/Record.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "cli/Calculation.h"
#include "cli/Solve.h"
#include "logs/LogAnalysis.h"
#include "logs/LogReader.h"

namespace jarheat::cli {
namespace {

// The settings the three Record tests start from: a comma as decimal symbol and the catalogue's
// jars in catalogue order, each with an empty source, so that the first test can use one index for
// both lists.
TRunSettings BuiltIn() {
  TRunSettings settings;
  for (const ACalc::TModel& model : ACalc::Catalogue) settings.Jars.push_back({model, ""});
  settings.Symbol = ",";
  return settings;
}

// The expected values come from Calculate, SolveJar and SolveLoad themselves, so this checks that
// MakeRecord passes them on unchanged, not that the calculation is right.
TEST(Record, HoldsEachJarsCalculationAndTheLoadsMinute) {
  const TRunSettings settings = BuiltIn();
  const std::vector<std::size_t> jars{0, 3};
  const TRecord record = MakeRecord(120, 60, jars, 3.0, settings, "9.9");
  ASSERT_EQ(record.Jars.size(), 2u);
  // Record positions follow the selection, not the catalogue: position 0 is jar 0 and position 1
  // is jar 3, which is why the weakest jar below is 1.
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
  // The same load misses 3.0 at 60 minutes and reaches it at 70, so both answers are seen.
  EXPECT_FALSE(TargetReached(record));
  EXPECT_TRUE(TargetReached(MakeRecord(120, 70, jars, 3.0, settings, "9.9")));
}

TEST(Record, ReadsBackWhatItWrites) {
  TRunSettings settings = BuiltIn();
  // An added jar, chosen below as number 4. The quotes, the line break and the Cyrillic letters in
  // its name must survive the JSON escaping.
  settings.Jars.push_back(
      {ACalc::TModel{"Моя \"банка\"\n1 л", 31, 0.123456789, 0.3}, "/x/jars.toml"});
  // Not the usual 121.1 °C and 10 °C, so a reader that fell back on those would be caught.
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
  // The text is built from the added model's 31, 0.123456789 and 0.3, with all digits kept and the
  // comma taken from the settings' symbol.
  EXPECT_EQ(record.Jars[0].Profile,
            "до 100 °C за 31 мин; нагрев 0,123456789 °C/мин; охлаждение 0,3 °C/мин");
  // A jar without an efficiency, and an autoclave's program.
  TRecord other = record;
  // An absent efficiency must come back absent, not as 0.
  other.Jars[1].Efficiency.reset();
  other.Autoclave = {{0, 20}, {12.5, 118}, {75, 118}};
  other.Notes = {"По журналу автоклава run.csv: F0 = 2,10 мин"};
  const TRecord otherBack = ParseRecordJson(RecordJson(other));
  EXPECT_EQ(otherBack.Notes, other.Notes);
  EXPECT_EQ(otherBack.Jars[1].Efficiency, std::nullopt);
  EXPECT_EQ(otherBack.Autoclave, other.Autoclave);
}

// The cases made with `replaced` spoil one spot of a record that is otherwise good, so the refusal
// can only come from that spot.
TEST(Record, RefusesAnythingElseNamingTheField) {
  const std::string good = RecordJson(MakeRecord(120, 60, {0}, 3.0, BuiltIn(), "1"));
  // Changes the first match in a copy of `good`. A pattern that is not there is reported, since
  // the untouched text would test nothing.
  const auto replaced = [&good](const std::string& from, const std::string& to) {
    std::string text = good;
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
  };
  // 99999999999 is whole but too big for 32 bits, hence a message other than that of 1e99.
  // Position 1 is refused as deciding because the record has one jar, at position 0. The jars and
  // heat cases keep the JSON well formed: the old list moves under the key x, and a point of one
  // number goes in before the real ones.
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

// A run whose autoclave holds 121 °C from minute 25 to 60 but sags to
// 118 °C at minutes 40 and 45; two probes, the second slower.
constexpr std::string_view kTwoProbeLog =
    "minute,centre,edge,autoclave\n"
    "0,20,20,20\n10,50,60,90\n20,80,90,115\n25,90,98,121\n30,100,104,121\n35,102,108,121\n"
    "40,104,110,118\n45,106,111,118\n50,108,113,121\n55,110,114,121\n60,110,115,121\n"
    "65,108,110,100\n70,106,105,95\n75,104,101,90\n80,102,96,85\n85,100,90,80\n"
    "90,90,80,70\n";

TEST(LogRecord, HoldsEveryProbeTheComeUpTheHoldingAndItsDeviations) {
  const logs::TLog log = logs::ReadLog(kTwoProbeLog, "run.csv", {});
  ASSERT_EQ(log.ProbeCount(), 2u);
  // The same default options serve the record and the direct analysis below, so the numbers can be
  // compared exactly.
  const logs::TAnalysisOptions analysis;
  const TRecord record =
      MakeLogRecord(log, analysis, "run.csv", kTwoProbeLog.size(), 3.0, ",", "1");
  ASSERT_TRUE(record.Log);
  EXPECT_TRUE(record.Jars.empty());
  const TRecordLog& run = *record.Log;
  EXPECT_EQ(run.Size, kTwoProbeLog.size());
  EXPECT_EQ(run.Sha256, "");  // the writer reads the file for it
  ASSERT_EQ(run.Probes.size(), 2u);
  // Each probe as the log's own analysis gives it.
  for (std::size_t p = 0; p < 2; ++p) {
    // SelectProbe changes the log, so each round works on a copy.
    logs::TLog one = log;
    one.SelectProbe(p);
    const logs::TLogReport report = logs::AnalyseLog(one, analysis);
    EXPECT_EQ(run.Probes[p].Name, log.ProbeName(p));
    EXPECT_EQ(run.Probes[p].F.Total, report.FValue);
    EXPECT_EQ(run.Probes[p].F.Heating, report.FHeating);
    EXPECT_EQ(run.Probes[p].TimeOver100, report.TimeOver100);
    EXPECT_EQ(run.Probes[p].MaxTemp, report.MaxTemp);
    EXPECT_EQ(run.Probes[p].Curve.size(), log.Samples.size());
  }
  // The centre stays cooler than the edge from minute 10 to 65, 90 against 98 °C at minute 25, so
  // it gathers less and decides for the run.
  EXPECT_LT(run.Probes[0].F.Total, run.Probes[1].F.Total);
  EXPECT_EQ(run.Deciding, 0u);
  EXPECT_EQ(LowestFValue(record), run.Probes[0].F.Total);
  ASSERT_TRUE(run.ComeUp && run.HoldingTemp && run.HeatingOff);
  EXPECT_EQ(*run.ComeUp, 25.0);
  EXPECT_EQ(*run.HoldingTemp, 121.0);
  // The sagging samples at 40 and 45 are neighbours and make one deviation, bounded by their own
  // minutes, not by the 121 °C samples at 35 and 50.
  ASSERT_EQ(run.Deviations.size(), 1u);
  EXPECT_EQ(run.Deviations[0].From, 40.0);
  EXPECT_EQ(run.Deviations[0].To, 45.0);
  EXPECT_EQ(run.Deviations[0].Lowest, 118.0);
  EXPECT_EQ(record.Autoclave.size(), log.Samples.size());

  const TRecord back = ParseRecordJson(RecordJson(record));
  ASSERT_TRUE(back.Log);
  EXPECT_EQ(back.Log->Probes.size(), 2u);
  EXPECT_EQ(back.Log->Probes[1].Curve, run.Probes[1].Curve);
  EXPECT_EQ(back.Log->ComeUp, run.ComeUp);
  EXPECT_EQ(back.Log->Deviations.size(), 1u);
  EXPECT_EQ(back.Log->Deviations[0].Lowest, 118.0);
  EXPECT_EQ(back.Autoclave, record.Autoclave);
}

// The log above with its two sags lifted to 121 °C, and so the counterpart of the one deviation
// found there.
TEST(LogRecord, AHoldingThatKeepsItsBandHasNoDeviation) {
  std::string steady(kTwoProbeLog);
  for (const char* sag : {"40,104,110,118", "45,106,111,118"}) {
    std::string fixed = sag;
    // Swaps the last three characters: 40,104,110,118 becomes 40,104,110,121. The length stays the
    // same, so fixed.size() also measures the text it replaces.
    fixed.replace(fixed.size() - 3, 3, "121");
    steady.replace(steady.find(sag), fixed.size(), fixed);
  }
  const TRecord record = MakeLogRecord(logs::ReadLog(steady, "run.csv", {}), {}, "run.csv",
                                       steady.size(), 3.0, ",", "1");
  EXPECT_TRUE(record.Log->Deviations.empty());
}

}  // namespace
}  // namespace jarheat::cli
