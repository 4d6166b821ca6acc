// A log's samples as CSV, with their lethal rate and running F-value.
#include <algorithm>
#include <cmath>
#include <string>

#include "logs/LogAnalysis.h"
#include "platform/text/NumberText.h"

namespace jarheat::logs {

// A decimal comma would split a number in two if the comma also separated the fields.
char CsvSeparator(std::string_view decimalSymbol) { return decimalSymbol == "," ? ';' : ','; }

TLogCsvPieces::TLogCsvPieces(const TLog& log, const ACalc::TLethality& lethality,
                             std::string_view decimalSymbol)
    : Log(log),
      Lethality(lethality),
      Symbol(decimalSymbol),
      Separator(CsvSeparator(decimalSymbol)) {}

// Appends one piece to `out` without clearing it. Index, F and PreviousRate carry over between
// calls, so the running sum does not depend on where a piece ends.
bool TLogCsvPieces::Next(std::string& out) {
  const auto field = [&](double value) {
    out += Separator;
    out += jarheat::text::FormatShortest(value, Symbol);
  };
  if (!HeaderDone) {
    out += "line";
    for (const char* name : {"minute", "jar_temp"}) {
      out += Separator;
      out += name;
    }
    if (Log.HasAutoclave()) {
      out += Separator;
      out += "autoclave_temp";
    }
    out += Separator;
    out += "lethal_rate";
    out += Separator;
    out += "f_value\n";
    HeaderDone = true;
  }
  const std::vector<TSample>& samples = Log.Samples;
  const std::size_t end = std::min(samples.size(), Index + kCsvPieceSamples);
  for (; Index < end; ++Index) {
    const TSample& sample = samples[Index];
    const double rate = ACalc::LethalRate(sample.Jar, Lethality);
    // The first sample has no interval before it. Later ones reach back one sample, also across
    // the start of a piece.
    if (Index > 0) {
      F += LethalPiece(samples[Index - 1], PreviousRate, sample, rate);
    }
    PreviousRate = rate;
    out += std::to_string(sample.Line);
    field(sample.Minute);
    // The column shows the reading as logged, while the rate above is taken from sample.Jar.
    field(Log.JarAsRead(Index));
    if (Log.HasAutoclave()) {
      field(Log.AutoclaveAsRead(Index));
    }
    field(rate);
    field(F);
    out += '\n';
  }
  // False comes together with the last rows, not after them; a log without samples gives just the
  // header.
  return Index < samples.size();
}

std::string LogCsv(const TLog& log, const ACalc::TLethality& lethality,
                   std::string_view decimalSymbol) {
  TLogCsvPieces pieces(log, lethality, decimalSymbol);
  std::string out;
  // The body is empty because Next does the appending, its last call included.
  while (pieces.Next(out)) {
  }
  return out;
}

}  // namespace jarheat::logs
