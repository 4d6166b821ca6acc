#pragma once

// Files for tests: a folder of their own, its files' bytes, and a bound on
// the size of the files this process writes, under which a write fails as
// on a full disk (for root too, whom permissions never stop).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace jarheat::test {

// The message of the `Error` that `action` raises, or "" when it raises
// none.
template <class Error, class Action>
std::string ErrorText(Action action) {
  try {
    action();
  } catch (const Error& error) {
    return error.what();
  }
  return "";
}

// A new, empty folder under the system's temporary folder, removed with
// everything in it when the object goes.
class TTestFolder {
 public:
  TTestFolder();
  ~TTestFolder();
  TTestFolder(const TTestFolder&) = delete;
  TTestFolder& operator=(const TTestFolder&) = delete;

  const std::filesystem::path& Path() const { return Path_; }
  // The folder as UTF-8 text with "/" between its parts, as command lines
  // and messages take it on every system.
  std::string Text() const;
  // `name` inside the folder, as UTF-8 text.
  std::string File(std::string_view name) const;

 private:
  std::filesystem::path Path_;
};

// The bytes of a file, for comparisons; "" when it cannot be read.
std::string FileBytes(const std::filesystem::path& path);
// Writes `content` to `path` directly (no temporary file), creating it.
void PutFile(const std::filesystem::path& path, std::string_view content);
// The same for a path given as UTF-8 text, such as TTestFolder::File's. (A
// std::string turned into a path by itself is read in the ANSI code page
// on Windows, which garbles Cyrillic names.)
std::string FileBytes(const std::string& utf8Path);
void PutFile(const std::string& utf8Path, std::string_view content);
// The names of the entries of a folder, sorted (on Windows without the
// lock files of UpdateFileLocked).
std::string FolderListing(const std::filesystem::path& folder);

#if !defined(_WIN32)
// A Unix socket bound at `path` while the object lives, as a server leaves
// one in the file system.
class TSocketNode {
 public:
  explicit TSocketNode(std::filesystem::path path);
  ~TSocketNode();
  TSocketNode(const TSocketNode&) = delete;
  TSocketNode& operator=(const TSocketNode&) = delete;
  const std::filesystem::path& Path() const { return Path_; }

 private:
  std::filesystem::path Path_;
  int Fd_ = -1;
};

// A pseudo-terminal of this process's own, open while the object lives:
// Path() is its device node (/dev/pts/N), a device that exists only for the
// test, so that no test comes near a device of the machine's.
class TTerminalNode {
 public:
  TTerminalNode();
  ~TTerminalNode();
  TTerminalNode(const TTerminalNode&) = delete;
  TTerminalNode& operator=(const TTerminalNode&) = delete;
  const std::filesystem::path& Path() const { return Path_; }

 private:
  std::filesystem::path Path_;
  int Master_ = -1;
};

// What `action` gives (or "raised: " and the message of what it raised)
// when run by a user whom permissions stop: in a child process that
// becomes "nobody" when this one is root, and as this user otherwise.
std::string AsUnprivileged(const std::function<std::string()>& action);

// While it lives, a write that would make any file larger than `bytes`
// fails with EFBIG instead of raising SIGXFSZ.
class TFileSizeLimit {
 public:
  explicit TFileSizeLimit(std::uint64_t bytes);
  ~TFileSizeLimit();
  TFileSizeLimit(const TFileSizeLimit&) = delete;
  TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

 private:
  std::uint64_t OldSoft_ = 0;
  void (*OldHandler_)(int) = nullptr;
};
#endif

}  // namespace jarheat::test
