// The option texts of a measured run.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "logs/LogAnalysis.h"
#include "logs/LogFields.h"
#include "logs/LogReader.h"
#include "platform/text/MessageText.h"
#include "platform/text/NumberText.h"
#include "platform/text/StrToInt.h"

namespace jarheat::logs {
namespace {

using jarheat::text::FormatInt;
using jarheat::text::QuoteInput;

// Column numbers beyond this are surely a typo.
constexpr std::size_t kMaxColumn = 10000;

std::string Option(std::string_view option) { return std::string(option) + ": "; }

// Throws in every case, so a parser may end in a call to it without a return value after it.
[[noreturn]] void Refuse(std::string_view option, const std::string& what) {
  throw ELogError(Option(option) + what);
}

// A real with "." or ","; none for a number beyond the double range.
std::optional<double> OptionReal(std::string_view text, std::string_view option, const char* what) {
  double value = 0.0;
  const std::string_view trimmed = TrimField(text, false);
  if (ReadLogNumber(trimmed, true, value)) {
    return value;
  }
  // A number such as 1e999 has the right form but no double. It comes back as nullopt so that the
  // caller words the refusal: ParseTemperatureOption speaks of its limits, OptionNumber of the
  // range.
  if (IsLogNumberOutOfRange(trimmed, true)) {
    return std::nullopt;
  }
  Refuse(option, QuoteInput(text) + " is not " + what);
}

double OptionNumber(std::string_view text, std::string_view option, const char* what) {
  const std::optional<double> value = OptionReal(text, option, what);
  if (!value) {
    Refuse(option, QuoteInput(text) + " is out of range");
  }
  return *value;
}

}  // namespace

namespace {

// One column of a column option: a 1-based number (digits only) or a
// header name.
TColumnRef ColumnItem(std::string_view item, std::string_view text, std::string_view option,
                      const std::string& what) {
  // Number stays 0 when the column is given by name, and that 0 is how the reader tells the two
  // kinds apart.
  TColumnRef ref;
  if (item.empty()) {
    Refuse(option, "the " + what + " column is empty in " + QuoteInput(text));
  }
  // Digits win over names: "12" means the twelfth column even if a header holds a column called
  // 12.
  if (jarheat::text::IsAllDigits(item)) {
    std::size_t number = 0;
    for (const char c : item) {
      number = number * 10 + static_cast<std::size_t>(c - '0');
      // Stopping here keeps a long run of digits from overflowing the product; the test below then
      // refuses it, as it does 0.
      if (number > kMaxColumn) {
        break;
      }
    }
    if (number < 1 || number > kMaxColumn) {
      Refuse(option, "the " + what + " column " + QuoteInput(item) + " is not a number from 1 to " +
                         FormatInt(static_cast<std::int64_t>(kMaxColumn)));
    }
    ref.Number = number;
  } else {
    ref.Name = std::string(item);
  }
  return ref;
}

// Splits at commas and trims each item, keeping empty ones, so "1,,2" gives three. It stops once
// it holds one more than `most`: five names with `most` 3 give four items, enough for the caller
// to see there are too many. The items are views into `text`.
std::vector<std::string_view> Items(std::string_view text, std::size_t most) {
  std::vector<std::string_view> items;
  std::size_t begin = 0;
  while (true) {
    const std::size_t comma = text.find(',', begin);
    items.push_back(
        TrimField(text.substr(begin, comma == std::string_view::npos ? std::string_view::npos
                                                                     : comma - begin),
                  false));
    if (comma == std::string_view::npos || items.size() > most) {
      break;
    }
    begin = comma + 1;
  }
  return items;
}

}  // namespace

TColumnChoice ParseColumnsOption(std::string_view text) {
  constexpr std::string_view option = "--columns";
  const std::vector<std::string_view> items = Items(text, 3);
  if (items.size() < 2 || items.size() > 3) {
    Refuse(option, "expected TIME,JAR or TIME,JAR,AUTOCLAVE, got " + QuoteInput(text));
  }
  static constexpr const char* kRoles[] = {"time", "jar", "autoclave"};
  std::vector<TColumnRef> refs;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const TColumnRef ref = ColumnItem(items[i], text, option, kRoles[i]);
    // This compares the references as written. "1" and a header name for the same column pass here
    // and are caught once TReader has resolved both against the header.
    for (std::size_t j = 0; j < refs.size(); ++j) {
      if (refs[j] == ref) {
        Refuse(option, std::string("the ") + kRoles[j] + " and the " + kRoles[i] +
                           " are the same column " + QuoteInput(items[i]));
      }
    }
    refs.push_back(ref);
  }
  TColumnChoice choice;
  choice.Time = refs[0];
  choice.Jar = refs[1];
  if (refs.size() == 3) {
    choice.Autoclave = refs[2];
  }
  return choice;
}

std::vector<TColumnRef> ParseColumnListOption(std::string_view text, std::string_view option) {
  // A log has at most kMaxColumn columns.
  const std::vector<std::string_view> items = Items(text, kMaxColumn);
  // Items stops at kMaxColumn + 1 entries, so this test holds without splitting the whole of a
  // longer list.
  if (items.size() > kMaxColumn) {
    Refuse(option, "more than " + FormatInt(static_cast<std::int64_t>(kMaxColumn)) + " columns");
  }
  std::vector<TColumnRef> refs;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const TColumnRef ref =
        ColumnItem(items[i], text, option, FormatInt(static_cast<std::int64_t>(i + 1)) + ".");
    if (std::find(refs.begin(), refs.end(), ref) != refs.end()) {
      Refuse(option, QuoteInput(items[i]) + " is given twice");
    }
    refs.push_back(ref);
  }
  return refs;
}

