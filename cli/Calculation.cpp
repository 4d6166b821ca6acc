#include "cli/Calculation.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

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

// The JSON text of a real that every line of a run repeats, kept per
// thread in one of two places.
const std::string& RealText(double value, std::size_t place) {
  struct TKept {
    bool Set = false;
    double Value = 0.0;
    std::string Text;
  };
  thread_local std::array<TKept, 2> kept;
  TKept& entry = kept.at(place);
  if (!entry.Set || std::memcmp(&entry.Value, &value, sizeof value) != 0) {
    entry.Set = true;
    entry.Value = value;
    entry.Text.clear();
    AppendJsonReal(entry.Text, value);
  }
  return entry.Text;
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
  // Written piece by piece rather than through TJsonWriter: a batch spends
  // much of its time here. The layout is the writer's.
  // The highest temperature is also a point of both curves: its text is
  // made once.
  const double maxTemp = outcome.Result.MaxTemp;
  char maxTempBuffer[64];
  std::size_t maxTempLength = 0;
  {
    std::string text;
    AppendJsonReal(text, maxTemp);
    maxTempLength = std::min(text.size(), sizeof maxTempBuffer);
    std::memcpy(maxTempBuffer, text.data(), maxTempLength);
  }
  const std::string_view maxTempText(maxTempBuffer, maxTempLength);
  const auto real = [&out, maxTemp, maxTempText](double value) {
    if (std::memcmp(&value, &maxTemp, sizeof value) == 0) {
      out += maxTempText;
    } else {
      AppendJsonReal(out, value);
    }
  };
  const auto points = [&out, &real](ACalc::TCurvePoints list) {
    out += '[';
    for (std::size_t i = 0; i < list.size(); ++i) {
      out += i == 0 ? "[" : ",[";
      AppendJsonReal(out, list[i].first);
      out += ',';
      real(list[i].second);
      out += ']';
    }
    out += ']';
  };
  out += '{';
  if (line) {
    out += "\"line\":";
    AppendJsonInt(out, *line);
    out += ',';
  }
  out += "\"temp\":";
  AppendJsonInt(out, outcome.Inputs.Temp);
  out += ",\"time\":";
  AppendJsonInt(out, outcome.Inputs.Time);
  out += ",\"jar\":";
  AppendJsonInt(out, static_cast<std::int64_t>(outcome.Inputs.Jar));
  out += ",\"efficiency\":";
  AppendJsonReal(out, outcome.Result.Efficiency);
  out += ",\"time_over_100\":";
  AppendJsonInt(out, outcome.Result.TimeOver100);
  out += ",\"max_temp\":";
  out += maxTempText;
  out += ",\"keep_spent\":";
  AppendJsonInt(out, outcome.Result.KeepSpent);
  out += ",\"f_value\":";
  AppendJsonReal(out, outcome.F.Total);
  out += ",\"f_heating\":";
  AppendJsonReal(out, outcome.F.Heating);
  out += ",\"f_cooling\":";
  AppendJsonReal(out, outcome.F.Cooling);
  out += ",\"tref\":";
  out += RealText(settings.Lethality.Tref, 0);
  out += ",\"z\":";
  out += RealText(settings.Lethality.Z, 1);
  out += ",\"band\":\"";
  out += ACalc::BandName(outcome.Band);  // a plain word
  out += "\",\"texts\":[";
  AppendJsonString(out, outcome.Texts.Label11);
  out += ',';
  AppendJsonString(out, outcome.Texts.Label12);
  out += ',';
  AppendJsonString(out, outcome.Texts.Label13);
  out += ',';
  AppendJsonString(out, outcome.Texts.Label14);
  out += "],\"heat\":";
  points(outcome.Heat.Points());
  out += ",\"cool\":";
  points(outcome.Cool.Points());
  if (withTrace) {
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
