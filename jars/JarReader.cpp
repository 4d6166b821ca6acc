// Reading the own-jar file. The only file that sees the TOML library.

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "jars/Toml.h"

#include "jars/JarRules.h"
#include "jars/OwnJars.h"
#include "platform/files/Files.h"
#include "platform/text/MessageText.h"
#include "platform/text/NumberText.h"

namespace jarheat::jars {
namespace {

using detail::At;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Where `text[i]` opens a TOML string: the index just past its end, with
// the line breaks inside counted into `line`. A string the parser would
// refuse (cut by a line break or by the end) ends there; what follows is
// never read by the parser anyway.
std::size_t SkipString(std::string_view text, std::size_t i, std::size_t& line) {
  const char quote = text[i];
  const bool multiLine = text.substr(i, 3) == std::string(3, quote);
  const bool escapes = quote == '"';
  i += multiLine ? 3 : 1;
  while (i < text.size()) {
    const char c = text[i];
    if (escapes && c == '\\' && i + 1 < text.size()) {
      if (text[i + 1] == '\n') {
        if (!multiLine) {
          return i + 1;
        }
        ++line;
      }
      i += 2;
    } else if (c == '\n') {
      if (!multiLine) {
        return i;
      }
      ++line;
      ++i;
    } else if (c == quote) {
      if (!multiLine) {
        return i + 1;
      }
      // Up to two quotes may stand just inside the closing three.
      std::size_t run = 0;
      while (i + run < text.size() && text[i + run] == quote) {
        ++run;
      }
      i += run;
      if (run >= 3) {
        return i;
      }
    } else {
      ++i;
    }
  }
  return i;
}

// The line on which the tree the TOML parser would build first gets deeper
// than `limit`, or nothing. The parser bounds nested arrays and inline
// tables itself but not dotted keys or table headers, and both building and
// freeing its tree recurse once per level, so a line of "a.a.a..." would
// overflow the stack. This walk overestimates every depth and never
// underestimates one on the part of a text the parser accepts: a table
// header counts two levels per name (each may be an array of tables), every
// dot outside strings and comments one more, every "[" or "{" of a value
// one more; a "," returns to the level of the array's elements or the
// table's keys, and a line break outside any bracket to the last header's.
std::optional<std::size_t> TooDeepAt(std::string_view text, std::size_t limit) {
  std::size_t i = text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
  std::size_t line = 1;
  std::size_t depth = 0;
  std::size_t headerDepth = 0;
  std::vector<std::size_t> open;  // the depth at each open "[" or "{" of a value
  bool statementStart = true;
  bool inHeader = false;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\n') {
      ++line;
      ++i;
      if (open.empty()) {
        if (inHeader) {
          headerDepth = depth;
          inHeader = false;
        }
        depth = headerDepth;
        statementStart = true;
      }
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    if (c == '#') {
      while (i < text.size() && text[i] != '\n') {
        ++i;
      }
      continue;
    }
    if (statementStart) {
      statementStart = false;
      if (c == '[') {
        inHeader = true;
        depth = 2;
        ++i;
        continue;
      }
      depth = headerDepth + 1;
    }
    if (c == '"' || c == '\'') {
      i = SkipString(text, i, line);
    } else {
      if (c == '.') {
        depth += inHeader ? 2 : 1;
      } else if (!inHeader && (c == '[' || c == '{')) {
        open.push_back(depth);
        ++depth;
      } else if (!inHeader && c == ',' && !open.empty()) {
        depth = open.back() + 1;
      } else if (!inHeader && (c == ']' || c == '}') && !open.empty()) {
        depth = open.back();
        open.pop_back();
      }
      ++i;
    }
    if (depth > limit) {
      return line;
    }
  }
  return std::nullopt;
}

std::size_t LineOf(const toml::source_region& region) {
  return static_cast<std::size_t>(region.begin.line);
}

// A kind of TOML value as a reader says it: "an integer", "a table".
std::string WithArticle(std::string_view kind) {
  if (kind == "floating-point") return "a floating-point number";
  const bool vowel =
      !kind.empty() && std::string_view("aeiou").find(kind.front()) != std::string_view::npos;
  return (vowel ? "an " : "a ") + std::string(kind);
}

// Line `line` (counted from 1) of `content`, without its line end; empty
// past the end.
std::string_view LineText(std::string_view content, toml::source_index line) {
  std::size_t offset = 0;
  for (toml::source_index at = 1; at < line; ++at) {
    offset = content.find('\n', offset);
    if (offset == std::string_view::npos) return {};
    ++offset;
  }
  const std::size_t end = content.find('\n', offset);
  std::string_view text =
      content.substr(offset, end == std::string_view::npos ? end : end - offset);
  if (text.ends_with('\r')) text.remove_suffix(1);
  return text;
}

// The byte where character `column` (counted from 1, as the parser counts)
// of `line` starts; the line's length when it is shorter.
std::size_t ByteOfColumn(std::string_view line, toml::source_index column) {
  std::size_t offset = 0;
  for (toml::source_index at = 1; at < column && offset < line.size(); ++at) {
    ++offset;
    while (offset < line.size() && (static_cast<unsigned char>(line[offset]) & 0xC0) == 0x80) {
      ++offset;
    }
  }
  return offset;
}

// Walks `text` keeping track of quotes, so that only the characters outside
// quoted keys and strings are shown to `outside` (with their offset).
template <class Outside>
void ForEachUnquoted(std::string_view text, Outside outside) {
  char quote = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quote != 0) {
      if (quote == '"' && c == '\\') {
        ++i;
      } else if (c == quote) {
        quote = 0;
      }
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (!outside(i, c)) {
      return;
    }
  }
}

