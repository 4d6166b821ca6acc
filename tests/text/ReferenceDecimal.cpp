#include "ReferenceDecimal.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace reference {
namespace {

// A decimal number as a map from place (power of ten) to digit.
using Places = std::map<int, int>;

// Exact expansion of a positive finite double, one entry per place.
Places Exact(double magnitude) {
  char buffer[1024];
  std::snprintf(buffer, sizeof buffer, "%.790e", magnitude);
  std::string text(buffer);
  const auto e = text.find('e');
  const int exponent = std::atoi(text.c_str() + e + 1);
  std::string digits;
  for (std::size_t i = 0; i < e; ++i) {
    if (text[i] != '.') {
      digits += text[i];
    }
  }
  Places places;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (digits[i] != '0') {
      places[exponent - static_cast<int>(i)] = digits[i] - '0';
    }
  }
  return places;
}

int Highest(const Places& p) { return p.rbegin()->first; }
int Lowest(const Places& p) { return p.begin()->first; }
int DigitAt(const Places& p, int place) {
  const auto it = p.find(place);
  return it == p.end() ? 0 : it->second;
}

// Adds one unit at `place`, carrying upwards.
void AddUnit(Places& p, int place) {
  for (;;) {
    const int d = DigitAt(p, place) + 1;
    if (d < 10) {
      p[place] = d;
      return;
    }
    p.erase(place);
    ++place;
  }
}

// Drops every place below `lowestKept`; returns the dropped places.
Places Cut(Places& p, int lowestKept) {
  Places dropped;
  for (auto it = p.begin(); it != p.end() && it->first < lowestKept;) {
    dropped.insert(*it);
    it = p.erase(it);
  }
  return dropped;
}

bool IsExactHalf(const Places& dropped, int firstDroppedPlace) {
  if (DigitAt(dropped, firstDroppedPlace) != 5) {
    return false;
  }
  return dropped.size() == 1;
}

// Rounds to `digits` significant digits, ties to even, on the exact value.
// Returns whether the rounding increased the value.
bool RoundSignificantHalfEven(Places& p, int digits) {
  const int lowestKept = Highest(p) - digits + 1;
  Places dropped = Cut(p, lowestKept);
  if (dropped.empty()) {
    return false;
  }
  const int first = DigitAt(dropped, lowestKept - 1);
  const bool up = first > 5 || (first == 5 && !IsExactHalf(dropped, lowestKept - 1)) ||
                  (IsExactHalf(dropped, lowestKept - 1) && DigitAt(p, lowestKept) % 2 == 1);
  if (up) {
    AddUnit(p, lowestKept);
  }
  return up;
}

std::string Layout(const Places& p, int highest, int lowest, const std::string& symbol) {
  std::string out;
  for (int place = highest; place >= lowest; --place) {
    if (place == -1) {
      out += symbol;
    }
    out += static_cast<char>('0' + DigitAt(p, place));
  }
  return out;
}

}  // namespace

std::string General(double value, int precision, const std::string& symbol) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Inf" : "Inf";
  if (value == 0) return "0";
  Places p = Exact(std::fabs(value));
  RoundSignificantHalfEven(p, 17);
  const int lowestKept = Highest(p) - precision + 1;
  const Places dropped = Cut(p, lowestKept);
  if (DigitAt(dropped, lowestKept - 1) >= 5) {
    AddUnit(p, lowestKept);
  }
  const int exponent = Highest(p);
  std::string out = value < 0 ? "-" : "";
  if (exponent >= -5 && exponent <= precision - 1) {
    out += Layout(p, std::max(exponent, 0), std::min(Lowest(p), 0), symbol);
  } else {
    // Mantissa digits written with the decimal symbol after the first.
    Places mantissa;
    for (const auto& [place, digit] : p) {
      mantissa[place - exponent] = digit;
    }
    out += Layout(mantissa, 0, std::min(Lowest(mantissa), 0), symbol);
    out += 'E';
    out += std::to_string(exponent);
  }
  return out;
}

std::string Fixed(double value, int decimals, const std::string& symbol) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Inf" : "Inf";
  Places p;
  if (value != 0) {
    p = Exact(std::fabs(value));
  }
  // The digit string the rounding works from, as a list of places: exact
  // when at most 17 significant digits, else rounded to 17; zeros left by
  // a carry are no digits, zeros kept by rounding down are.
  int lowestDigit = p.empty() ? 0 : Lowest(p);
  if (!p.empty() && Highest(p) - Lowest(p) + 1 > 17) {
    const bool up = RoundSignificantHalfEven(p, 17);
    if (up) {
      lowestDigit = Lowest(p);
    } else {
      lowestDigit = Highest(p) - 16;
    }
  }
  const Places dropped = Cut(p, -decimals);
  // The dropped digit string runs from place -decimals-1 down to the lowest
  // digit of the working string.
  std::string tail;
  for (int place = -decimals - 1; place >= lowestDigit; --place) {
    tail += static_cast<char>('0' + DigitAt(dropped, place));
  }
  bool up = !tail.empty() && tail[0] >= '5';
  if (!up && tail.size() >= 4 && tail[0] == '4') {
    bool nines = true;
    for (std::size_t i = 1; i + 2 < tail.size(); ++i) {
      nines = nines && tail[i] == '9';
    }
    up = nines && (tail[tail.size() - 2] == '8' || tail[tail.size() - 2] == '9');
  }
  if (up) {
    AddUnit(p, -decimals);
  }
  const int highest = p.empty() ? 0 : std::max(Highest(p), 0);
  std::string out = Layout(p, highest, -decimals, symbol);
  if (value < 0 && !p.empty()) {
    out.insert(out.begin(), '-');
  }
  return out;
}

}  // namespace reference
