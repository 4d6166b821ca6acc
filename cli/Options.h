#pragma once

// Every option of jarheat-cli, in one table (Options.cpp). The reader, the
// --help text (and with it the manual page and the bash completion, which
// are made from --help when the program is built), the checks of options
// that do not go together and the setting of the log command's options
// are all made from it.
//
// Adding an option: add its row to kOptions in Options.cpp. A calculation
// reads it with TArguments::Has and Value (Cli.cpp); an option of the log
// command names the field of TLogCommand it sets, and the command reads it
// from there.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Arguments.h"
#include "cli/LogCommand.h"

namespace jarheat::cli {

// Which command an option belongs to.
enum class TScope {
  Calculation,  // a calculation's own; refused beside --log
  Log,          // the log command's own; refused without --log
  Shared,       // read by both; the help lists it as applying to a log too
  Anywhere,     // goes with anything: --help, --version, --threads
};

struct TOption {
  std::string_view Name{};  // "--temp"
  // The value as the help shows it: "TEXT"; "[TARGET]" for one that may be
  // left out; empty for a flag. The bash completion reads it too: a name
  // with FILE completes file names, "A|B" the words A and B.
  std::string_view ValueName{};
  TScope Scope = TScope::Calculation;
  // One paragraph of sentences; the help wraps it.
  std::string_view Help{};
  // Command lines the help shows under the option, each run by a test.
  std::array<std::string_view, 2> Examples{};
  // The options it refuses beside it, separated by spaces: "--x excludes
  // --y" names it first.
  std::string_view Excludes{};
  std::string_view Alias{};  // a short form, "-h"
  // A calculation's option beside which this log option is read too.
  std::string_view AlsoWith{};
  bool Repeatable = false;
  // The rest of the command line is not read (--help, --version).
  bool EndsReading = false;
  // The field of the log command it sets: a value option's text, or a
  // flag's truth.
  std::optional<std::string> TLogCommand::*LogText = nullptr;
  bool TLogCommand::*LogFlag = nullptr;
};

// The table, in the order --help lists the options.
std::span<const TOption> Options();

// The rows as the reader takes them (the alias a row of its own), and the
// names that end the reading.
std::span<const TOptionRule> ReaderRules();
std::span<const std::string_view> ReaderStops();

// The lines of --help that list the options: the names from the third
// column, the text from the 24th (on a line of its own when the names reach
// that far), wrapped within 78 columns, then each example on a line of its
// own after "$ ".
std::string OptionListText();

// The names of the options of `scope` in the table's order, as "--a, --b
// and --c" (`lastJoin` " and ") or "--a, --b, --c" (`lastJoin` ", ").
std::string OptionNames(TScope scope, std::string_view lastJoin);

// `text` wrapped within 78 columns, each line indented by `indent` spaces
// and ended by a newline.
std::string WrappedText(std::string_view text, std::size_t indent);

// The message for options on the command line that do not go together,
// given their names (in any order, repeats allowed): "--temp excludes
// --log" for an option of a calculation beside --log, "--batch excludes
// --temp" for a pair the table excludes, "--fit requires --log" for an
// option of the log command without --log; the first that applies, in
// that order and the table's. Nothing when they go together.
std::optional<std::string> OptionConflict(std::span<const std::string_view> givenNames);

// Sets the option `name` of `command`: a value option to `value`, a flag to
// true (`value` unused). False for a name that sets nothing of the log
// command.
bool SetLogOption(TLogCommand& command, std::string_view name, std::string_view value);

// Every option of `arguments` that the log command reads.
void SetLogOptions(TLogCommand& command, const TArguments& arguments);

}  // namespace jarheat::cli
