#pragma once

// The window program's arguments from a fuzzer's input: the arguments after
// the program's name, each ended by a NUL byte, read as UTF-8.

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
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

// Whether a refusal of the window's options names what it refused: it
// starts with one of the arguments as typed, the part of one before its
// "=", or the long form (--name) of an option typed with one dash or two,
// followed by ": ".
inline bool NamesAnArgument(std::string_view message, const QStringList& arguments) {
  const auto startsWith = [&](const std::string& named) {
    return message.size() > named.size() + 1 && message.substr(0, named.size()) == named &&
           message.substr(named.size(), 2) == ": ";
  };
  for (qsizetype k = 1; k < arguments.size(); ++k) {
    const std::string typed = arguments[k].toStdString();
    const std::string head = typed.substr(0, typed.find('='));
    const std::string name = head.substr(std::min(head.find_first_not_of('-'), head.size()));
    if (startsWith(typed) || startsWith(head) || startsWith("--" + name)) return true;
  }
  return false;
}
