/*
 * Turns one jar, temperature and time into figures, texts and a JSON object, and checks the option
 * texts and file names a run is given. Calculate splits on the kind of jar: a conduction profile
 * goes through ProgramSeries and RunProgram, a linear one through CalcOf and the simulation, and
 * both pass their F-value through Finite before texts are made. AppendOutcomeJson splits again on
 * whether the outcome holds a conduction run, so Calculate must have filled the outcome first,
 * with the settings the TRunJson was built from. Input that cannot be used is raised as
 * TInputError.
 */
#include "cli/Calculation.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <string_view>

#include "cli/JsonWriter.h"
#include "platform/files/Files.h"
#include "platform/text/MessageText.h"
#include "platform/text/NumberText.h"
#include "platform/text/StrToInt.h"
#include "platform/text/Utf8.h"

namespace jarheat::cli {

using jarheat::text::FormatInt;

// Returns the index of the point just stored, counted from zero. The array holds eight, and the
// test comes before the write, so a ninth point throws and leaves the stored ones as they were.
int TSmallCurve::AddXY(double x, double y, std::string_view /*label*/, ACalc::TColor /*color*/) {
  // The calculation appends at most five points to its two curves.
  if (Count_ == Points_.size()) {
    throw std::logic_error("a curve of the calculation has more points than expected");
  }
  Points_[Count_] = {x, y};
  return static_cast<int>(Count_++);
}

namespace {

// For linear jars: std::get throws when the profile holds a conduction jar, so both callers test
// Conduction() and return before they get here. An index past the list throws from at().
ACalc::TCalc CalcOf(const TInputs& inputs, const TRunSettings& settings) {
  return ACalc::CalcFor(std::get<ACalc::TModel>(settings.Jars.at(inputs.Jar).Profile), inputs.Temp,
                        inputs.Time);
}

}  // namespace

// A reference temperature and z whose lethal rate overflows a double give an
// infinite F-value, which no figure can show; it is refused, as a log with
// the same options is.
const ACalc::TFValue& Finite(const ACalc::TFValue& f) {
  // isfinite is false for NaN as well as for the infinities, and each part is tested because each
  // is written to the JSON on its own.
  if (!std::isfinite(f.Total) || !std::isfinite(f.Heating) || !std::isfinite(f.Cooling)) {
    throw TInputError("the F-value is beyond the range of numbers: check --tref and --z");
  }
  // Hands back the argument itself, so the caller has to copy it within the same expression when
  // it passed a temporary; all the uses here do.
  return f;
}

// Nothing of the requested temperature or time enters the series, so one series can serve
// RunProgram for many minutes of the same jar. The 120 and 60 merely complete a program to look
// at.
ACalc::TCentreSeries ProgramSeries(const ACalc::TConductionProfile& jar) {
  // Whether the program steps depends only on its come-up.
  return ACalc::SeriesFor(jar.Body, ACalc::AutoclaveProgram(jar.Program, 120, 60),
                          jar.Program.StartTemp);
}

// The series must come from the same jar. Temperature and time go in twice, once to shape the
// program and once to the run over it, and the two pairs have to agree.
ACalc::TConductionRun RunProgram(const ACalc::TConductionProfile& jar,
                                 const ACalc::TCentreSeries& series, std::int32_t temp,
                                 std::int32_t time, const ACalc::TLethality& lethality) {
  const ACalc::THistory program = ACalc::AutoclaveProgram(jar.Program, temp, time);
  return ACalc::RunConduction(series, program, jar.Program.StartTemp, temp, time, lethality);
}

ACalc::TResultTexts ConductionTexts(const ACalc::TConductionRun& run, std::string_view symbol) {
  using jarheat::text::FormatFixed;
  // Filled by position, so the order has to stay efficiency, minutes over 100, peak, minutes near
  // holding. With the symbol "," a peak of 118.5 at minute 92 reads "118,5 °C на 92 мин.".
  return ACalc::TResultTexts{
      "не определена для банки с теплопроводностью (оценка по F)",
      FormatFixed(run.TimeOver100, 1, symbol) + " мин.",
      FormatFixed(run.MaxTemp, 1, symbol) + " °C на " + FormatFixed(run.MaxTempMinute, 0, symbol) +
          " мин.",
      FormatFixed(run.NearHolding, 1, symbol) + " мин.",
  };
}

// The caller may pass the same outcome for jar after jar, so each branch also wipes what the other
// one leaves behind. After an exception the outcome can be half filled and is not fit to print.
void Calculate(const TInputs& inputs, const TRunSettings& settings, bool traced,
               TOutcome& outcome) {
  outcome.Inputs = inputs;
  if (const ACalc::TConductionProfile* jar = settings.Jars.at(inputs.Jar).Conduction()) {
    // A fresh result drops the figures and the trace log of a linear jar calculated before into
    // the same outcome.
    outcome.Result = ACalc::TCalcResult{};
    outcome.Heat.Clear();
    outcome.Cool.Clear();
    outcome.Conduction =
        RunProgram(*jar, ProgramSeries(*jar), inputs.Temp, inputs.Time, settings.Lethality);
    outcome.F = Finite(outcome.Conduction->F);
    outcome.Texts = ConductionTexts(*outcome.Conduction, settings.Symbol);
    // Merely a reset: the JSON writes null for this jar's band, and the text output leaves its
    // line uncoloured.
    outcome.Band = ACalc::TBand::Green;
    return;
  }
  // Printing and JSON choose their layout by whether this holds a value, so a run left from an
  // earlier jar would be shown in place of this one.
  outcome.Conduction.reset();
  const ACalc::TCalc calc = CalcOf(inputs, settings);
  if (traced) {
    ACalc::Simulate(calc, outcome.Result, outcome.Heat, outcome.Cool, settings.Symbol);
  } else {
    ACalc::SimulateUntraced(calc, outcome.Result, outcome.Heat, outcome.Cool);
  }
  // Works from the calculation's inputs rather than from the curves, so tracing does not change
  // which F-value is asked for.
  outcome.F = Finite(ACalc::ModelFValue(calc, settings.Lethality));
  outcome.Texts = ACalc::ResultTexts(outcome.Result, settings.Symbol);
  outcome.Band = ACalc::EfficiencyBand(outcome.Result.Efficiency);
}

TFigures CalculateFigures(const TInputs& inputs, const TRunSettings& settings) {
  if (const ACalc::TConductionProfile* jar = settings.Jars.at(inputs.Jar).Conduction()) {
    const ACalc::TConductionRun run =
        RunProgram(*jar, ProgramSeries(*jar), inputs.Temp, inputs.Time, settings.Lethality);
    // Ordered comparisons with NaN are false, so a conduction jar can be judged by its F-value but
    // not by this efficiency.
    return {std::numeric_limits<double>::quiet_NaN(), Finite(run.F)};
  }
  const ACalc::TCalc calc = CalcOf(inputs, settings);
  ACalc::TCalcResult result;
  TSmallCurve heat;
  TSmallCurve cool;
  // The simulation wants curves to write to; these two live on the stack and are dropped on
  // return.
  ACalc::SimulateUntraced(calc, result, heat, cool);
  return {result.Efficiency, Finite(ACalc::ModelFValue(calc, settings.Lethality))};
}

namespace {

// Literal pieces of JSON copied at a pointer with their length known at
// compile time.
template <std::size_t N>
char* Put(char* at, const char (&text)[N]) {
  // N counts the literal's closing NUL, which must not reach the JSON: "[" has N = 2 and copies
  // one byte. There is no bounds check, so the caller must have made the room.
  std::memcpy(at, text, N - 1);
  return at + N - 1;
}

char* Put(char* at, std::string_view text) {
  std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

}  // namespace

TRunJson::TRunJson(const TRunSettings& settings) : Lethality(settings.Lethality) {
  AppendJsonReal(Tref, settings.Lethality.Tref);
  AppendJsonReal(Z, settings.Lethality.Z);
}

namespace {

void AppendPoints(TJsonWriter& json, std::string_view key, const ACalc::THistory& points) {
  json.Key(key).BeginArray();
  for (const auto& [minute, temp] : points) {
    json.BeginArray().Real(minute).Real(temp).EndArray();
  }
  json.EndArray();
}

// A conduction jar's object: the keys of a linear jar's, with the
// efficiency and its band null, the figures as reals, the centre's curve
// in "heat" and "cool", the peak's minute and the autoclave's program.
void AppendConductionJson(std::string& out, const TOutcome& outcome, bool withTrace,
                          std::optional<std::int64_t> line, const TRunJson& shared) {
  // Dereferenced untested: AppendOutcomeJson comes here only when the run is present.
  const ACalc::TConductionRun& run = *outcome.Conduction;
  TJsonWriter json(out);
  json.BeginObject();
  if (line) {
    json.Key("line").Int(*line);
  }
  json.Key("temp").Int(outcome.Inputs.Temp);
  json.Key("time").Int(outcome.Inputs.Time);
  json.Key("jar").Int(static_cast<std::int64_t>(outcome.Inputs.Jar));
  json.Key("model").String("conduction");
  json.Key("efficiency").Null();
  json.Key("time_over_100").Real(run.TimeOver100);
  json.Key("max_temp").Real(run.MaxTemp);
  json.Key("max_temp_minute").Real(run.MaxTempMinute);
  json.Key("keep_spent").Real(run.NearHolding);
  json.Key("f_value").Real(run.F.Total);
  json.Key("f_heating").Real(run.F.Heating);
  json.Key("f_cooling").Real(run.F.Cooling);
  json.Key("tref").Real(shared.Lethality.Tref);
  json.Key("z").Real(shared.Lethality.Z);
  json.Key("band").Null();
  json.Key("texts").BeginArray();
  for (const std::string* text : {&outcome.Texts.Efficiency, &outcome.Texts.TimeOver100,
                                  &outcome.Texts.MaxTemp, &outcome.Texts.KeepSpent}) {
    json.String(*text);
  }
  json.EndArray();
  AppendPoints(json, "heat", run.Heat);
  AppendPoints(json, "cool", run.Cool);
  AppendPoints(json, "autoclave", run.Autoclave);
  if (withTrace) {
    // A conduction run records no trace, but a reader who asked for one still finds the key, with
    // an empty array.
    json.Key("trace").BeginArray().EndArray();
  }
  // The closing brace has to be the last byte, because RunAutoclaveLog removes it to add keys of
  // its own.
  json.EndObject();
}

}  // namespace

void AppendOutcomeJson(std::string& out, const TOutcome& outcome, const TRunJson& shared,
                       bool withTrace, std::optional<std::int64_t> line) {
  if (outcome.Conduction) {
    AppendConductionJson(out, outcome, withTrace, line, shared);
    return;
  }
  // Written straight into the buffer rather than through TJsonWriter: a
  // batch spends much of its time here. The layout is the writer's. Room
  // for the longest text of every piece is made first.
  const ACalc::TCurvePoints heat = outcome.Heat.Points();
  const ACalc::TCurvePoints cool = outcome.Cool.Points();
  const std::string_view tref = shared.Tref;
  const std::string_view z = shared.Z;
  const std::array<const std::string*, 4> texts = {
      &outcome.Texts.Efficiency, &outcome.Texts.TimeOver100, &outcome.Texts.MaxTemp,
      &outcome.Texts.KeepSpent};
  // The six integers are line, temp, time, jar, time_over_100 and keep_spent. A point takes two
  // reals and four marks: a comma before it, its brackets and its inner comma. The 512 covers key
  // names, punctuation and the band, so a new key or figure may need this sum raised: the writes
  // below check nothing.
  std::size_t room = 512 + 6 * kMaxJsonIntChars + 6 * kMaxJsonRealChars + tref.size() + z.size() +
                     (heat.size() + cool.size()) * (2 * kMaxJsonRealChars + 4);
  for (const std::string* text : texts) {
    room += JsonStringBound(*text);
  }
  // Kept as an offset, since the resize may move the buffer. What the caller already had in it
  // stays in front.
  const std::size_t old = out.size();
  out.resize(old + room);
  char* at = out.data() + old;

  // The highest temperature is also a point of both curves: its text is
  // made once.
  const double maxTemp = outcome.Result.MaxTemp;
  char maxTempText[kMaxJsonRealChars];
  const std::string_view maxTempView(
      maxTempText, static_cast<std::size_t>(WriteJsonReal(maxTempText, maxTemp) - maxTempText));
  // The cursor is captured by reference, so each call moves the same position on; the peak and its
  // text are copied in.
  const auto points = [&at, maxTemp, maxTempView](ACalc::TCurvePoints list) {
    *at++ = '[';
    for (std::size_t i = 0; i < list.size(); ++i) {
      at = i == 0 ? Put(at, "[") : Put(at, ",[");
      at = WriteJsonReal(at, list[i].first);
      *at++ = ',';
      const double y = list[i].second;
      // Compares the bytes, not the values: 0.0 and -0.0 are equal under == yet could need
      // different texts.
      at = std::memcmp(&y, &maxTemp, sizeof y) == 0 ? Put(at, maxTempView) : WriteJsonReal(at, y);
      *at++ = ']';
    }
    *at++ = ']';
  };
  *at++ = '{';
  if (line) {
    at = Put(at, "\"line\":");
    at = WriteJsonInt(at, *line);
    *at++ = ',';
  }
  at = Put(at, "\"temp\":");
  at = WriteJsonInt(at, outcome.Inputs.Temp);
  at = Put(at, ",\"time\":");
  at = WriteJsonInt(at, outcome.Inputs.Time);
  at = Put(at, ",\"jar\":");
  at = WriteJsonInt(at, static_cast<std::int64_t>(outcome.Inputs.Jar));
  at = Put(at, ",\"efficiency\":");
  at = WriteJsonReal(at, outcome.Result.Efficiency);
  at = Put(at, ",\"time_over_100\":");
  at = WriteJsonInt(at, outcome.Result.TimeOver100);
  at = Put(at, ",\"max_temp\":");
  at = Put(at, maxTempView);
  at = Put(at, ",\"keep_spent\":");
  at = WriteJsonInt(at, outcome.Result.KeepSpent);
  at = Put(at, ",\"f_value\":");
  at = WriteJsonReal(at, outcome.F.Total);
  at = Put(at, ",\"f_heating\":");
  at = WriteJsonReal(at, outcome.F.Heating);
  at = Put(at, ",\"f_cooling\":");
  at = WriteJsonReal(at, outcome.F.Cooling);
  at = Put(at, ",\"tref\":");
  at = Put(at, tref);
  at = Put(at, ",\"z\":");
  at = Put(at, z);
  at = Put(at, ",\"band\":\"");
  at = Put(at, ACalc::BandName(outcome.Band));  // a plain word
  at = Put(at, "\",\"texts\":[");
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) {
      *at++ = ',';
    }
    at = WriteJsonString(at, *texts[i]);
  }
  at = Put(at, "],\"heat\":");
  points(heat);
  at = Put(at, ",\"cool\":");
  points(cool);
  // Cuts the unused room off. From here on the cursor must not be used, because the appends below
  // may move the buffer.
  out.resize(static_cast<std::size_t>(at - out.data()));
  if (withTrace) {
    // The log's length is not part of the room reckoned above, so the trace is appended with the
    // string growing as needed.
    out += ",\"trace\":[";
    for (std::size_t i = 0; i < outcome.Result.Log.size(); ++i) {
      if (i > 0) {
        out += ',';
      }
      AppendJsonString(out, outcome.Result.Log[i]);
    }
    out += ']';
  }
  out += '}';
}

