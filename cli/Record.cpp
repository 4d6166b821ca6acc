#include "cli/Record.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "cli/Solve.h"
#include "platform/text/NumberText.h"

namespace jarheat::cli {
namespace {

using nlohmann::json;

json CurveJson(const TRecordCurve& curve) {
  json points = json::array();
  for (const auto& [minute, temp] : curve) points.push_back(json::array({minute, temp}));
  return points;
}

[[noreturn]] void Refuse(std::string_view field, std::string_view what) {
  throw TInputError("record: " + std::string(field) + ": " + std::string(what));
}

const json& Member(const json& object, const char* key, std::string_view where) {
  const auto found = object.find(key);
  if (found == object.end()) Refuse(std::string(where) + key, "missing");
  return *found;
}

double Real(const json& object, const char* key, std::string_view where) {
  const json& value = Member(object, key, where);
  if (!value.is_number()) Refuse(std::string(where) + key, "not a number");
  const double real = value.get<double>();
  if (!std::isfinite(real)) Refuse(std::string(where) + key, "not a finite number");
  return real;
}

std::int32_t Whole(const json& object, const char* key, std::string_view where) {
  const json& value = Member(object, key, where);
  if (!value.is_number_integer()) Refuse(std::string(where) + key, "not a whole number");
  const std::int64_t whole = value.get<std::int64_t>();
  if (whole < std::numeric_limits<std::int32_t>::min() ||
      whole > std::numeric_limits<std::int32_t>::max()) {
    Refuse(std::string(where) + key, "out of range");
  }
  return static_cast<std::int32_t>(whole);
}

std::optional<double> OptionalReal(const json& object, const char* key, std::string_view where) {
  if (Member(object, key, where).is_null()) return std::nullopt;
  return Real(object, key, where);
}

std::optional<std::int32_t> OptionalWhole(const json& object, const char* key,
                                          std::string_view where) {
  const json& value = Member(object, key, where);
  if (value.is_null()) return std::nullopt;
  return Whole(object, key, where);
}

std::string Text(const json& object, const char* key, std::string_view where) {
  const json& value = Member(object, key, where);
  if (!value.is_string()) Refuse(std::string(where) + key, "not a text");
  std::string text = value.get<std::string>();
  if (text.size() > kMaxRecordText) Refuse(std::string(where) + key, "too long");
  return text;
}

TRecordCurve Curve(const json& object, const char* key, std::string_view where) {
  const json& value = Member(object, key, where);
  const std::string field = std::string(where) + key;
  if (!value.is_array()) Refuse(field, "not a list");
  if (value.size() > kMaxRecordPoints) Refuse(field, "too many points");
  TRecordCurve curve;
  curve.reserve(value.size());
  for (const json& point : value) {
    if (!point.is_array() || point.size() != 2 || !point[0].is_number() || !point[1].is_number()) {
      Refuse(field, "a point is not two numbers");
    }
    const double minute = point[0].get<double>();
    const double temp = point[1].get<double>();
    if (!std::isfinite(minute) || !std::isfinite(temp)) Refuse(field, "a point is not finite");
    curve.emplace_back(minute, temp);
  }
  return curve;
}

// Nesting deeper than a record has is refused before the parser builds it.
bool NestsTooDeep(std::string_view text) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > 8) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

}  // namespace

TRecord MakeRecord(std::int32_t temp, std::int32_t time, const std::vector<std::size_t>& jars,
                   double target, const TRunSettings& settings, std::string_view version) {
  if (jars.empty()) throw std::invalid_argument("a record needs at least one jar");
  TRecord record;
  record.Version = std::string(version);
  record.Temp = temp;
  record.Time = time;
  record.Target = target;
  record.Lethality = settings.Lethality;
  record.Symbol = settings.Symbol;
  TOutcome outcome;
  for (const std::size_t jar : jars) {
    Calculate({temp, time, jar}, settings, false, outcome);
    const TJarChoice& choice = settings.Jars.at(jar);
    TRecordJar entry;
    entry.Name = choice.Name();
    entry.Source = choice.Source;
    entry.F = outcome.F;
    if (const ACalc::TConductionProfile* conduction = choice.Conduction()) {
      // The centre's curve, and the autoclave's program (of the first such
      // jar: a load has one autoclave).
      const ACalc::TConductionRun& run = *outcome.Conduction;
      entry.Profile = ConductionProfileText(*conduction, settings.Symbol);
      entry.TimeOver100 = run.TimeOver100;
      entry.MaxTemp = run.MaxTemp;
      entry.Heat = run.Heat;
      entry.Cool = run.Cool;
      if (record.Autoclave.empty()) {
        record.Autoclave = run.Autoclave;
      }
    } else {
      entry.Profile = LinearProfileText(std::get<ACalc::TModel>(choice.Profile), settings.Symbol);
      entry.Efficiency = outcome.Result.Efficiency;
      entry.TimeOver100 = outcome.Result.TimeOver100;
      entry.MaxTemp = outcome.Result.MaxTemp;
      const auto heat = outcome.Heat.Points();
      const auto cool = outcome.Cool.Points();
      entry.Heat.assign(heat.begin(), heat.end());
      entry.Cool.assign(cool.begin(), cool.end());
    }
    record.Jars.push_back(std::move(entry));
  }
  const TLoadSolution load = SolveLoad(temp, jars, TSolveGoal::FValue, target, settings);
  record.LoadMinute = load.Minute;
  record.Deciding = load.Deciding;
  for (std::size_t i = 0; i < load.Jars.size(); ++i) {
    record.Jars[i].SolveMinute = load.Jars[i].Minute;
  }
  return record;
}

