#pragma once

// Files as the program's readers and writers need them: paths given as UTF-8
// on every system, a whole file read with a bound on its size, and a file
// replaced in one step so that a crash or a full disk never leaves half of
// it behind.
//
// Every output follows one rule, so that no output option can destroy what
// is not a file of the user's: only a regular file, or a name that does not
// exist yet, is replaced. A symbolic link is followed (the link stays a
// link) and its target must be a regular file too. A device, a FIFO, a
// socket, a folder, a link to nothing, a file the user may not write and a
// file with other hard links are refused before anything is written. Every
// message names the path as the caller gave it.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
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
// not a regular file (a folder, a FIFO, a device: it is opened without
// waiting for a FIFO's writer, so that a wrong name never hangs the
// program), or holds more than `maxBytes` bytes.
std::string ReadWholeFile(const std::filesystem::path& path, std::size_t maxBytes);

// A regular file read a piece at a time, so that a large one never has to
// be in memory whole; opened as ReadWholeFile opens one (never waiting for
// a FIFO), with its messages.
class TReadFile {
 public:
  explicit TReadFile(const std::filesystem::path& path);
  ~TReadFile();
  TReadFile(const TReadFile&) = delete;
  TReadFile& operator=(const TReadFile&) = delete;
  // Up to `size` bytes; 0 at the end.
  std::size_t Read(char* buffer, std::size_t size);
  // Back to the first byte.
  bool Rewind();

 private:
  std::filesystem::path Path;
  int Fd = -1;             // elsewhere than on Windows
  void* Handle = nullptr;  // on Windows
};

// Which file a path names, once its links are followed: the device and the
// inode (on Windows the volume and the file index). Two paths with the same
// identity are one file, however they are spelt.
struct TFileIdentity {
  std::uint64_t Device = 0;
  std::uint64_t Inode = 0;
  bool operator==(const TFileIdentity&) const = default;
};

// The identity of the file at `path`; nothing when there is no file there
// or it cannot be examined.
std::optional<TFileIdentity> IdentityOf(const std::filesystem::path& path);

// What is at a place the program looks for a file of its own.
enum class TPresence {
  Missing,       // nothing there (a link to nothing counts as nothing)
  Present,       // something that a reader then opens and judges
  Unexaminable,  // a folder on the way cannot be searched
};
// `error`, when given, receives the system's message for Unexaminable.
TPresence PresenceOf(const std::filesystem::path& path, std::string* error = nullptr);

// Raises EFileError unless `path` may be written as an output by the rule
// above: a new name in an existing folder, or a regular file (directly or
// through links) that the user may write and that has no other hard links.
void CheckOutputFile(const std::filesystem::path& path);

// Replaces (or creates) `path` with `content` by the output rule: the bytes
// go to a new temporary file in the target's folder, are flushed to the
// disk, and the temporary file is then renamed over the target. When
// anything fails the old file is untouched, the temporary file is removed
// and EFileError is raised. A new file gets the usual permissions (0666
// less the umask); a replaced one keeps its permissions, and its owner and
// group as far as the user may give them. The folder must exist: a
// mistyped folder is the user's mistake to hear about, not a reason to make
// a new tree ("PATH: cannot create: there is no folder FOLDER").
void WriteFileAtomically(const std::filesystem::path& path, std::string_view content);

// WriteFileAtomically with the content made a piece at a time: `start`
// gives a function that appends the next piece to the (emptied) text it is
// handed and returns whether more follow (asked again from the start if
// the write must be made twice, when another file appears at a new name
// meanwhile). Whatever the pieces raise leaves the old file as it was and
// is passed on.
void WriteFileAtomicallyInPieces(const std::filesystem::path& path,
                                 const std::function<std::function<bool(std::string&)>()>& start);

// Whether UpdateFileLocked may make the folders of a new file.
enum class TMissingFolders { Refuse, Make };

// A change of a file's content: the new content from the old one, which is
// nothing when the file does not exist yet. It may raise any exception to
// give up; nothing is written then.
using TFileChange = std::function<std::string(const std::optional<std::string>& old)>;

// Reads the file at `path` (at most `maxBytes`), hands its content to
// `change` and replaces the file with the result as WriteFileAtomically
// does, while holding an exclusive advisory lock on the file from the read
// to the rename (flock on Linux; on Windows LockFileEx on a hidden
// "NAME.lock" beside it, since Windows cannot rename over a file that is
// open, and that lock file stays for the next writer). Updates of one
// file from any number of threads and processes therefore all land, one
// after the other: a file replaced by another writer while this one waited
// for the lock is read again, and when two create a new file at once the
// second finds the first's file and changes that. With
// TMissingFolders::Make the missing folders of a new file are made first
// (only for files the program keeps in a place of its own); a folder is
// never made where a link points to nothing.
void UpdateFileLocked(const std::filesystem::path& path, std::size_t maxBytes,
                      const TFileChange& change, TMissingFolders folders);

}  // namespace jarheat::files