// A key as written, dotted and quoted parts and all, without the blanks
// that may stand around its dots.
std::string KeyAsWritten(std::string_view text) {
  std::string key;
  std::size_t copied = 0;
  ForEachUnquoted(text, [&](std::size_t at, char c) {
    if (c == ' ' || c == '\t') {
      key.append(text.substr(copied, at - copied));
      copied = at + 1;
    }
    return true;
  });
  key.append(text.substr(copied));
  return key;
}

// The key of the table header on `line`: what stands between "[" (or
// "[[") and "]".
std::string HeaderKeyOn(std::string_view line) {
  const std::size_t open = line.find('[');
  if (open == std::string_view::npos) return {};
  std::string_view rest = line.substr(open + 1);
  if (rest.starts_with('[')) rest.remove_prefix(1);
  std::size_t close = std::string_view::npos;
  ForEachUnquoted(rest, [&](std::size_t at, char c) {
    if (c != ']') return true;
    close = at;
    return false;
  });
  return close == std::string_view::npos ? std::string() : KeyAsWritten(rest.substr(0, close));
}

// The key of the key-value pair whose value starts at byte `value` of
// `line`: what stands between the "{" or "," before it (or the line's
// start) and its "=".
std::string PairKeyBefore(std::string_view line, std::size_t value) {
  const std::string_view before = line.substr(0, value);
  std::size_t start = 0;
  std::size_t equals = std::string_view::npos;
  ForEachUnquoted(before, [&](std::size_t at, char c) {
    if (c == '{' || c == ',') {
      start = at + 1;
      equals = std::string_view::npos;
    } else if (c == '=') {
      equals = at;
    }
    return true;
  });
  if (equals == std::string_view::npos || equals < start) return {};
  return KeyAsWritten(before.substr(start, equals - start));
}

// The key (bare, or quoted as written) that starts at byte `start` of
// `line`; empty when none starts there.
std::string KeyPartAt(std::string_view line, std::size_t start) {
  std::size_t end = start;
  if (end < line.size() && (line[end] == '"' || line[end] == '\'')) {
    std::size_t close = std::string_view::npos;
    ForEachUnquoted(line.substr(start), [&](std::size_t at, char) {
      close = at;
      return false;
    });
    return close == std::string_view::npos ? std::string() : std::string(line.substr(start, close));
  }
  while (end < line.size() &&
         ((line[end] >= 'a' && line[end] <= 'z') || (line[end] >= 'A' && line[end] <= 'Z') ||
          (line[end] >= '0' && line[end] <= '9') || line[end] == '_' || line[end] == '-')) {
    ++end;
  }
  return std::string(line.substr(start, end - start));
}

