#include "cli/Calculation.h"

#include <charconv>

#include "cli/JsonWriter.h"
#include "platform/text/MessageText.h"
#include "platform/text/NumberText.h"
#include "platform/text/StrToInt.h"
#include "platform/text/Utf8.h"

namespace jarheat::cli {

using jarheat::text::FormatInt;

int TSmallCurve::AddXY(double x, double y, std::string_view /*label*/, ACalc::TColor /*color*/) {
  // The calculation appends at most five points to its two curves.
  if (Count_ == Points_.size()) {
    throw std::logic_error("a curve of the calculation has more points than expected");
  }
  Points_[Count_] = {x, y};
  return static_cast<int>(Count_++);
}

namespace {

ACalc::TCalc CalcOf(const TInputs& inputs, const TRunSettings& settings) {
  return ACalc::CalcFor(settings.Jars.at(inputs.Jar).Model, inputs.Temp, inputs.Time);
}

void AppendPoints(TJsonWriter& json, ACalc::TCurvePoints points) {
  json.BeginArray();
  for (const auto& [x, y] : points) {
    json.BeginArray().Real(x).Real(y).EndArray();
  }
  json.EndArray();
}

}  // namespace

void Calculate(const TInputs& inputs, const TRunSettings& settings, bool traced,
               TOutcome& outcome) {
  const ACalc::TCalc calc = CalcOf(inputs, settings);
  outcome.Inputs = inputs;
  if (traced) {
    ACalc::Simulate(calc, outcome.Result, outcome.Heat, outcome.Cool, settings.Symbol);
  } else {
    ACalc::SimulateUntraced(calc, outcome.Result, outcome.Heat, outcome.Cool);
  }
  outcome.F = ACalc::FValue(outcome.Heat.Points(), outcome.Cool.Points(), settings.Lethality);
  outcome.Texts = ACalc::ResultTexts(outcome.Result, settings.Symbol);
  outcome.Band = ACalc::EfficiencyBand(outcome.Result.Efficiency);
}

TFigures CalculateFigures(const TInputs& inputs, const TRunSettings& settings) {
  const ACalc::TCalc calc = CalcOf(inputs, settings);
  ACalc::TCalcResult result;
  TSmallCurve heat;
  TSmallCurve cool;
  ACalc::SimulateUntraced(calc, result, heat, cool);
  return {result.Efficiency, ACalc::FValue(heat.Points(), cool.Points(), settings.Lethality)};
}

void AppendOutcomeJson(std::string& out, const TOutcome& outcome, const TRunSettings& settings,
                       bool withTrace, std::optional<std::int64_t> line) {
  TJsonWriter json(out);
  json.BeginObject();
  if (line) {
    json.Key("line").Int(*line);
  }
  json.Key("temp").Int(outcome.Inputs.Temp);
  json.Key("time").Int(outcome.Inputs.Time);
  json.Key("jar").Int(static_cast<std::int64_t>(outcome.Inputs.Jar));
  json.Key("efficiency").Real(outcome.Result.Efficiency);
  json.Key("time_over_100").Int(outcome.Result.TimeOver100);
  json.Key("max_temp").Real(outcome.Result.MaxTemp);
  json.Key("keep_spent").Int(outcome.Result.KeepSpent);
  json.Key("f_value").Real(outcome.F.Total);
  json.Key("f_heating").Real(outcome.F.Heating);
  json.Key("f_cooling").Real(outcome.F.Cooling);
  json.Key("tref").Real(settings.Lethality.Tref);
  json.Key("z").Real(settings.Lethality.Z);
  json.Key("band").String(ACalc::BandName(outcome.Band));
  json.Key("texts")
      .BeginArray()
      .String(outcome.Texts.Label11)
      .String(outcome.Texts.Label12)
      .String(outcome.Texts.Label13)
      .String(outcome.Texts.Label14)
      .EndArray();
  json.Key("heat");
  AppendPoints(json, outcome.Heat.Points());
  json.Key("cool");
  AppendPoints(json, outcome.Cool.Points());
  if (withTrace) {
    json.Key("trace").BeginArray();
    for (const std::string& entry : outcome.Result.Log) {
      json.String(entry);
    }
    json.EndArray();
  }
  json.EndObject();
}

void AppendErrorJson(std::string& out, std::int64_t line, std::string_view message) {
  TJsonWriter json(out);
  json.BeginObject().Key("line").Int(line).Key("error").String(message).EndObject();
}

std::string QuoteRaw(std::string_view text) {
  std::string quoted = "\"";
  std::size_t at = 0;
  std::size_t count = 0;
  while (at < text.size() && count < jarheat::text::kQuotedInputLimit) {
    const std::size_t length = jarheat::text::Utf8SequenceLength(text.substr(at));
    at += length == 0 ? 1 : length;
    ++count;
  }
  quoted.append(text.substr(0, at));
  if (at < text.size()) {
    quoted += "…";
  }
  quoted += '"';
  return quoted;
}

std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t at = 0;
  while (true) {
    const std::size_t start = line.find_first_not_of(" \t", at);
    if (start == std::string_view::npos) {
      break;
    }
    const std::size_t stop = line.find_first_of(" \t", start);
    fields.push_back(line.substr(start, stop == std::string_view::npos ? stop : stop - start));
    if (stop == std::string_view::npos) {
      break;
    }
    at = stop;
  }
  return fields;
}

std::int32_t ParseTemp(std::string_view text, std::string_view field) {
  const std::optional<std::int32_t> value = jarheat::text::TryStrToInt(text);
  if (!value) {
    throw TInputError(std::string(field) + ": " + QuoteRaw(text) + " is an invalid integer");
  }
  return *value;
}

std::int32_t ParseWhole(std::string_view text, std::int32_t min, std::int32_t max,
                        std::string_view field) {
  std::int64_t value = 0;
  const char* const end = text.data() + text.size();
  const auto [stop, status] = std::from_chars(text.data(), end, value);
  if (text.empty() || status == std::errc::invalid_argument || stop != end) {
    throw TInputError(std::string(field) + ": " + QuoteRaw(text) + " is not a whole number");
  }
  if (status == std::errc::result_out_of_range || value < min || value > max) {
    // Only digits and a sign get here; a very long number is still cut.
    const std::string shown = text.size() <= jarheat::text::kQuotedInputLimit
                                  ? std::string(text)
                                  : QuoteRaw(text);
    throw TInputError(std::string(field) + ": " + shown + " is outside " +
                      FormatInt(min) + " to " + FormatInt(max));
  }
  return static_cast<std::int32_t>(value);
}

}  // namespace jarheat::cli
