// The log reader and everything done with a log, on any bytes and options.
// The first bytes choose the options; the rest is the log. A log either
// reads into samples that keep the reader's promises or raises ELogError;
// the analysis of a log that reads either reports finite figures or
// refuses with ELogError. Nothing else may escape, crash or hang.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "calc/ACalc.h"
#include "logs/LogAnalysis.h"
#include "logs/LogReader.h"

namespace {

using namespace jarheat::logs;

void Check(bool condition) {
  if (!condition) {
    std::abort();
  }
}

// Takes a text of up to 31 bytes, its length in the low bits of a byte.
std::string_view TakeText(std::string_view& data) {
  if (data.empty()) {
    return {};
  }
  const std::size_t length =
      std::min<std::size_t>(static_cast<unsigned char>(data[0]) & 31u, data.size() - 1);
  const std::string_view text = data.substr(1, length);
  data.remove_prefix(1 + length);
  return text;
}

// The bytes handed out `step` at a time.
class TPieces : public TLogSource {
 public:
  TPieces(std::string_view bytes, std::size_t step) : Bytes(bytes), Step(step) {}
  std::size_t Read(char* buffer, std::size_t size) override {
    const std::size_t n = std::min({size, Step, Bytes.size() - Pos});
    std::copy_n(Bytes.data() + Pos, n, buffer);
    Pos += n;
    return n;
  }