std::size_t WeakestJar(const TRecord& record) {
  std::size_t weakest = 0;
  for (std::size_t i = 1; i < record.Jars.size(); ++i) {
    if (record.Jars[i].F.Total < record.Jars[weakest].F.Total) weakest = i;
  }
  return weakest;
}

bool TargetReached(const TRecord& record) {
  for (const TRecordJar& jar : record.Jars) {
    if (!(jar.F.Total >= record.Target)) return false;
  }
  return !record.Jars.empty();
}

std::string RecordJson(const TRecord& record) {
  json jars = json::array();
  for (const TRecordJar& jar : record.Jars) {
    jars.push_back({{"name", jar.Name},
                    {"source", jar.Source},
                    {"profile", jar.Profile},
                    {"f", jar.F.Total},
                    {"f_heating", jar.F.Heating},
                    {"f_cooling", jar.F.Cooling},
                    {"efficiency", jar.Efficiency ? json(*jar.Efficiency) : json(nullptr)},
                    {"over100", jar.TimeOver100},
                    {"peak", jar.MaxTemp},
                    {"solve_minute", jar.SolveMinute ? json(*jar.SolveMinute) : json(nullptr)},
                    {"heat", CurveJson(jar.Heat)},
                    {"cool", CurveJson(jar.Cool)}});
  }
  const json object = {
      {"version", record.Version},
      {"created", record.Created},
      {"temp", record.Temp},
      {"time", record.Time},
      {"target", record.Target},
      {"tref", record.Lethality.Tref},
      {"z", record.Lethality.Z},
      {"symbol", record.Symbol},
      {"load_minute", record.LoadMinute ? json(*record.LoadMinute) : json(nullptr)},
      {"deciding", record.Deciding},
      {"jars", std::move(jars)},
      {"autoclave", CurveJson(record.Autoclave)}};
  // Invalid UTF-8 in a name is replaced rather than refused: the record is
  // still made.
  return object.dump(-1, ' ', false, json::error_handler_t::replace);
}

TRecord ParseRecordJson(std::string_view text) {
  if (text.size() > kMaxRecordBytes) Refuse("(whole)", "too large");
  if (NestsTooDeep(text)) Refuse("(whole)", "nested too deeply");
  const json object = json::parse(text.begin(), text.end(), nullptr, false);
  if (object.is_discarded() || !object.is_object()) Refuse("(whole)", "not a JSON object");
  TRecord record;
  record.Version = Text(object, "version", "");
  record.Created = Text(object, "created", "");
  record.Temp = Whole(object, "temp", "");
  record.Time = Whole(object, "time", "");
  record.Target = Real(object, "target", "");
  record.Lethality.Tref = Real(object, "tref", "");
  record.Lethality.Z = Real(object, "z", "");
  record.Symbol = Text(object, "symbol", "");
  if (record.Symbol.empty() || record.Symbol.size() > 4) Refuse("symbol", "not a decimal symbol");
  record.LoadMinute = OptionalWhole(object, "load_minute", "");
  const std::int32_t deciding = Whole(object, "deciding", "");
  const json& jars = Member(object, "jars", "");
  if (!jars.is_array() || jars.empty()) Refuse("jars", "not a list of jars");
  if (jars.size() > kMaxRecordJars) Refuse("jars", "too many jars");
  if (deciding < 0 || static_cast<std::size_t>(deciding) >= jars.size()) {
    Refuse("deciding", "no such jar");
  }
  record.Deciding = static_cast<std::size_t>(deciding);
  for (std::size_t i = 0; i < jars.size(); ++i) {
    const json& jar = jars[i];
    const std::string where = "jars[" + std::to_string(i) + "].";
    if (!jar.is_object()) Refuse(where, "not an object");
    TRecordJar entry;
    entry.Name = Text(jar, "name", where);
    entry.Source = Text(jar, "source", where);
    entry.Profile = Text(jar, "profile", where);
    entry.F.Total = Real(jar, "f", where);
    entry.F.Heating = Real(jar, "f_heating", where);
    entry.F.Cooling = Real(jar, "f_cooling", where);
    entry.Efficiency = OptionalReal(jar, "efficiency", where);
    entry.TimeOver100 = Real(jar, "over100", where);
    entry.MaxTemp = Real(jar, "peak", where);
    entry.SolveMinute = OptionalWhole(jar, "solve_minute", where);
    entry.Heat = Curve(jar, "heat", where);
    entry.Cool = Curve(jar, "cool", where);
    record.Jars.push_back(std::move(entry));
  }
  record.Autoclave = Curve(object, "autoclave", "");
  return record;
}

std::string LinearProfileText(const ACalc::TModel& model, std::string_view symbol) {
  return "до 100 °C за " + std::to_string(model.Time100) + " мин; нагрев " +
         jarheat::text::FormatShortest(model.HeatSpeed, symbol) + " °C/мин; охлаждение " +
         jarheat::text::FormatShortest(model.CoolSpeed, symbol) + " °C/мин";
}

std::string ConductionProfileText(const ACalc::TConductionProfile& jar, std::string_view symbol) {
  const auto real = [symbol](double value) { return jarheat::text::FormatShortest(value, symbol); };
  return "теплопроводность: радиус " + real(jar.Body.Radius) + " мм; высота " +
         real(jar.Body.Height) + " мм; " + real(jar.Body.Diffusivity) + " мм²/с; автоклав с " +
         real(jar.Program.StartTemp) + " °C за " + real(jar.Program.ComeUp) + " мин, остывает " +
         real(jar.Program.CoolSpeed) + " °C/мин до " + real(jar.Program.CoolingMedium) + " °C";
}

}  // namespace jarheat::cli
