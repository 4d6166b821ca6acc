// Reading the own-jar file. The only file that sees the TOML library.

#include <algorithm>
#include <cstdint>
#include <map>
#include <exception>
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

// One [[jar]] table. Returns the jar when every key is right; its name, when
// well formed, is returned in `name` either way so that duplicates are
// found among all jars.
std::optional<ACalc::TModel> ReadJar(const toml::table& table, TProblems& problems,
                                     std::optional<TNameAt>& name) {
  const std::size_t line = LineOf(table.source());
  ACalc::TModel jar;
  bool haveName = false;
  bool haveTime100 = false;
  bool haveHeat = false;
  bool haveCool = false;
  bool good = true;
  const auto report = [&](std::size_t at, std::string problem) {
    problems.Add(at, std::move(problem));
    good = false;
  };
  const auto readSpeed = [&](const toml::key& key, const toml::node& node, double& speed) {
    const std::size_t at = LineOf(key.source());
    std::optional<double> value;
    if (const auto* real = node.as_floating_point()) {
      value = real->get();
    } else if (const auto* whole = node.as_integer()) {
      value = static_cast<double>(whole->get());
    }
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
      if (const auto* text = node.as_string()) {
        if (auto problem = detail::NameProblem(text->get())) {
          report(at, std::move(*problem));
        } else {
          jar.Name = text->get();
          name = TNameAt{jar.Name, at};
        }
      } else {
        report(at, detail::NameRule());
      }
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
      report(at, text::QuoteInput(key.str()) +
                     ": unknown key; a jar has only name, time100, heat_speed and cool_speed");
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
    throw EJarFileError(fileName, {At(fileName) + "is larger than " +
                                   text::FormatInt(static_cast<std::int64_t>(kMaxFileBytes)) +
                                   " bytes"});
  }
  if (const auto line = TooDeepAt(content, kMaxNesting)) {
    throw EJarFileError(fileName, {At(fileName, *line) + "keys, tables and arrays nest more than " +
                                   text::FormatInt(static_cast<std::int64_t>(kMaxNesting)) +
                                   " levels deep"});
  }
  toml::parse_result parsed = toml::parse(content);
  if (!parsed) {
    const toml::parse_error& error = parsed.error();
    throw EJarFileError(fileName, {At(fileName, LineOf(error.source())) +
                                   text::EscapeControls(error.description())});
  }

  TProblems problems(fileName);
  TJarList list;
  list.Path = std::string(fileName);
  // The line of the first jar with each name.
  std::map<std::string, std::size_t, std::less<>> seen;
  for (const auto& [key, node] : parsed.table()) {
    const std::size_t at = LineOf(key.source());
    if (key.str() != detail::kJarKey) {
      problems.Add(at, text::QuoteInput(key.str()) +
                           ": unknown key; the file holds only [[jar]] tables");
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
      std::optional<ACalc::TModel> jar = ReadJar(*table, problems, name);
      if (name) {
        if (auto problem = detail::BuiltInNameProblem(name->Name)) {
          problems.Add(name->Line, std::move(*problem));
          continue;
        }
        const auto [first, isNew] = seen.emplace(name->Name, line);
        if (!isNew) {
          problems.Add(name->Line, detail::DuplicateNameProblem(name->Name, first->second));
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