 private:
  std::string_view Bytes;
  std::size_t Step;
  std::size_t Pos = 0;
};

void CheckLog(const TLog& log, const TReadOptions& options) {
  Check(log.Samples.size() >= kMinSamples && log.Samples.size() <= kMaxSamples);
  Check(log.Skipped.size() <= kSkippedListed && log.Skipped.size() <= log.SkippedCount);
  Check(options.SkipBadLines || log.SkippedCount == 0);
  Check(log.AsRead.empty() == (log.Unit == TTempUnit::Celsius || log.ProbeCount() > 1));
  Check(log.ProbeCount() >= 1 && log.JarColumn == log.ProbeColumns[log.Probe]);
  Check(log.ProbeCount() == 1 || log.ProbeValues.size() == log.ProbeStride() * log.Samples.size());
  Check(log.Gaps.empty() || options.AllowGaps || options.SkipBadLines);
  Check(!options.AutoclaveOnly ||
        (log.HasAutoclave() && log.ProbeCount() == 1 && log.JarColumn == log.AutoclaveColumn));
  for (const TLogColumn& column : log.Columns) {
    Check(column.Number >= 1 && column.Number <= log.Columns.size());
  }
  for (std::size_t i = 0; i < log.Samples.size(); ++i) {
    const TSample& s = log.Samples[i];
    Check(std::isfinite(s.Minute) && std::fabs(s.Minute) <= kMaxAbsMinute);
    Check(s.Jar >= kMinLogCelsius - 1e-9 && s.Jar <= kMaxLogCelsius + 1e-9);
    Check(log.JarAsRead(i) >= MinLogTemp(log.Unit) && log.JarAsRead(i) <= MaxLogTemp(log.Unit));
    if (i > 0 && !options.AllowGaps) {
      Check(s.Minute - log.Samples[i - 1].Minute <= kMaxStep + 1e-9);
    }
    if (i > 0) {
      // Times grow strictly from line to line (as read; a numeric log
      // with --start may not change that).
      Check(s.Line > log.Samples[i - 1].Line);
      Check(s.Minute >= log.Samples[i - 1].Minute);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  std::string_view data(reinterpret_cast<const char*>(bytes), size);
  if (data.size() < 2) {
    return 0;
  }
  const auto flags = static_cast<unsigned char>(data[0]);
  const auto more = static_cast<unsigned char>(data[1]);
  data.remove_prefix(2);

  TReadOptions read;
  TAnalysisOptions analysis;
  try {
    if ((more & 64u) != 0) {
      read.Unit = (flags & 1u) != 0 ? TTempUnit::Fahrenheit : TTempUnit::Celsius;
    }
    if ((flags & 2u) != 0) {
      read.TimeUnit = TTimeUnit::Seconds;
    }
    read.SkipBadLines = (flags & 4u) != 0;
    analysis.Fit = (flags & 8u) != 0;
    if ((flags & 16u) != 0) {
      read.Columns = ParseColumnsOption(TakeText(data));
    }
    if ((flags & 32u) != 0) {
      read.Start = ParseStartOption(TakeText(data));
    }
    if ((flags & 64u) != 0) {
      analysis.CoolingMedium = ParseTemperatureOption(TakeText(data), "--cooling-medium",
                                                      read.Unit.value_or(TTempUnit::Celsius));
    }
    if ((flags & 128u) != 0) {
      analysis.RetortTemp = ParseTemperatureOption(TakeText(data), "--retort-temp",
                                                   read.Unit.value_or(TTempUnit::Celsius));
    }
    if ((more & 1u) != 0) {
      analysis.HeatingRange = ParseRangeOption(TakeText(data), "--fit-heating");
    }
    if ((more & 2u) != 0) {
      analysis.CoolingRange = ParseRangeOption(TakeText(data), "--fit-cooling");
    }
    if ((more & 4u) != 0) {
      analysis.Tref = ParseTrefOption(TakeText(data));
    }
    if ((more & 8u) != 0) {
      analysis.Z = ParseZOption(TakeText(data));
    }
    if ((more & 16u) != 0) {
      read.Probes = ParseColumnListOption(TakeText(data), "--probes");
    }
    if ((more & 32u) != 0) {
      read.Autoclave = ParseColumnOption(TakeText(data), "--autoclave");
    }
    if ((more & 48u) == 48u) {
      read.Time = ParseColumnOption(TakeText(data), "--time");
    }
    if ((more & 128u) != 0) {
      read.AllowGaps = true;
    }
    // A log of the autoclave alone, as the readers of autoclave logs ask.
    read.AutoclaveOnly = (flags & 3u) == 3u;
    if ((more & 192u) == 192u) {
      read.DateOrder = ParseDateOrderOption(TakeText(data));
    }
  } catch (const ELogError&) {
    return 0;  // an option the command line would refuse
  }

  TLog log;
  try {
    log = ReadLog(data, "fuzz.csv", read);
  } catch (const ELogError& error) {
    // Every message of the reader begins with the place it names.
    const std::string where =
        error.Line == 0 ? "fuzz.csv: " : "fuzz.csv:" + std::to_string(error.Line) + ": ";
    Check(std::string_view(error.what()).starts_with(where));
    return 0;
  }
  CheckLog(log, read);

  // Read a few bytes at a time, as a slow pipe gives them: the same log.
  {
    TPieces pieces(data, 1 + flags % 13);
    const TLog again = ReadLog(pieces, "fuzz.csv", read);
    Check(again.Samples.size() == log.Samples.size());
    for (std::size_t i = 0; i < log.Samples.size(); ++i) {
      Check(again.Samples[i].Line == log.Samples[i].Line);
      Check(again.Samples[i].Minute == log.Samples[i].Minute);
      Check(again.Samples[i].Jar == log.Samples[i].Jar);
    }
  }

  try {
    const TRunReport run = AnalyseRun(log, analysis);
    Check(run.Probes.size() == log.ProbeCount() && run.Deciding < run.Probes.size());
    for (const TProbeFigures& probe : run.Probes) {
      Check(probe.FValue >= run.Probes[run.Deciding].FValue);
    }
    const TLogReport& report = run.Report;
    Check(std::isfinite(report.FValue) && report.FValue >= 0.0);
    Check(std::isfinite(report.TimeOver100) && report.TimeOver100 >= 0.0);
    if (report.Fit) {
      Check(report.Fit->HeatSpeed > 0.0 && report.Fit->CoolSpeed > 0.0);
      Check(report.Fit->Time100 >= 0 && report.Fit->Time100 <= ACalc::kMaxTime100);
    }
    if (report.Ball) {
      Check(std::isfinite(report.Ball->Fh) && std::isfinite(report.Ball->Jh));
    }
    const std::string csv = LogCsv(log, LethalityFor(analysis, log.Unit), ",");
    Check(!csv.empty() && csv.back() == '\n');
  } catch (const ELogError& error) {
    Check(error.what()[0] != '\0');
  }
  return 0;
}
