/*
 * Builds TOML input for jar lists and renders parsed lists as text for comparison. The two table
 * builders paste values in unchanged, so a caller can write malformed ones as easily as good ones.
 * Described goes the other way, one line per jar, with its doubles passing through Exact.
 */
#include "tests/jars/JarTesting.h"

#include <array>
#include <charconv>

namespace jarheat::test {
namespace {

std::string Exact(double value) {
  // The shortest form that reads back to the same double takes far fewer than 64 characters: 0.15
  // gives "0.15", 20.0 gives "20".
  std::array<char, 64> buffer{};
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
    out += std::to_string(jar.Line) + ": " + jar.Name();
    // A null result here means the profile is linear, which the dereference in the else branch
    // relies on.
    if (const ACalc::TConductionProfile* c = ACalc::ConductionProfile(jar.Profile)) {
      out += " | conduction";
      for (const double value :
           {c->Body.Radius, c->Body.Height, c->Body.Diffusivity, c->Program.StartTemp,
            c->Program.ComeUp, c->Program.CoolSpeed, c->Program.CoolingMedium}) {
        out += " | " + Exact(value);
      }
    } else {
      const ACalc::TModel& model = *ACalc::LinearProfile(jar.Profile);
      out += " | " + std::to_string(model.Time100) + " | " + Exact(model.HeatSpeed) + " | " +
             Exact(model.CoolSpeed);
    }
    out += "\n";
  }
  return out;
}

std::string JarTable(std::string_view name, std::string_view time100, std::string_view heat,
                     std::string_view cool) {
  return "[[jar]]\nname = " + std::string(name) + "\ntime100 = " + std::string(time100) +
         "\nheat_speed = " + std::string(heat) + "\ncool_speed = " + std::string(cool) + "\n";
}

std::string ConductionTable(std::string_view name,
                            const std::vector<std::pair<std::string, std::string>>& changes) {
  // The order here fixes each key's line number in the table; text values carry their own TOML
  // quotes.
  std::vector<std::pair<std::string, std::string>> keys = {{"model", "\"conduction\""},
                                                           {"radius", "40"},
                                                           {"height", "110"},
                                                           {"diffusivity", "0.15"},
                                                           {"start_temp", "20"},
                                                           {"come_up", "20"},
                                                           {"autoclave_cool_speed", "2.6667"},
                                                           {"cooling_medium", "40"}};
  for (const auto& [key, value] : changes) {
    for (auto& item : keys) {
      // Replacing in place keeps the order; a repeated key's last value wins, and an unlisted key
      // adds nothing.
      if (item.first == key) {
        item.second = value;
      }
    }
  }
  std::string out = "[[jar]]\nname = " + std::string(name) + "\n";
  for (const auto& [key, value] : keys) {
    if (!value.empty()) {
      out += key + " = " + value + "\n";
    }
  }
  return out;
}

}  // namespace jarheat::test
