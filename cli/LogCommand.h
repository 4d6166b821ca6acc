#pragma once

// jarheat-cli --log FILE: what a measured run achieved (its F-value, the
// minutes above 100 °C, the peak, the autoclave's holding), the jar profile
// of this program fitted to it (--fit, --save-jar NAME) and Ball's factors,
// as text or JSON, and its samples as CSV (--csv FILE).
//
// The command does not depend on how the command line is read: the reader
// fills a TLogCommand (the table of options, Options.h, names the field of
// each option) and hands it to RunLogCommand once "--log" was given.

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "jars/OwnJars.h"

namespace jarheat::logs {
struct TLog;
}  // namespace jarheat::logs

namespace jarheat::cli {

// The options of one run, as texts exactly as given; each is checked only
// when the command runs, so that every message can name its option.
struct TLogCommand {
  std::optional<std::string> Log;            // --log FILE; "-" is standard input
  std::optional<std::string> Columns;        // --columns TIME,JAR[,AUTOCLAVE]
  std::optional<std::string> Probes;         // --probes A,B,…
  std::optional<std::string> Autoclave;      // --autoclave COLUMN
  std::optional<std::string> Probe;          // --probe NAME
  std::optional<std::string> DateOrder;      // --date-order DMY|MDY|YMD
  std::optional<std::string> TimeUnit;       // --time-unit min|s
  std::optional<std::string> Start;          // --start TIME
  std::optional<std::string> Unit;           // --unit C|F
  std::optional<std::string> RetortTemp;     // --retort-temp T
  std::optional<std::string> CoolingMedium;  // --cooling-medium T
  std::optional<std::string> FitHeating;     // --fit-heating FROM:TO
  std::optional<std::string> FitCooling;     // --fit-cooling FROM:TO
  std::optional<std::string> SaveJar;        // --save-jar NAME
  bool SkipBadLines = false;                 // --skip-bad-lines
  bool AllowGaps = false;                    // --allow-gaps
  bool Fit = false;                          // --fit
  std::optional<std::string> FitConduction;  // --fit-conduction RADIUS:HEIGHT
  // Options the calculations of the command line have as well.
  std::optional<std::string> Tref;    // --tref T, in the log's unit
  std::optional<std::string> Z;       // --z Z, in the log's unit
  std::optional<std::string> Jars;    // --jars FILE, the own-jar file of --save-jar
  std::optional<std::string> Csv;     // --csv FILE
  bool Json = false;                  // --json
  std::optional<std::string> Report;  // --report FILE.pdf
  std::optional<std::string> Target;  // --target MINUTES
  // Where --report looks for jarheat-record (CliEnvironment's).
  std::vector<std::string> RecordHelpers;

  // Where the own-jar file is looked for when --jars does not name one.
  // Left empty, there is no default file.
  jarheat::jars::TJarEnvironment JarEnvironment;
};

// Runs the command; returns the exit code of jarheat-cli (Cli.h). Text
// output uses `decimalSymbol`, and so does the CSV. On success the report
// goes to `out` and, with --csv, the CSV to its file (replaced in one
// step, written as it is made); with --save-jar the fitted profile is
// appended to the own-jar file. Any bad option, file or line gives one
// message on `err` naming it, exit 2, nothing on `out` and no file changed.
// A fit or Ball's factors that cannot be had are reported missing, with
// the reason, and the run's own figures still are (exit 0).
int RunLogCommand(const TLogCommand& command, std::string_view decimalSymbol, std::istream& in,
                  std::ostream& out, std::ostream& err);

class TJsonWriter;

// Which column of a log was taken for what, so that a misreading shows at
// once: the report's line «Столбцы: …» (with its line break), and the
// JSON key "columns" with its array.
std::string ColumnsText(const jarheat::logs::TLog& log);
void AppendColumnsJson(TJsonWriter& json, const jarheat::logs::TLog& log);

}  // namespace jarheat::cli
