#pragma once

// Files as the program's readers and writers need them: paths given as UTF-8
// on every system, a whole file read with a bound on its size, and a file
// replaced in one step so that a crash or a full disk never leaves half of
// it behind.

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace jarheat::files {

// A failure to read or write a file. The message names the file (as UTF-8)
// and says what went wrong: "PATH: cannot open: No such file or directory".
class EFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Paths from and to UTF-8 text. On Windows a path is wide characters inside,
// so Cyrillic names survive; elsewhere the bytes are kept as they are.
std::filesystem::path PathFromUtf8(std::string_view utf8);
std::string PathToUtf8(const std::filesystem::path& path);

// The whole content of a file. Raises EFileError when it cannot be read, is
// a folder, or holds more than `maxBytes` bytes (so that a wrong name such as
// /dev/zero cannot exhaust memory). A pipe is read to its end, so that
// `<(command)` works as a file name.
std::string ReadWholeFile(const std::filesystem::path& path, std::size_t maxBytes);

// Replaces (or creates) `path` with `content`: the bytes go to a new
// temporary file in the same folder, are flushed to the disk, and the
// temporary file is then renamed over `path`. When anything fails the old
// file is untouched, the temporary file is removed and EFileError is
// raised. A symbolic link is followed, so the link stays a link (also one
// whose file does not exist yet). A new file gets the usual permissions
// (0666 less the umask); a replaced one keeps its own. The folder must
// exist: a mistyped folder is the user's mistake to hear about, not a
// reason to make a new tree ("PATH: cannot create: there is no folder
// FOLDER"), and nothing is created.
void WriteFileAtomically(const std::filesystem::path& path, std::string_view content);

// WriteFileAtomically that first creates the missing parent folders. Only
// for the files the program keeps in a place of its own (the own-jar file
// under the configuration folder), which on a fresh system does not exist
// yet.
void WriteFileAtomicallyMakingFolders(const std::filesystem::path& path, std::string_view content);

}  // namespace jarheat::files
