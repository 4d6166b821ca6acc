#pragma once

// Logs in files: read a piece at a time, and the first part of one for a
// look before it is read.

#include <cstddef>
#include <string>
#include <string_view>

#include "logs/LogReader.h"

namespace jarheat::logs {

// Reads the log in the file at `path` (UTF-8) a piece at a time; messages
// name it by `path`. Raises files::EFileError when the file cannot be read
// and ELogError as ReadLog.
TLog ReadLogFile(std::string_view path, const TReadOptions& options);

// How much of a file a preview shows.
inline constexpr std::size_t kHeadBytes = 64 * 1024;

// The first whole lines of the file at `path` within `maxBytes` (all of a
// shorter file). Raises files::EFileError.
std::string ReadLogHead(std::string_view path, std::size_t maxBytes = kHeadBytes);

}  // namespace jarheat::logs
