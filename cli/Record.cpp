/*
 * Turns a calculation or a measured log into one TRecord, converts that record to and from JSON,
 * and passes the JSON to jarheat-record to be laid out as a report. MakeRecord fills the jars from
 * Calculate and SolveLoad, while MakeLogRecord fills the log part from one AnalyseLog run per
 * probe. RecordJson and ParseRecordJson share the key names: the writer puts in each key, with
 * null for an absent value, and the reader demands each one, so a field has to be added to both.
 * Everything the reader turns down goes through Refuse, which throws a TInputError naming the
 * field. WeakestJar, TargetReached and LowestFValue answer from a finished record without
 * calculating again.
 */
#include "cli/Record.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <stdexcept>

#include "cli/Solve.h"
#include "cli/System.h"
#include "logs/LogAnalysis.h"
#include "logs/LogReader.h"
#include "platform/files/Files.h"
#include "platform/text/NumberText.h"

namespace jarheat::cli {
namespace {

using nlohmann::json;

// Gives a list of [minute, temperature] pairs, the shape Curve reads back: the points (0, 20) and
// (1, 24.5) become [[0,20],[1,24.5]]. An empty curve is an empty list, not null.
json CurveJson(const TRecordCurve& curve) {
  json points = json::array();
  for (const auto& [minute, temp] : curve) points.push_back(json::array({minute, temp}));
  return points;
}

// Never returns, so the callers use the value they have just checked without an else branch. The
// message carries the full place of the field, as in "record: jars[2].peak: missing".
[[noreturn]] void Refuse(std::string_view field, std::string_view what) {
  throw TInputError("record: " + std::string(field) + ": " + std::string(what));
}

// The reference points into `object` and is good only as long as that lives. `where` is the path
// up to the key with its closing dot, "jars[2]." for instance, or empty at the top level; it
// serves the message alone.
const json& Member(const json& object, const char* key, std::string_view where) {
  const auto found = object.find(key);
  if (found == object.end()) Refuse(std::string(where) + key, "missing");
  return *found;
}

// A whole number in the JSON is taken too, so 121 reads as 121.0. Null is not a number here and is
// refused; OptionalReal is the one that lets it through.
double Real(const json& object, const char* key, std::string_view where) {
  const json& value = Member(object, key, where);
  if (!value.is_number()) Refuse(std::string(where) + key, "not a number");
  const double real = value.get<double>();
  if (!std::isfinite(real)) Refuse(std::string(where) + key, "not a finite number");
  return real;
}

// Reads by way of 64 bits so that the range can be checked before narrowing: 3000000000 is refused
// instead of wrapping to a negative number. A number written with a fraction, even 5.0, is held as
// floating point by the JSON library and is not accepted as whole.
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

// Null means that there is no value, but the key itself must be present: Member refuses a missing
// one before the null test.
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

// The limit counts bytes of UTF-8, not letters, so a Cyrillic text reaches it with about half as
// many characters as a Latin one.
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
  // The count is checked before the reserve below, so the memory set aside is bounded by
  // kMaxRecordPoints and not by the input.
  if (value.size() > kMaxRecordPoints) Refuse(field, "too many points");
  TRecordCurve curve;
  curve.reserve(value.size());
  for (const json& point : value) {
    // The order of the tests matters: the point must be known to be an array of two before its
    // elements are indexed.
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

// Reads the "log" object that RecordJson writes. Unlike the jars, the probes may not be empty,
// because Deciding has to name one of them and LowestFValue looks it up.
TRecordLog ParseLog(const json& log) {
  const std::string where = "log.";
  if (!log.is_object()) Refuse("log", "not an object");
  TRecordLog run;
  run.Path = Text(log, "path", where);
  const json& size = Member(log, "size", where);
  // The parser stores a whole number without a minus sign as unsigned, so this one test turns away
  // -1, 1.5 and a text alike.
  if (!size.is_number_unsigned()) Refuse("log.size", "not a size");
  run.Size = size.get<std::uint64_t>();
  run.Sha256 = Text(log, "sha256", where);
  // An empty hash is accepted, as MakeLogRecord does not set one. Otherwise it must be 64
  // lower-case hex digits, which is 32 bytes at two digits each; upper-case digits are refused.
  if (!run.Sha256.empty() &&
      (run.Sha256.size() != 64 ||
       run.Sha256.find_first_not_of("0123456789abcdef") != std::string::npos)) {
    Refuse("log.sha256", "not a SHA-256 in hex");
  }
  const json& fahrenheit = Member(log, "fahrenheit", where);
  if (!fahrenheit.is_boolean()) Refuse("log.fahrenheit", "not true or false");
  run.Fahrenheit = fahrenheit.get<bool>();
  const json& probes = Member(log, "probes", where);
  if (!probes.is_array() || probes.empty()) Refuse("log.probes", "not a list of probes");
  if (probes.size() > kMaxRecordJars) Refuse("log.probes", "too many probes");
  for (std::size_t i = 0; i < probes.size(); ++i) {
    const std::string at = "log.probes[" + std::to_string(i) + "].";
    if (!probes[i].is_object()) Refuse(at, "not an object");
    TRecordProbe probe;
    probe.Name = Text(probes[i], "name", at);
    probe.F = {Real(probes[i], "f", at), Real(probes[i], "f_heating", at),
               Real(probes[i], "f_cooling", at)};
    probe.TimeOver100 = Real(probes[i], "over100", at);
    probe.MaxTemp = Real(probes[i], "peak", at);
    probe.MaxTempMinute = Real(probes[i], "peak_minute", at);
    probe.Curve = Curve(probes[i], "curve", at);
    run.Probes.push_back(std::move(probe));
  }
  // Read after the probes because its range depends on their number: with three probes 0 to 2 are
  // accepted. The sign is tested before the cast, which would turn -1 into a huge index.
  const std::int32_t deciding = Whole(log, "deciding", where);
  if (deciding < 0 || static_cast<std::size_t>(deciding) >= run.Probes.size()) {
    Refuse("log.deciding", "no such probe");
  }
  run.Deciding = static_cast<std::size_t>(deciding);
  // These five are null for a log without a holding temperature. Come-up can also be null on its
  // own, when the autoclave never got into the band.
  run.ComeUp = OptionalReal(log, "come_up", where);
  run.HoldingTemp = OptionalReal(log, "holding_temp", where);
  run.HoldingBand = OptionalReal(log, "holding_band", where);
  run.HoldingMinutes = OptionalReal(log, "holding_minutes", where);
  run.HeatingOff = OptionalReal(log, "heating_off", where);
  const json& deviations = Member(log, "deviations", where);
  if (!deviations.is_array() || deviations.size() > kMaxRecordPoints) {
    Refuse("log.deviations", "not a list of deviations");
  }
  for (const json& deviation : deviations) {
    if (!deviation.is_array() || deviation.size() != 3 || !deviation[0].is_number() ||
        !deviation[1].is_number() || !deviation[2].is_number()) {
      Refuse("log.deviations", "a deviation is not three numbers");
    }
    // The order is first minute, last minute, lowest temperature, as RecordJson writes it.
    const TRecordDeviation d{deviation[0].get<double>(), deviation[1].get<double>(),
                             deviation[2].get<double>()};
    if (!std::isfinite(d.From) || !std::isfinite(d.To) || !std::isfinite(d.Lowest)) {
      Refuse("log.deviations", "a deviation is not finite");
    }
    run.Deviations.push_back(d);
  }
  return run;
}

// Nesting deeper than a record has is refused before the parser builds it.
bool NestsTooDeep(std::string_view text) {
  // Counts open brackets in one pass without building anything. The deepest path of a record is
  // six: the record, the log, its probes, one probe, its curve and a point, so the limit of 8
  // leaves two to spare. Brackets inside strings do not count, or a jar named "[[[[[[[[[" would be
  // refused.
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

// Calculates each jar of the load at the same temperature and time, then solves the load once for
// the target. The entries keep the order of `jars`, and an index that the settings do not have
// makes at() throw. Created and Notes are not set here.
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
    // One outcome is reused for all the jars, so whatever the entry needs must be copied out of it
    // before the next turn of the loop.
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
      const ACalc::TModel& model = std::get<ACalc::TModel>(choice.Profile);
      entry.Profile = LinearProfileText(model, settings.Symbol);
      entry.Efficiency = outcome.Result.Efficiency;
      entry.TimeOver100 = outcome.Result.TimeOver100;
      entry.MaxTemp = outcome.Result.MaxTemp;
      // The temperatures the F-value is summed over, so that the F-value
      // gathered along the curve ends at the jar's.
      const ACalc::TModelCurve curve = ACalc::ModelCurve(ACalc::CalcFor(model, temp, time));
      const auto heat = curve.Heat();
      const auto cool = curve.Cool();
      entry.Heat.assign(heat.begin(), heat.end());
      entry.Cool.assign(cool.begin(), cool.end());
    }
    record.Jars.push_back(std::move(entry));
  }
  // Answers another question than the loop above: the time at which the target is reached at this
  // temperature, not the F-value at the given time. Hence a jar can carry both its F-value and a
  // SolveMinute.
  const TLoadSolution load = SolveLoad(temp, jars, TSolveGoal::FValue, target, settings);
  record.LoadMinute = load.Minute;
  record.Deciding = load.Deciding;
  for (std::size_t i = 0; i < load.Jars.size(); ++i) {
    // Jars are matched by position, which holds because both lists were made from `jars` in the
    // same order.
    record.Jars[i].SolveMinute = load.Jars[i].Minute;
  }
  return record;
}

// The comparison is strict, so the first of equal jars wins: totals of 6.2, 4.8 and 4.8 give 1. An
// empty list gives 0, which is no valid index; LowestFValue then throws from at().
std::size_t WeakestJar(const TRecord& record) {
  std::size_t weakest = 0;
  for (std::size_t i = 1; i < record.Jars.size(); ++i) {
    if (record.Jars[i].F.Total < record.Jars[weakest].F.Total) weakest = i;
  }
  return weakest;
}

// When there is a log its probes alone decide, and the jars are not looked at. All of them must
// reach the target, and a total equal to it counts as reached.
bool TargetReached(const TRecord& record) {
  if (record.Log) {
    for (const TRecordProbe& probe : record.Log->Probes) {
      // Written as a negated >= so that a NaN total counts as not reached; with a plain < it would
      // pass.
      if (!(probe.F.Total >= record.Target)) return false;
    }
    return !record.Log->Probes.empty();
  }
  for (const TRecordJar& jar : record.Jars) {
    if (!(jar.F.Total >= record.Target)) return false;
  }
  // Without this a record with no jars would count as having reached its target, since the loop
  // finds nothing against it.
  return !record.Jars.empty();
}

// For a log the deciding probe was already chosen by lowest F-value. For jars the weakest is
// searched for, since record.Deciding comes from SolveLoad and belongs to the solved time, not to
// the F-values listed.
double LowestFValue(const TRecord& record) {
  if (record.Log) return record.Log->Probes.at(record.Log->Deciding).F.Total;
  return record.Jars.at(WeakestJar(record)).F.Total;
}

// Takes the log by value because SelectProbe switches which probe the samples show, and the
// caller's log should stay as it was. Jars, Time, Created, Notes and the hash are not set here.
TRecord MakeLogRecord(logs::TLog log, const logs::TAnalysisOptions& analysis,
                      const std::string& path, std::uint64_t size, double target,
                      std::string_view symbol, std::string_view version) {
  TRecord record;
  record.Version = std::string(version);
  record.Target = target;
  record.Symbol = std::string(symbol);
  TRecordLog run;
  run.Path = path;
  run.Size = size;
  run.Fahrenheit = log.Unit == logs::TTempUnit::Fahrenheit;
  // At least one pass is made even when the log counts no probes, so `first` and run.Probes are
  // filled by the time they are used below.
  const std::size_t probes = std::max<std::size_t>(1, log.ProbeCount());
  std::optional<logs::TLogReport> first;
  for (std::size_t p = 0; p < probes; ++p) {
    // Must come before AnalyseLog and before the samples are copied, as both take the jar
    // temperatures of the selected probe.
    if (log.ProbeCount() > 1) log.SelectProbe(p);
    const logs::TLogReport report = logs::AnalyseLog(log, analysis);
    TRecordProbe probe;
    probe.Name = log.ProbeCount() > 1 ? log.ProbeName(p) : "Банка";
    probe.F = {report.FValue, report.FHeating, report.FCooling};
    probe.TimeOver100 = report.TimeOver100;
    probe.MaxTemp = logs::ToCelsius(report.MaxTemp, report.Unit);
    probe.MaxTempMinute = report.MaxTempMinute;
    probe.Curve.reserve(log.Samples.size());
    for (const logs::TSample& sample : log.Samples)
      probe.Curve.emplace_back(sample.Minute, sample.Jar);
    // The emptiness test comes first because there is nothing to index on the first pass. The
    // index stored is the current size, the place this probe gets from the push_back below; on a
    // tie the earlier probe stays.
    if (run.Probes.empty() || probe.F.Total < run.Probes[run.Deciding].F.Total) {
      run.Deciding = run.Probes.size();
    }
    run.Probes.push_back(std::move(probe));
    if (!first) first = report;
  }
  // Tref is a point on the scale and Z a difference, so they convert differently: 250 °F is about
  // 121.1 °C, while a difference of 18 °F is 10 °C with no 32 taken off.
  record.Lethality = {logs::ToCelsius(first->Tref, first->Unit),
                      logs::DifferenceToCelsius(first->Z, first->Unit)};
  if (log.HasAutoclave()) {
    record.Autoclave.reserve(log.Samples.size());
    for (const logs::TSample& sample : log.Samples) {
      record.Autoclave.emplace_back(sample.Minute, sample.Autoclave);
    }
    // Holding figures come from the first probe's report. Without a holding temperature they stay
    // unset and record.Temp keeps its default, but the autoclave's curve is recorded all the same.
    if (first->RetortTemp) {
      const double holding = logs::ToCelsius(*first->RetortTemp, first->Unit);
      const double band = first->Band ? logs::DifferenceToCelsius(*first->Band, first->Unit) : 0.0;
      run.HoldingTemp = holding;
      run.HoldingBand = band;
      run.HoldingMinutes = first->TimeAtHolding;
      run.HeatingOff = first->HeatingOffMinute;
      // Rounded to the nearest whole degree, as Temp is an integer: 121.1 becomes 121. HoldingTemp
      // keeps the exact value.
      record.Temp = static_cast<std::int32_t>(std::lround(holding));
      // Come-up: the first sample in the band; a deviation: a stretch of
      // the holding (come-up to heating-off) below it.
      std::optional<TRecordDeviation> open;
      for (const logs::TSample& sample : log.Samples) {
        // The band has only a lower edge here, so a sample above the holding temperature counts as
        // in it. With 121 held and a band of 0.5 the edge is 120.5. If that is first reached at
        // minute 12, and the samples at 20, 21 and 22 are 120.1, 119.8 and 121, come-up is 12 and
        // the one deviation is {20, 21, 119.8}.
        const bool inBand = sample.Autoclave >= holding - band;
        if (!run.ComeUp) {
          if (inBand) run.ComeUp = sample.Minute;
          // Samples before come-up are passed over, so the cold start is not taken for a
          // deviation.
          continue;
        }
        // The sample at the heating-off minute itself still belongs to the holding; the cooling
        // after it would otherwise look like one long deviation.
        if (sample.Minute > first->HeatingOffMinute) break;
        if (!inBand) {
          if (!open) open = TRecordDeviation{sample.Minute, sample.Minute, sample.Autoclave};
          open->To = sample.Minute;
          open->Lowest = std::min(open->Lowest, sample.Autoclave);
        } else if (open) {
          run.Deviations.push_back(*open);
          open.reset();
        }
      }
      // A stretch still below the band when the holding or the log ends has had no later sample to
      // close it.
      if (open) run.Deviations.push_back(*open);
    }
  }
  record.Log = std::move(run);
  return record;
}

// The braces make objects because each inner pair begins with a text, which is how the JSON
// library tells an object from a list. It writes a number that is not finite as null, and Real
// then refuses that on reading.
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
  // Stays null for a calculation, which is how ParseRecordJson tells the two kinds of record
  // apart.
  json log = nullptr;
  if (record.Log) {
    const TRecordLog& run = *record.Log;
    json probes = json::array();
    for (const TRecordProbe& probe : run.Probes) {
      probes.push_back({{"name", probe.Name},
                        {"f", probe.F.Total},
                        {"f_heating", probe.F.Heating},
                        {"f_cooling", probe.F.Cooling},
                        {"over100", probe.TimeOver100},
                        {"peak", probe.MaxTemp},
                        {"peak_minute", probe.MaxTempMinute},
                        {"curve", CurveJson(probe.Curve)}});
    }
    json deviations = json::array();
    for (const TRecordDeviation& deviation : run.Deviations) {
      deviations.push_back(json::array({deviation.From, deviation.To, deviation.Lowest}));
    }
    const auto optional = [](const std::optional<double>& value) {
      return value ? json(*value) : json(nullptr);
    };
    log = {{"path", run.Path},
           {"size", run.Size},
           {"sha256", run.Sha256},
           {"fahrenheit", run.Fahrenheit},
           {"probes", std::move(probes)},
           {"deciding", run.Deciding},
           {"come_up", optional(run.ComeUp)},
           {"holding_temp", optional(run.HoldingTemp)},
           {"holding_band", optional(run.HoldingBand)},
           {"holding_minutes", optional(run.HoldingMinutes)},
           {"heating_off", optional(run.HeatingOff)},
           {"deviations", std::move(deviations)}};
  }
  const json object = {
      {"log", std::move(log)},
      {"notes", record.Notes},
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

// Checks from cheap to dear: size, nesting, then the parse. The last argument of parse turns its
// exceptions off, so broken JSON comes back as a discarded value and leaves through Refuse like
// the other errors.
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
  // The length is in bytes, so one character of any UTF-8 length fits.
  if (record.Symbol.empty() || record.Symbol.size() > 4) Refuse("symbol", "not a decimal symbol");
  record.LoadMinute = OptionalWhole(object, "load_minute", "");
  const std::int32_t deciding = Whole(object, "deciding", "");
  const json& notes = Member(object, "notes", "");
  if (!notes.is_array() || notes.size() > 100) Refuse("notes", "not a list of texts");
  for (const json& note : notes) {
    if (!note.is_string() || note.get_ref<const std::string&>().size() > kMaxRecordText) {
      Refuse("notes", "a note is not a text");
    }
    record.Notes.push_back(note.get<std::string>());
  }
  const json& log = Member(object, "log", "");
  if (!log.is_null()) record.Log = ParseLog(log);
  const json& jars = Member(object, "jars", "");
  // An empty list of jars is allowed only beside a log, so the log has to be read first.
  if (!jars.is_array() || (jars.empty() && !record.Log)) Refuse("jars", "not a list of jars");
  if (jars.size() > kMaxRecordJars) Refuse("jars", "too many jars");
  // With jars the index must lie among them; without any it must be 0, the value a log's record is
  // written with. For three jars 2 passes and 3 does not.
  if (deciding < 0 || (!jars.empty() && static_cast<std::size_t>(deciding) >= jars.size()) ||
      (jars.empty() && deciding != 0)) {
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

// Runs the first helper in the list that exists as a regular file, so the order of `helpers` is
// the order of preference. The output path is its only argument and the record goes in as its
// input.
void WriteReport(const std::string& path, const TRecord& record,
                 const std::vector<std::string>& helpers) {
  if (path.empty()) throw TInputError("--report: the file name is empty");
  const auto helper = std::find_if(helpers.begin(), helpers.end(), [](const std::string& place) {
    std::error_code error;
    // The form with an error code reports a missing or unreadable place as false instead of
    // throwing, so the search moves on to the next one.
    return std::filesystem::is_regular_file(jarheat::files::PathFromUtf8(place), error);
  });
  if (helper == helpers.end()) {
    std::string places;
    for (const std::string& place : helpers) {
      places += (places.empty() ? "" : ", ") + place;
    }
    throw TInputError(
        "--report: jarheat-record, which lays the record out, is not installed (looked for " +
        (places.empty() ? std::string("it beside jarheat-cli") : places) + ")");
  }
  const system::TRunResult run = system::RunWithInput(*helper, {path}, RecordJson(record));
  if (!run.Started) throw TInputError("--report: " + run.Errors);
  if (run.ExitCode != 0) {
    std::string message = run.Errors;
    // Line ends are stripped before the last line is looked for; otherwise the final newline would
    // be found and nothing left of the message. "warning\njarheat-record: disk full\n" ends up as
    // "disk full".
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) {
      message.pop_back();
    }
    // Its own message is its last line; anything before is a library's.
    if (const std::size_t line = message.rfind('\n'); line != std::string::npos) {
      message.erase(0, line + 1);
    }
    const std::string prefix = "jarheat-record: ";
    if (message.starts_with(prefix)) message.erase(0, prefix.size());
    throw TInputError("--report: " + (message.empty() ? "jarheat-record failed" : message));
  }
}

// Tries a point, a comma and then the user's own symbol, so both "7.5" and "7,5" are read whatever
// the settings say. Zero, negative and infinite values are refused, and the negated comparison
// catches NaN as well.
double ParseTarget(const std::string& text, std::string_view symbol) {
  double value = 0.0;
  const bool read = jarheat::text::TryParseReal(text, ".", value) ||
                    jarheat::text::TryParseReal(text, ",", value) ||
                    jarheat::text::TryParseReal(text, symbol, value);
  if (!read || !(value > 0.0) || !std::isfinite(value)) {
    throw TInputError("--target: must be a number of minutes above 0, not " + QuoteRaw(text));
  }
  return value;
}

// Only the two speeds go through the decimal symbol; Time100 is printed as it is. With a comma, a
// Time100 of 12 and a HeatSpeed of 1.5 the text begins "до 100 °C за 12 мин; нагрев 1,5 °C/мин".
std::string LinearProfileText(const ACalc::TModel& model, std::string_view symbol) {
  return "до 100 °C за " + std::to_string(model.Time100) + " мин; нагрев " +
         jarheat::text::FormatShortest(model.HeatSpeed, symbol) + " °C/мин; охлаждение " +
         jarheat::text::FormatShortest(model.CoolSpeed, symbol) + " °C/мин";
}

// Describes the jar's body first and then the autoclave's program, since the centre's curve
// depends on both.
std::string ConductionProfileText(const ACalc::TConductionProfile& jar, std::string_view symbol) {
  const auto real = [symbol](double value) { return jarheat::text::FormatShortest(value, symbol); };
  return "теплопроводность: радиус " + real(jar.Body.Radius) + " мм; высота " +
         real(jar.Body.Height) + " мм; " + real(jar.Body.Diffusivity) + " мм²/с; автоклав с " +
         real(jar.Program.StartTemp) + " °C за " + real(jar.Program.ComeUp) + " мин, остывает " +
         real(jar.Program.CoolSpeed) + " °C/мин до " + real(jar.Program.CoolingMedium) + " °C";
}

}  // namespace jarheat::cli
