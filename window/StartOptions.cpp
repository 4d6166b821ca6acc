/*
 * Reads the command line into a checked structure and prints the help, both from one table of
 * options. Qt's parser splits the arguments; when it refuses them, a second walk over the same
 * arguments finds the culprit and words the message. Rules Qt does not know, such as repeats,
 * empty values and options that need another one, are checked afterwards. Every refusal leaves as
 * an exception, so a caller never gets a half-filled result.
 */
#include "window/StartOptions.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

namespace Unit1 {

namespace {

struct TStartOption {
  QStringList Names;  // the short name, if any, first; the last is the long one
  const char* Value;  // what follows it in the help (FILE, T), null for a flag
  const char* Help;
};

// The help's layout is this table's order.
const TStartOption& OptionAt(std::size_t k) {
  // Built on the first call and kept until the program ends, so pointers and references to its
  // rows stay valid.
  static const TStartOption kOptions[] = {
      {{QStringLiteral("jars")}, "FILE", "the own jars from FILE, not ~/.config/jarheat/jars.toml"},
      {{QStringLiteral("process")}, nullptr, "open the process window (F0 and its target) alone"},
      {{QStringLiteral("plot")}, "FILE", "draw the chart into FILE (.png or .svg) and exit"},
      {{QStringLiteral("temp")}, "T", "with --plot: the holding temperature, °C"},
      {{QStringLiteral("time")}, "K", "with --plot: the minute the heater is switched off"},
      {{QStringLiteral("jar")}, "J", "with --plot: the jar, by its number or its exact name"},
      {{QStringLiteral("log")}, "FILE", "with --plot: a measured run to draw beside it"},
      {{QStringLiteral("h"), QStringLiteral("help")}, nullptr, "show this help and exit"},
      {{QStringLiteral("v"), QStringLiteral("version")}, nullptr, "show the version and exit"},
  };
  // The index is not checked; callers stay below kOptionCount.
  return kOptions[k];
}
// Must equal the number of rows, since every loop over the table stops here.
constexpr std::size_t kOptionCount = 9;
// In the order of the table's rows: the same numbers index the table, the parser's options and the
// collected values. A new row needs its entry at the same place.
enum TOptionIndex : std::size_t {
  kJars,
  kProcess,
  kPlot,
  kTemp,
  kTime,
  kJar,
  kLog,
  kHelp,
  kVersion
};

std::string LongName(const TStartOption& option) {
  return "--" + option.Names.constLast().toStdString();
}

// Only for an option that takes a value: a flag's null Value must not reach the string_view.
bool IsFileName(const TStartOption& option) { return std::string_view(option.Value) == "FILE"; }

// Takes the name without dashes and matches it whole, by any of the option's names; null when
// there is none.
const TStartOption* Find(const QString& name) {
  for (std::size_t k = 0; k < kOptionCount; ++k) {
    if (OptionAt(k).Names.contains(name)) return &OptionAt(k);
  }
  return nullptr;
}

// The first argument the parser refused, as it was typed: the arguments
// walked as QCommandLineParser walks them with long options after one dash
// or two. Its own message names an option without its dashes, and in the
// user's language only where Qt has the text.
std::optional<std::string> FirstRefused(const QStringList& arguments) {
  // Starts at 1 to pass over the program's name.
  for (qsizetype k = 1; k < arguments.size(); ++k) {
    const QString& argument = arguments[k];
    // After a bare -- everything counts as a plain word, so the next argument is the one refused;
    // with nothing after it there is nothing to refuse.
    if (argument == QStringLiteral("--")) {
      if (k + 1 < arguments.size()) {
        return arguments[k + 1].toStdString() + ": not an option (jarheat takes no file names)";
      }
      return std::nullopt;
    }
    // A lone dash is a plain word too, and so is an empty argument.
    if (!argument.startsWith(u'-') || argument.size() == 1) {
      return argument.toStdString() + ": not an option (jarheat takes no file names)";
    }
    const qsizetype dashes = argument.startsWith(QStringLiteral("--")) ? 2 : 1;
    // The first equals sign ends the name: --jars=a=b.toml is looked up as jars, and the message
    // for --tmep=5 quotes just --tmep.
    const qsizetype equals = argument.indexOf(u'=', dashes);
    const QString typed = equals < 0 ? argument : argument.left(equals);
    const TStartOption* option = Find(typed.mid(dashes));
    if (option == nullptr) return typed.toStdString() + ": no such option";
    if (option->Value == nullptr && equals >= 0) return typed.toStdString() + ": takes no value";
    // With an equals sign the value is in the same argument, even if empty; --temp= passes here
    // and is refused later as an empty value.
    if (option->Value != nullptr && equals < 0) {
      if (k + 1 >= arguments.size()) {
        return LongName(*option) +
               (IsFileName(*option) ? ": a file name must follow" : ": a value must follow");
      }
      ++k;  // its value, whatever it looks like
    }
  }
  return std::nullopt;
}

}  // namespace

TStartOptions ParseStartOptions(const QStringList& arguments) {
  QCommandLineParser parser;
  // Without this mode -jars would be read as the separate letters j, a, r and s.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  // Kept beside the parser because its options are asked for again below by their table index.
  std::vector<QCommandLineOption> options;
  for (std::size_t k = 0; k < kOptionCount; ++k) {
    const TStartOption& option = OptionAt(k);
    options.emplace_back(option.Names, QString::fromUtf8(option.Help),
                         option.Value ? QString::fromUtf8(option.Value) : QString());
    parser.addOption(options.back());
  }
  // parse() only reports failure, whereas process() would print a message and end the program
  // itself.
  const bool read = parser.parse(arguments);
  // Qt does not count plain words as an error, so they are tested for separately.
  if (!read || !parser.positionalArguments().isEmpty()) {
    // Should the walk ever disagree with Qt, Qt's own text still says what.
    throw EStartOptionError(FirstRefused(arguments).value_or(parser.errorText().toStdString()));
  }

  TStartOptions start;
  start.Help = parser.isSet(options[kHelp]);
  start.Version = parser.isSet(options[kVersion]);
  // Returns before the checks below, so --help --temp 5 shows the help although --temp lacks its
  // --plot.
  if (start.Help || start.Version) return start;

  // Holds a name for each time an option was given, so --temp 5 --temp 6 lists temp twice and is
  // refused below; value() alone would quietly give the last one.
  const QStringList given = parser.optionNames();
  std::optional<std::string> values[kOptionCount];
  for (std::size_t k = 0; k < kOptionCount; ++k) {
    const TStartOption& option = OptionAt(k);
    const auto times = std::count_if(given.begin(), given.end(), [&](const QString& name) {
      return option.Names.contains(name);
    });
    if (times > 1) throw EStartOptionError(LongName(option) + ": given more than once");
    if (times == 0 || option.Value == nullptr) continue;
    const QString value = parser.value(options[k]);
    // Catches both --jars= and an empty quoted argument, so a value that is set below is never
    // empty.
    if (value.isEmpty()) {
      throw EStartOptionError(LongName(option) + (IsFileName(option) ? ": the file name is empty"
                                                                     : ": the value is empty"));
    }
    values[k] = value.toStdString();
  }

  start.JarFile = values[kJars];
  start.Process = parser.isSet(options[kProcess]);
  if (values[kPlot]) {
    if (start.Process) {
      throw EStartOptionError("--process: not with --plot, which draws the main window's chart");
    }
    start.Plot =
        TPlotOptions{*values[kPlot], values[kTemp], values[kTime], values[kJar], values[kLog]};
  } else {
    // --jars is left out because it also serves the windows. The first misplaced option in this
    // order is the one named.
    for (const std::size_t k : {kTemp, kTime, kJar, kLog}) {
      if (values[k]) throw EStartOptionError(LongName(OptionAt(k)) + ": only with --plot FILE");
    }
  }
  return start;
}

std::string StartOptionsHelp() {
  std::string help =
      "Usage: jarheat [--jars FILE] [--process]\n"
      "       jarheat --plot FILE.png|FILE.svg [--temp T] [--time K] [--jar J] [--log FILE]\n"
      "               [--jars FILE]\n"
      "       jarheat --help | --version\n"
      "\n"
      "The window «Прогревник»: how well jars are sterilised in an autoclave.\n"
      "Each option with a value also as --name=VALUE; jarheat-cli calculates\n"
      "without a window.\n"
      "\n"
      "Options:\n";
  for (std::size_t k = 0; k < kOptionCount; ++k) {
    const TStartOption& option = OptionAt(k);
    std::string names;
    if (option.Names.size() > 1) {
      names += '-';
      names += option.Names.constFirst().toStdString();
      names += ", ";
    } else {
      // As wide as "-h, ", so that the long names line up.
      names += "    ";
    }
    names += LongName(option);
    if (option.Value != nullptr) {
      names += ' ';
      names += option.Value;
    }
    // Pads the names to 20 characters, with at least two spaces: "    --jars FILE" has 15 and gets
    // 5. From 19 characters on, the description would start further right than the others.
    names.append(names.size() < 18 ? 20 - names.size() : 2, ' ');
    help += "  ";
    help += names;
    help += option.Help;
    help += '\n';
  }
  return help;
}

}  // namespace Unit1
