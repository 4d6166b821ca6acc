#pragma once

// The window program's arguments from a fuzzer's input: the arguments after
// the program's name, each ended by a NUL byte, read as UTF-8.

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <string_view>

inline QStringList ArgumentsFromFuzzInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  QStringList arguments{QStringLiteral("jarheat")};
  for (std::size_t start = 0; start < input.size();) {
    std::size_t end = input.find('\0', start);
    if (end == std::string_view::npos) {
      end = input.size();
    }
    const std::string_view piece = input.substr(start, end - start);
    arguments << QString::fromUtf8(piece.data(), static_cast<qsizetype>(piece.size()));
    start = end + 1;
  }
  return arguments;
}