void AppendErrorJson(std::string& out, std::int64_t line, std::string_view message) {
  TJsonWriter json(out);
  json.BeginObject().Key("line").Int(line).Key("error").String(message).EndObject();
}

std::string QuoteRaw(std::string_view text) {
  std::string quoted = "\"";
  // The length is in bytes but falls on a code point boundary, so the cut does not split a
  // character.
  const std::size_t kept = jarheat::text::Utf8PrefixLength(text, jarheat::text::kQuotedInputLimit);
  quoted.append(text.substr(0, kept));
  if (kept < text.size()) {
    quoted += "…";
  }
  quoted += '"';
  return quoted;
}

// Checks the form alone. A temperature outside the tables passes here and is left for the
// calculation to refuse.
std::int32_t ParseTemp(std::string_view text, std::string_view field) {
  const std::optional<std::int32_t> value = jarheat::text::TryStrToInt(text);
  if (!value) {
    throw TInputError(std::string(field) + ": " + QuoteRaw(text) + " is an invalid integer");
  }
  return *value;
}

void CheckCsvFileName(std::string_view path) {
  if (path.empty()) {
    throw TInputError("--csv: the file name is empty");
  }
}

void CheckOutputOption(std::string_view option, std::string_view path,
                       std::initializer_list<TInputFile> inputs) {
  if (path == "-") {
    return;
  }
  const std::filesystem::path file = jarheat::files::PathFromUtf8(path);
  // An output that does not exist yet has no identity and cannot be one of the inputs, so the
  // comparison is skipped.
  if (const std::optional<jarheat::files::TFileIdentity> output =
          jarheat::files::IdentityOf(file)) {
    for (const TInputFile& input : inputs) {
      // An empty path stands for an input this run does not have, and "-" for standard input;
      // neither names a file to protect.
      if (input.Path.empty() || input.Path == "-") {
        continue;
      }
      // Identities are compared, not spellings, so another path to the same file is caught. An
      // input without an identity gives an empty optional, which does not equal the output's.
      if (jarheat::files::IdentityOf(jarheat::files::PathFromUtf8(input.Path)) == output) {
        throw TInputError(std::string(option) + ": " + std::string(path) + " is the same file as " +
                          std::string(input.What) + " " + std::string(input.Path) +
                          ", which writing it would destroy");
      }
    }
  }
  try {
    jarheat::files::CheckOutputFile(file);
  } catch (const jarheat::files::EFileError& error) {
    throw TInputError(std::string(option) + ": " + error.what());
  }
}

std::int32_t ParseWhole(std::string_view text, std::int32_t min, std::int32_t max,
                        std::string_view field) {
  // Wider than the result, so that "5000000000" is still read as a number and reported as outside
  // the range. from_chars takes "-" but neither "+" nor leading spaces.
  std::int64_t value = 0;
  const char* const end = text.data() + text.size();
  const auto [stop, status] = std::from_chars(text.data(), end, value);
  // The end test refuses "60x", where the digits alone would have been read as 60.
  if (text.empty() || status == std::errc::invalid_argument || stop != end) {
    throw TInputError(std::string(field) + ": " + QuoteRaw(text) + " is not a whole number");
  }
  // The status is tested first because from_chars leaves value at 0 on overflow, and 0 may lie
  // within the range.
  if (status == std::errc::result_out_of_range || value < min || value > max) {
    // Only digits and a sign get here; a very long number is still cut.
    const std::string shown =
        text.size() <= jarheat::text::kQuotedInputLimit ? std::string(text) : QuoteRaw(text);
    throw TInputError(std::string(field) + ": " + shown + " is outside " + FormatInt(min) + " to " +
                      FormatInt(max));
  }
  return static_cast<std::int32_t>(value);
}

}  // namespace jarheat::cli