// The text is taken as one item with no split at commas, so a header name that holds a comma can
// be given here, unlike in the list options.
TColumnRef ParseColumnOption(std::string_view text, std::string_view option) {
  return ColumnItem(TrimField(text, false), text, option,
                    option == "--autoclave" ? "autoclave" : "probe");
}

TDateOrder ParseDateOrderOption(std::string_view text) {
  for (const TDateOrder order : {TDateOrder::DMY, TDateOrder::MDY, TDateOrder::YMD}) {
    if (text == DateOrderName(order)) {
      return order;
    }
  }
  Refuse("--date-order", QuoteInput(text) + " is not DMY, MDY or YMD");
}

TTimeUnit ParseTimeUnitOption(std::string_view text) {
  if (text == "min") {
    return TTimeUnit::Minutes;
  }
  if (text == "s") {
    return TTimeUnit::Seconds;
  }
  Refuse("--time-unit", QuoteInput(text) + " is not min or s");
}

TTempUnit ParseUnitOption(std::string_view text) {
  if (text == "C") {
    return TTempUnit::Celsius;
  }
  if (text == "F") {
    return TTempUnit::Fahrenheit;
  }
  Refuse("--unit", QuoteInput(text) + " is not C or F");
}

std::string ParseStartOption(std::string_view text) {
  const std::string_view trimmed = TrimField(text, false);
  double number = 0.0;
  std::int64_t seconds = 0;
  // The form of the log's times is not known yet, so each form is tried and the values read are
  // dropped. Both date orders are tried because a day above 12 reads in one of them. The reader
  // parses the returned text again in the form the log turns out to have.
  if (!ReadLogNumber(trimmed, true, number) && !ReadClock(trimmed, seconds) &&
      !ReadDateTime(trimmed, TDateOrder::DMY, seconds) &&
      !ReadDateTime(trimmed, TDateOrder::MDY, seconds)) {
    Refuse("--start", QuoteInput(text) +
                          " is not a time: a number, H:MM, HH:MM[:SS] or YYYY-MM-DD HH:MM[:SS]");
  }
  return std::string(trimmed);
}

TMinuteRange ParseRangeOption(std::string_view text, std::string_view option) {
  // Exactly one colon is allowed, so the ends are plain minutes: "5:30" is minute 5 to minute 30,
  // not a clock time.
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos || text.find(':', colon + 1) != std::string_view::npos) {
    Refuse(option, "expected FROM:TO in minutes, got " + QuoteInput(text));
  }
  TMinuteRange range;
  if (!ReadLogNumber(TrimField(text.substr(0, colon), false), true, range.From) ||
      !ReadLogNumber(TrimField(text.substr(colon + 1), false), true, range.To)) {
    Refuse(option, "expected FROM:TO in minutes, got " + QuoteInput(text));
  }
  // Equal ends pass, which makes "5:5" a range of a single minute mark.
  if (!(range.From <= range.To)) {
    Refuse(option, "FROM is after TO in " + QuoteInput(text));
  }
  return range;
}

// The value stays in `unit`; nothing is converted here. In °F the limits are -58 to 752, so 800 is
// refused there.
double ParseTemperatureOption(std::string_view text, std::string_view option, TTempUnit unit) {
  // A value beyond the double range is outside the temperatures too.
  const std::optional<double> value = OptionReal(text, option, "a temperature");
  if (!value || !(*value >= MinLogTemp(unit) && *value <= MaxLogTemp(unit))) {
    Refuse(option, QuoteInput(text) + " is outside " +
                       FormatInt(static_cast<std::int64_t>(MinLogTemp(unit))) + " to " +
                       FormatInt(static_cast<std::int64_t>(MaxLogTemp(unit))) + " " +
                       std::string(UnitSymbol(unit)));
  }
  return *value;
}

double ParseTrefOption(std::string_view text) {
  return OptionNumber(text, "--tref", "a temperature");
}

double ParseZOption(std::string_view text) {
  const double value = OptionNumber(text, "--z", "a number");
  if (!(value > 0.0)) {
    Refuse("--z", QuoteInput(text) + " is not above 0");
  }
  return value;
}

double DefaultTref(TTempUnit unit) noexcept {
  // The defaults are given in the log's own unit, since LethalityFor converts them like a typed
  // value: 250 °F becomes 218 * 5 / 9, about 121.1 °C.
  return unit == TTempUnit::Fahrenheit ? 250.0 : ACalc::kF0Tref;
}

double DefaultZ(TTempUnit unit) noexcept {
  return unit == TTempUnit::Fahrenheit ? 18.0 : ACalc::kF0Z;
}

ACalc::TLethality LethalityFor(const TAnalysisOptions& options, TTempUnit unit) {
  // Checked in °C: a value that is finite in °F can overflow on the way
  // (1e308 °F).
  ACalc::TLethality lethality;
  lethality.Tref = ToCelsius(options.Tref.value_or(DefaultTref(unit)), unit);
  // z is a width, so it is scaled without the shift by 32: the default 18 °F gives 10 °C.
  lethality.Z = DifferenceToCelsius(options.Z.value_or(DefaultZ(unit)), unit);
  if (!std::isfinite(lethality.Tref)) {
    Refuse("--tref", "must be a finite temperature");
  }
  // Tested after the conversion, so it also covers options that were filled in without
  // ParseZOption.
  if (!std::isfinite(lethality.Z) || !(lethality.Z > 0.0)) {
    Refuse("--z", "must be a finite number above 0");
  }
  return lethality;
}

}  // namespace jarheat::logs