// What the TOML parser says of a key given twice, or of a table that
// collides with a key, put as the file's other problems are: the key first
// ("time100: given more than once"). toml++ words these as "Error while
// parsing key-value pair: cannot redefine existing integer 'time100'"; the
// key it quotes is garbled when the file quotes it, so the key is taken
// from the file itself at the place the parser names. Other parser
// messages name no key and are kept as they are.
std::string ParserProblem(const toml::parse_error& error, std::string_view content) {
  const std::string_view description = error.description();
  std::string_view text = description;
  std::string_view context;
  if (text.starts_with("Error while parsing ")) {
    if (const std::size_t colon = text.find(": "); colon != std::string_view::npos) {
      context = text.substr(0, colon);
      text.remove_prefix(colon + 2);
    }
  }
  const toml::source_position& at = error.source().begin;
  const std::string_view line = LineText(content, at.line);
  const bool header = context == "Error while parsing table header";
  const auto named = [&](const std::string& key, std::string_view what) {
    return key.empty() ? std::string(description) : key + ": " + std::string(what);
  };

  constexpr std::string_view kRedefine = "cannot redefine existing ";
  constexpr std::string_view kDotted = " as dotted key-value pair";
  if (text.starts_with("cannot insert '") && text.ends_with("' into existing inline table")) {
    return named(HeaderKeyOn(line), "cannot be added to an inline table given before");
  }
  if (!text.starts_with(kRedefine)) {
    return std::string(description);
  }
  text.remove_prefix(kRedefine.size());
  if (text.ends_with(kDotted)) {
    const std::string_view kind = text.substr(0, text.size() - kDotted.size());
    return named(KeyPartAt(line, ByteOfColumn(line, at.column)),
                 "given more than once: first as " + WithArticle(kind) + ", then as a dotted key");
  }
  const std::string key =
      header ? HeaderKeyOn(line) : PairKeyBefore(line, ByteOfColumn(line, at.column));
  const std::string_view kind = text.substr(0, text.find(" '"));
  if (text.ends_with("' as table")) {
    return named(key, "given more than once: first as " + WithArticle(kind) + ", then as a table");
  }
  if (text.ends_with("' as array-of-tables")) {
    return named(key, "given more than once: first as " + WithArticle(kind) +
                          ", then as an array of tables");
  }
  return named(key, "given more than once");
}

// Problems of one file, each with the line it belongs to, reported in line
// order (and in the order found within a line).
class TProblems {
 public:
  explicit TProblems(std::string_view fileName) : FileName_(fileName) {}

  void Add(std::size_t line, std::string problem) {
    Items_.emplace_back(line, At(FileName_, line) + problem);
  }
  bool Empty() const { return Items_.empty(); }

