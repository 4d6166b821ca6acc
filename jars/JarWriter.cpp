// Appending a jar to the own-jar file.

#include <optional>
#include <string>

#include "jars/JarRules.h"
#include "jars/OwnJars.h"
#include "platform/files/Files.h"
#include "platform/text/NumberText.h"

namespace jarheat::jars {
namespace {

using detail::At;

// A TOML basic string. The rules keep control characters out of names, but
// the escapes make any text safe.
std::string TomlString(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    // Where char is signed, a byte of a multi-byte character such as 0xD0 would be negative, pass
    // the test for values below 0x20 and be escaped by mistake.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte == 0x7F) {
      constexpr std::string_view kDigits = "0123456789ABCDEF";
      // TOML wants four hex digits here; the byte fills the last two, so 0x1F is written as 001F.
      out += "\\u00";
      out += kDigits[byte >> 4];
      out += kDigits[byte & 0x0F];
    } else {
      out += c;
    }
  }
  out += '"';
  return out;
}

// The shortest text that reads back to exactly `value`, kept a TOML float
// by a decimal point or an exponent.
std::string TomlFloat(double value) {
  std::string out = text::FormatShortest(value, ".");
  // Text such as "5" would be an integer to TOML, so it becomes "5.0"; "0.5" and "1e-05" stay as
  // they are.
  if (out.find_first_of(".e") == std::string::npos) {
    out += ".0";
  }
  return out;
}

}  // namespace

std::string WithJarAppended(std::string_view content, const ACalc::TJarProfile& profile) {
  const std::size_t firstBreak = content.find('\n');
  const bool crlf =
      firstBreak != std::string_view::npos && firstBreak > 0 && content[firstBreak - 1] == '\r';
  const std::string_view eol = crlf ? "\r\n" : "\n";

  std::string out(content);
  if (!out.empty()) {
    if (!out.ends_with('\n')) {
      out += eol;
    }
    out += eol;
  }
  out += "[[jar]]";
  out += eol;
  out += "name = " + TomlString(ACalc::JarName(profile));
  out += eol;
  if (const ACalc::TConductionProfile* conduction = ACalc::ConductionProfile(profile)) {
    out += std::string(detail::kModelKey) + " = " + TomlString(detail::kConductionModel);
    out += eol;
    const auto values = detail::ConductionValues(*conduction);
    for (std::size_t i = 0; i < detail::kConductionKeyCount; ++i) {
      out += std::string(detail::kConductionKeys[i].Key) + " = " + TomlFloat(values[i]);
      out += eol;
    }
    return out;
  }
  const ACalc::TModel& jar = *ACalc::LinearProfile(profile);
  out += "time100 = " + text::FormatInt(jar.Time100);
  out += eol;
  out += "heat_speed = " + TomlFloat(jar.HeatSpeed);
  out += eol;
  out += "cool_speed = " + TomlFloat(jar.CoolSpeed);
  out += eol;
  return out;
}

std::size_t AppendJar(std::string_view path, const ACalc::TJarProfile& jar) {
  std::size_t position = 0;
  // Runs under the file's lock, with the content the file has then: a jar
  // another process appended a moment ago is among `taken`, and the index
  // given back is the one the jar really gets.
  const files::TFileChange append = [&](const std::optional<std::string>& old) {
    const std::string content = old.value_or("");
    const TJarList list = ParseJarText(content, path);

    std::vector<std::string> problems = ProfileProblems(jar, list.Jars);
    if (list.Jars.size() >= kMaxJars) {
      problems.push_back(std::string(detail::kJarKey) + ": the file already holds " +
                         text::FormatInt(static_cast<std::int64_t>(kMaxJars)) +
                         " jars, the most one file may");
    }
    for (std::string& problem : problems) {
      problem.insert(0, At(path));
    }
    if (!problems.empty()) {
      throw EJarFileError(path, problems);
    }
    std::string grown = WithJarAppended(content, jar);
    if (grown.size() > kMaxFileBytes) {
      throw EJarFileError(path, {At(path) + "would grow beyond " +
                                 text::FormatInt(static_cast<std::int64_t>(kMaxFileBytes)) +
                                 " bytes, the most one file may"});
    }
    position = list.Jars.size();
    return grown;
  };
  try {
    files::UpdateFileLocked(files::PathFromUtf8(path), kMaxFileBytes, append,
                            files::TMissingFolders::Make);
  } catch (const files::EFileError& error) {
    throw EJarFileError(path, {error.what()});
  }
  return position;
}

}  // namespace jarheat::jars
