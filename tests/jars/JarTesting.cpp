/*
 * Builds the text that jar tests feed in and compare against: repeated pieces, a TOML jar table,
 * and a printed form of a parsed list.
 */
#include "tests/jars/JarTesting.h"

#include <array>
#include <charconv>

namespace jarheat::test {
namespace {

std::string Exact(double value) {
  std::array<char, 64> buffer{};
  // The shortest round-trip form of a double fits easily in 64 characters. to_chars writes no
  // terminator, so result.ptr marks the end.
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

}  // namespace

std::string Repeated(std::string_view piece, std::size_t count) {
  std::string out;
  out.reserve(piece.size() * count);
  for (std::size_t i = 0; i < count; ++i) {
    out += piece;
  }
  return out;
}

std::string Described(const jars::TJarList& list) {
  std::string out;
  for (const jars::TOwnJar& jar : list.Jars) {
    out += std::to_string(jar.Line) + ": " + jar.Model.Name + " | " +
           std::to_string(jar.Model.Time100) + " | " + Exact(jar.Model.HeatSpeed) + " | " +
           Exact(jar.Model.CoolSpeed) + "\n";
  }
  return out;
}

std::string JarTable(std::string_view name, std::string_view time100, std::string_view heat,
                     std::string_view cool) {
  // Values go in unquoted, so a caller passes a string name with its own quotes.
  return "[[jar]]\nname = " + std::string(name) + "\ntime100 = " + std::string(time100) +
         "\nheat_speed = " + std::string(heat) + "\ncool_speed = " + std::string(cool) + "\n";
}

}  // namespace jarheat::test
