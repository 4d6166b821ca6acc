#pragma once

// One calculation as jarheat-cli makes it: the window's calculation of one
// jar, its F-value and its texts, and the JSON object that describes it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "calc/ACalc.h"
#include "calc/Conduction.h"
#include "calc/FValue.h"
#include "calc/JarProfile.h"
#include "calc/ResultText.h"

namespace jarheat::cli {

inline constexpr std::int32_t kMinTime = 0;
inline constexpr std::int32_t kMaxTime = 600;

// A bad option value or batch line; the message names the option or field.
// The message is kept whole as well: what() stops at a NUL.
class TInputError : public std::runtime_error {
 public:
  explicit TInputError(const std::string& message)
      : std::runtime_error(message), Message(message) {}
  std::string Message;
};

// One jar the command line can calculate: a catalogue entry (Source empty)
// or one from the user's own-jar file (Source its path), linear or
// conduction.
struct TJarChoice {
  ACalc::TJarProfile Profile;
  std::string Source;

  const std::string& Name() const noexcept { return ACalc::JarName(Profile); }
  const ACalc::TConductionProfile* Conduction() const noexcept {
    return ACalc::ConductionProfile(Profile);
  }
};

// What every calculation of one run shares.
struct TRunSettings {
  std::vector<TJarChoice> Jars;
  ACalc::TLethality Lethality;
  std::string Symbol = ".";
};

struct TInputs {
  std::int32_t Temp = 120;
  std::int32_t Time = 60;
  std::size_t Jar = 0;
};

// A curve of at most a few points, kept without allocating: a calculation
// appends five points in all.
class TSmallCurve final : public ACalc::TCurveSeries {
 public:
  void Clear() override { Count_ = 0; }
  int AddXY(double x, double y, std::string_view /*label*/, ACalc::TColor /*color*/) override;
  ACalc::TCurvePoints Points() const { return {Points_.data(), Count_}; }

 private:
  std::array<std::pair<double, double>, 8> Points_{};
  std::size_t Count_ = 0;
};

struct TOutcome {
  TInputs Inputs;
  ACalc::TCalcResult Result;  // a linear jar's
  TSmallCurve Heat;
  TSmallCurve Cool;
  // A conduction jar's run, its curves and figures; Result then holds
  // nothing, and the efficiency and its band are not defined.
  std::optional<ACalc::TConductionRun> Conduction;
  ACalc::TFValue F;
  ACalc::TResultTexts Texts;
  ACalc::TBand Band = ACalc::TBand::Green;
};

// Calculates; `traced` fills the trace. Raises ACalc::ECalcError for a
// calculation the tables or the jar do not allow, TInputError for an
// F-value beyond the range of numbers (an extreme --tref or --z).
void Calculate(const TInputs& inputs, const TRunSettings& settings, bool traced, TOutcome& outcome);

// Only the figures a search over the minutes needs: no texts, no trace.
// Raises as Calculate does.
// A conduction jar has no efficiency (NaN).
struct TFigures {
  double Efficiency = 0.0;
  ACalc::TFValue F;
};
TFigures CalculateFigures(const TInputs& inputs, const TRunSettings& settings);

// The JSON texts of the reals every calculation of a run repeats (the
// lethality's Tref and z), made once for all of them.
struct TRunJson {
  explicit TRunJson(const TRunSettings& settings);
  std::string Tref;
  std::string Z;
  ACalc::TLethality Lethality;
};

// `f` when all its parts are finite; TInputError for an F-value beyond the
// range of numbers (a reference temperature and z that overflow the rate).
const ACalc::TFValue& Finite(const ACalc::TFValue& f);

// The series of a conduction jar's body as its own program needs it.
ACalc::TCentreSeries ProgramSeries(const ACalc::TConductionProfile& jar);

// A conduction jar's run with its own program, switched off at `time`.
ACalc::TConductionRun RunProgram(const ACalc::TConductionProfile& jar,
                                 const ACalc::TCentreSeries& series, std::int32_t temp,
                                 std::int32_t time, const ACalc::TLethality& lethality);

// The texts of a conduction run in the places of the four results: the
// efficiency not defined, the minutes above 100 °C, the peak with its
// minute, the minutes within 0.5 °C of the holding temperature.
ACalc::TResultTexts ConductionTexts(const ACalc::TConductionRun& run, std::string_view symbol);

// Appends the object of one calculation; `shared` is of the settings it was
// calculated with, `line` the batch line number.
void AppendOutcomeJson(std::string& out, const TOutcome& outcome, const TRunJson& shared,
                       bool withTrace, std::optional<std::int64_t> line);

// Appends {"line": N, "error": "..."}.
void AppendErrorJson(std::string& out, std::int64_t line, std::string_view message);

// A user's text in straight double quotes for a message, cut after
// jarheat::text::kQuotedInputLimit code points with "…" (a byte that is not
// UTF-8 counts as one). The bytes are kept as they are: JSON output escapes
// them, and what goes to standard error is escaped there.
std::string QuoteRaw(std::string_view text);

// The FILE of --csv FILE, for the calculations and the log command alike:
// raises TInputError for an empty name.
void CheckCsvFileName(std::string_view path);

// The file an output option writes, checked before anything is read (so
// that a refused run has changed nothing and read nothing): "-" is
// standard output and always fine; any other name must be a file the
// output rule lets the program replace (platform/files/Files.h), and none
// of `inputs`, the files the run reads (an option or a description, and a
// path), however it is spelt. Raises TInputError naming `option`.
struct TInputFile {
  std::string_view What;  // "--log", "--jars", "the own-jar file"
  std::string_view Path;
};
void CheckOutputOption(std::string_view option, std::string_view path,
                       std::initializer_list<TInputFile> inputs);

// A holding temperature by the strict integer conversion ("0x78" is 120).
std::int32_t ParseTemp(std::string_view text, std::string_view field);

// Plain decimal digits with an optional "-", within [min, max].
std::int32_t ParseWhole(std::string_view text, std::int32_t min, std::int32_t max,
                        std::string_view field);

}  // namespace jarheat::cli
