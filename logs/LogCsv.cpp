// A log's samples as CSV, with their lethal rate and running F-value.
#include <cmath>

#include "logs/LogAnalysis.h"
#include "platform/text/NumberText.h"

namespace jarheat::logs {

char CsvSeparator(std::string_view decimalSymbol) { return decimalSymbol == "," ? ';' : ','; }

std::string LogCsv(const TLog& log, const ACalc::TLethality& lethality,
                   std::string_view decimalSymbol) {
  const char separator = CsvSeparator(decimalSymbol);
  const auto field = [&](std::string& out, double value) {
    out += separator;
    out += jarheat::text::FormatShortest(value, decimalSymbol);
  };
  std::string out;
  // A guess of 64 bytes for each row and the header, to spare regrowth while appending; a longer
  // row still fits, as the string grows.
  out.reserve(64 * (log.Samples.size() + 1));
  out += "line";
  for (const char* name : {"minute", "jar_temp"}) {
    out += separator;
    out += name;
  }
  if (log.HasAutoclave()) {
    out += separator;
    out += "autoclave_temp";
  }
  out += separator;
  out += "lethal_rate";
  out += separator;
  out += "f_value\n";
  double f = 0.0;
  double previousRate = 0.0;
  for (std::size_t i = 0; i < log.Samples.size(); ++i) {
    const TSample& sample = log.Samples[i];
    // The rate comes from the temperature in °C, like the lethality, though the row prints the
    // reading in the log's own unit.
    const double rate = ACalc::LethalRate(sample.Jar, lethality);
    // The first sample has no piece before it, so its f_value is 0. Rates 0.2 and 0.4 two minutes
    // apart add (0.2 + 0.4) / 2 * 2 = 0.6.
    if (i > 0) {
      f += LethalPiece(log.Samples[i - 1], previousRate, sample, rate);
    }
    previousRate = rate;
    out += std::to_string(sample.Line);
    field(out, sample.Minute);
    field(out, log.JarAsRead(i));
    // Must stay the same condition as in the header line, or the columns shift.
    if (log.HasAutoclave()) {
      field(out, log.AutoclaveAsRead(i));
    }
    field(out, rate);
    field(out, f);
    out += '\n';
  }
  return out;
}

}  // namespace jarheat::logs
