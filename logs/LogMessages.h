#pragma once

// Pieces of the messages about a log, and the slack of its comparisons.

#include <cstddef>
#include <cstdint>
#include <string>

#include "logs/LogReader.h"
#include "platform/text/MessageText.h"
#include "platform/text/NumberText.h"

namespace jarheat::logs {

// "run.csv:7: ", or "run.csv: " for line 0.
inline std::string Where(const TLog& log, std::size_t line) {
  std::string where = jarheat::text::EscapeControls(log.Name);
  if (line != 0) {
    where += ':';
    where += jarheat::text::FormatInt(static_cast<std::int64_t>(line));
  }
  return where + ": ";
}

inline std::string Number(std::size_t value) {
  return jarheat::text::FormatInt(static_cast<std::int64_t>(value));
}

// "1 sample", "3 samples".
inline std::string SampleCount(std::size_t count) {
  return Number(count) + (count == 1 ? " sample" : " samples");
}

// Messages are English and write numbers with ".".
inline std::string Real(double value) { return jarheat::text::FormatGeneral(value, 15, "."); }

inline std::string Degrees(double value, TTempUnit unit) {
  return Real(value) + " " + std::string(UnitSymbol(unit));
}

// A tolerance of the method, given in °C, in the log's unit, with a
// billionth of a degree of slack: a reading written exactly 0.5 away is
// within 0.5, whatever its binary fraction.
inline double Tolerance(double celsius, TTempUnit unit) {
  return DifferenceFromCelsius(celsius, unit) + 1e-9;
}

}  // namespace jarheat::logs