  [[noreturn]] void Raise() {
    std::stable_sort(Items_.begin(), Items_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> lines;
    lines.reserve(Items_.size());
    for (auto& item : Items_) {
      lines.push_back(std::move(item.second));
    }
    throw EJarFileError(FileName_, lines);
  }

 private:
  std::string_view FileName_;
  std::vector<std::pair<std::size_t, std::string>> Items_;
};

// A well-formed name and the line of its key.
struct TNameAt {
  std::string Name;
  std::size_t Line = 0;
};

// The kind a [[jar]] table names with its model key: linear without one;
// nothing, with the problem reported, for any other value.
std::optional<bool> IsConduction(const toml::table& table, TProblems& problems) {
  const toml::node* model = table.get(detail::kModelKey);
  if (model == nullptr) {
    return false;
  }
  if (const auto* text = model->as_string()) {
    if (text->get() == detail::kLinearModel) {
      return false;
    }
    if (text->get() == detail::kConductionModel) {
      return true;
    }
  }
  problems.Add(LineOf(model->source()), detail::ModelRule());
  return std::nullopt;
}

std::optional<double> NumberOf(const toml::node& node) {
  if (const auto* real = node.as_floating_point()) {
    return real->get();
  }
  if (const auto* whole = node.as_integer()) {
    return static_cast<double>(whole->get());
  }
  return std::nullopt;
}

// One [[jar]] table. Returns the jar when every key is right; its name, when
// well formed, is returned in `name` either way so that duplicates are
// found among all jars.
std::optional<ACalc::TJarProfile> ReadJar(const toml::table& table, TProblems& problems,
                                          std::optional<TNameAt>& name) {
  const std::size_t line = LineOf(table.source());
  bool good = true;
  const auto report = [&](std::size_t at, std::string problem) {
    problems.Add(at, std::move(problem));
    good = false;
  };
  const auto readName = [&](std::size_t at, const toml::node& node, std::string& out) {
    if (const auto* text = node.as_string()) {
      if (auto problem = detail::NameProblem(text->get())) {
        report(at, std::move(*problem));
      } else {
        out = text->get();
        name = TNameAt{out, at};
      }
    } else {
      report(at, detail::NameRule());
    }
  };

  const std::optional<bool> conduction = IsConduction(table, problems);
  if (!conduction) {
    // Which keys belong depends on the model: the name is still read, so
    // that duplicates are found.
    if (const toml::node* node = table.get(detail::kNameKey)) {
      std::string ignored;
      readName(LineOf(node->source()), *node, ignored);
    }
    return std::nullopt;
  }

  if (*conduction) {
    ACalc::TConductionProfile jar;
    bool haveName = false;
    std::array<bool, detail::kConductionKeyCount> have{};
    for (const auto& [key, node] : table) {
      const std::size_t at = LineOf(key.source());
      if (key.str() == detail::kNameKey) {
        haveName = true;
        readName(at, node, jar.Name);
        continue;
      }
      if (key.str() == detail::kModelKey) {
        continue;
      }
      const std::string_view written = key.str();  // structured bindings are not captured
      const auto* known =
          std::find_if(std::begin(detail::kConductionKeys), std::end(detail::kConductionKeys),
                       [written](const detail::TNumberKey& k) { return k.Key == written; });
      if (known == std::end(detail::kConductionKeys)) {
        report(at, text::QuoteInput(key.str()) +
                       ": unknown key; a conduction jar has only name, model, radius, height, "
                       "diffusivity, start_temp, come_up, autoclave_cool_speed and "
                       "cooling_medium");
        continue;
      }
      const auto index = static_cast<std::size_t>(known - std::begin(detail::kConductionKeys));
      have[index] = true;
      const std::optional<double> value = NumberOf(node);
      if (!value) {
        report(at, detail::NumberRule(*known));
      } else if (auto problem = detail::NumberProblem(*known, *value)) {
        report(at, std::move(*problem));
      } else {
        detail::SetConductionValue(jar, index, *value);
      }
    }
    if (!haveName) {
      report(line, std::string(detail::kNameKey) + ": missing");
    }
    for (std::size_t i = 0; i < have.size(); ++i) {
      if (!have[i]) {
        report(line, std::string(detail::kConductionKeys[i].Key) + ": missing");
      }
    }
    if (!good) {
      return std::nullopt;
    }
    return jar;
  }

  ACalc::TModel jar;
  bool haveName = false;
  bool haveTime100 = false;
  bool haveHeat = false;
  bool haveCool = false;
  const auto readSpeed = [&](const toml::key& key, const toml::node& node, double& speed) {
    const std::size_t at = LineOf(key.source());
    const std::optional<double> value = NumberOf(node);
    if (!value) {
      report(at, detail::SpeedRule(key.str()));
    } else if (auto problem = detail::SpeedProblem(key.str(), *value)) {
      report(at, std::move(*problem));
    } else {
      speed = *value;
    }
  };

  for (const auto& [key, node] : table) {
    const std::size_t at = LineOf(key.source());
    if (key.str() == detail::kNameKey) {
      haveName = true;
      readName(at, node, jar.Name);
    } else if (key.str() == detail::kModelKey) {
      // "linear", said out loud.
    } else if (key.str() == detail::kTime100Key) {
      haveTime100 = true;
      if (const auto* whole = node.as_integer()) {
        if (auto problem = detail::Time100Problem(whole->get())) {
          report(at, std::move(*problem));
        } else {
          jar.Time100 = static_cast<std::int32_t>(whole->get());
        }
      } else {
        report(at, detail::Time100Rule());
      }
    } else if (key.str() == detail::kHeatSpeedKey) {
      haveHeat = true;
      readSpeed(key, node, jar.HeatSpeed);
    } else if (key.str() == detail::kCoolSpeedKey) {
      haveCool = true;
      readSpeed(key, node, jar.CoolSpeed);
    } else {
      const std::string_view written = key.str();
      const bool ofConduction =
          std::any_of(std::begin(detail::kConductionKeys), std::end(detail::kConductionKeys),
                      [written](const detail::TNumberKey& k) { return k.Key == written; });
      report(at, text::QuoteInput(key.str()) +
                     ": unknown key; a jar has only name, time100, heat_speed and cool_speed" +
                     (ofConduction ? " (a conduction jar says model = \"conduction\")" : ""));
    }
  }
  const std::pair<bool, std::string_view> required[] = {{haveName, detail::kNameKey},
                                                        {haveTime100, detail::kTime100Key},
                                                        {haveHeat, detail::kHeatSpeedKey},
                                                        {haveCool, detail::kCoolSpeedKey}};
  for (const auto& [present, key] : required) {
    if (!present) {
      report(line, std::string(key) + ": missing");
    }
  }
  if (!good) {
    return std::nullopt;
  }
  return jar;
}

std::string JarsRule() { return std::string(detail::kJarKey) + ": must be [[jar]] tables"; }

TJarList ParseChecked(std::string_view content, std::string_view fileName) {
  // The same bound as for a file read from the disk, so that text from
  // anywhere else cannot make the parser's tree exhaust memory either.
  if (content.size() > kMaxFileBytes) {
    throw EJarFileError(fileName,
                        {At(fileName) + "is larger than " +
                         text::FormatInt(static_cast<std::int64_t>(kMaxFileBytes)) + " bytes"});
  }
  if (const auto line = TooDeepAt(content, kMaxNesting)) {
    throw EJarFileError(fileName,
                        {At(fileName, *line) + "keys, tables and arrays nest more than " +
                         text::FormatInt(static_cast<std::int64_t>(kMaxNesting)) + " levels deep"});
  }
  toml::parse_result parsed = toml::parse(content);
  if (!parsed) {
    const toml::parse_error& error = parsed.error();
    throw EJarFileError(fileName, {At(fileName, LineOf(error.source())) +
                                   text::EscapeControls(ParserProblem(error, content))});
  }

  TProblems problems(fileName);
  TJarList list;
  list.Path = std::string(fileName);
  // The first jar with each name (by its comparison key): its line and its
  // name as written.
  std::map<std::string, std::pair<std::size_t, std::string>, std::less<>> seen;
  for (const auto& [key, node] : parsed.table()) {
    const std::size_t at = LineOf(key.source());
    if (key.str() != detail::kJarKey) {
      problems.Add(
          at, text::QuoteInput(key.str()) + ": unknown key; the file holds only [[jar]] tables");
      continue;
    }
    // An empty array is refused as well: a [[jar]] appended after it would
    // break the file.
    const toml::array* jars = node.as_array();
    if (jars == nullptr || jars->empty()) {
      problems.Add(at, JarsRule());
      continue;
    }
    std::size_t count = 0;
    for (const toml::node& element : *jars) {
      const std::size_t line = LineOf(element.source());
      if (count == kMaxJars) {
        problems.Add(line, std::string(detail::kJarKey) + ": more than " +
                               text::FormatInt(static_cast<std::int64_t>(kMaxJars)) +
                               " jars in one file");
        break;
      }
      ++count;
      // An inline table could be read as well, but a [[jar]] appended after
      // an inline array would break the file.
      const toml::table* table = element.as_table();
      if (table == nullptr || table->is_inline()) {
        problems.Add(line, JarsRule());
        continue;
      }
      std::optional<TNameAt> name;
      std::optional<ACalc::TJarProfile> jar = ReadJar(*table, problems, name);
      if (name) {
        if (auto problem = detail::BuiltInNameProblem(name->Name)) {
          problems.Add(name->Line, std::move(*problem));
          continue;
        }
        const auto [first, isNew] =
            seen.emplace(detail::NameKey(name->Name), std::pair(line, name->Name));
        if (!isNew) {
          problems.Add(name->Line, detail::DuplicateNameProblem(name->Name, first->second.second,
                                                                first->second.first));
          continue;
        }
      }
      if (jar) {
        list.Jars.push_back({std::move(*jar), line});
      }
    }
  }
  if (!problems.Empty()) {
    problems.Raise();
  }
  return list;
}

}  // namespace

TJarList ParseJarText(std::string_view content, std::string_view fileName) {
  // The parser reports its errors as values, but it and our walk of its
  // tree still allocate, and the standard library may throw on the way
  // (std::bad_alloc, std::length_error). Whatever comes out must reach the
  // caller as a problem of this file, not as an exception it does not know.
  // Such a failure belongs to no line of the file, so it names the file.
  try {
    return ParseChecked(content, fileName);
  } catch (const EJarFileError&) {
    throw;
  } catch (const std::exception& error) {
    throw EJarFileError(fileName,
                        {At(fileName) + "cannot be read: " + text::EscapeControls(error.what())});
  }
}

TJarList ReadJarFile(std::string_view path) {
  std::string content;
  try {
    content = files::ReadWholeFile(files::PathFromUtf8(path), kMaxFileBytes);
  } catch (const files::EFileError& error) {
    throw EJarFileError(path, {error.what()});
  }
  return ParseJarText(content, path);
}

}  // namespace jarheat::jars
