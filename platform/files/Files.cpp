#include "platform/files/Files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <system_error>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace jarheat::files {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void Fail(const fs::path& path, std::string_view what, int error) {
  std::string message = PathToUtf8(path);
  message += ": ";
  message += what;
  if (error != 0) {
    message += ": ";
    message += std::generic_category().message(error);
  }
  throw EFileError(message);
}

#if defined(_WIN32)
using Handle = int;
Handle OpenRead(const fs::path& path) {
  int fd = -1;
  return _wsopen_s(&fd, path.c_str(), _O_RDONLY | _O_BINARY, _SH_DENYNO, 0) == 0 ? fd : -1;
}
Handle CreateExclusive(const fs::path& path) {
  int fd = -1;
  return _wsopen_s(&fd, path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _SH_DENYNO,
                   _S_IREAD | _S_IWRITE) == 0
             ? fd
             : -1;
}
long long ReadSome(Handle fd, char* buffer, std::size_t size) {
  return _read(fd, buffer, static_cast<unsigned>(size > 1u << 30 ? 1u << 30 : size));
}
long long WriteSome(Handle fd, const char* data, std::size_t size) {
  return _write(fd, data, static_cast<unsigned>(size > 1u << 30 ? 1u << 30 : size));
}
bool Sync(Handle fd) { return _commit(fd) == 0; }
bool Close(Handle fd) { return _close(fd) == 0; }
#else
using Handle = int;
Handle OpenRead(const fs::path& path) { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); }
Handle CreateExclusive(const fs::path& path) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}
long long ReadSome(Handle fd, char* buffer, std::size_t size) { return ::read(fd, buffer, size); }
long long WriteSome(Handle fd, const char* data, std::size_t size) {
  return ::write(fd, data, size);
}
bool Sync(Handle fd) { return ::fsync(fd) == 0; }
bool Close(Handle fd) { return ::close(fd) == 0; }
#endif

// Whether a byte of UTF-8 text continues the character before it.
constexpr bool ContinuesCharacter(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// A name for the temporary file next to `target` that no other writer
// picks: the target's name, a dot and random letters. A name near the
// longest allowed is cut, between two characters, to make room for the
// letters. The bound is 255 bytes of UTF-8 on every system: Linux counts
// bytes, and although Windows itself counts 255 UTF-16 units (never more
// than the bytes), a Windows program under wine keeps its files on a Linux
// file system.
fs::path TemporaryNameFor(const fs::path& target) {
  static thread_local std::mt19937_64 random{std::random_device{}()};
  constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz0123456789";
  constexpr std::size_t kLongestName = 255;
  std::string suffix = ".tmp-";
  for (int i = 0; i < 10; ++i) {
    suffix += kLetters[random() % kLetters.size()];
  }
  std::string name = PathToUtf8(target.filename());
  if (name.size() + suffix.size() > kLongestName) {
    std::size_t keep = kLongestName - suffix.size();
    while (keep > 0 && ContinuesCharacter(name[keep])) {
      --keep;
    }
    name.resize(keep);
  }
  return target.parent_path() / PathFromUtf8(name + suffix);
}

// The file that `path` names once its links are followed, so that a link
// stays a link; a link may point to a file that does not exist yet.
fs::path FollowedLinks(const fs::path& path) {
  // As many links as the systems themselves follow before giving up.
  constexpr int kMostLinks = 40;
  fs::path target = path;
  for (int hop = 0; hop < kMostLinks; ++hop) {
    std::error_code status;
    if (!fs::is_symlink(target, status)) {
      return target;
    }
    const fs::path next = fs::read_symlink(target, status);
    if (status) {
      Fail(path, "cannot follow the link", status.value());
    }
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
  Fail(path, "cannot follow the link", ELOOP);
}

}  // namespace

fs::path PathFromUtf8(std::string_view utf8) {
  const std::u8string text(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size());
  return fs::path(text);
}

std::string PathToUtf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

std::string ReadWholeFile(const fs::path& path, std::size_t maxBytes) {
  std::error_code status;
  if (fs::is_directory(path, status)) {
    Fail(path, "is a folder, not a file", 0);
  }
  const Handle fd = OpenRead(path);
  if (fd < 0) {
    Fail(path, "cannot open", errno);
  }
  std::string content;
  char buffer[1 << 16];
  while (true) {
    const long long got = ReadSome(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      const int error = errno;
      Close(fd);
      Fail(path, "cannot read", error);
    }
    if (got == 0) {
      break;
    }
    if (content.size() + static_cast<std::size_t>(got) > maxBytes) {
      Close(fd);
      Fail(path, "is larger than " + std::to_string(maxBytes) + " bytes", 0);
    }
    content.append(buffer, static_cast<std::size_t>(got));
  }
  Close(fd);
  return content;
}

namespace {

// Writes `target`, which is no link, through a temporary file beside it.
void WriteFollowed(const fs::path& target, std::string_view content) {
  std::error_code status;

  fs::path temporary;
  Handle fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = TemporaryNameFor(target);
    fd = CreateExclusive(temporary);
    if (fd < 0 && errno != EEXIST) {
      Fail(target, "cannot create a temporary file beside it", errno);
    }
  }
  if (fd < 0) {
    Fail(target, "cannot create a temporary file beside it", EEXIST);
  }
  const auto abandon = [&](std::string_view what, int error) {
    Close(fd);
    std::error_code ignored;
    fs::remove(temporary, ignored);
    Fail(target, what, error);
  };

#if !defined(_WIN32)
  // A replaced file keeps its permissions.
  struct stat old {};
  if (::stat(target.c_str(), &old) == 0 && ::fchmod(fd, old.st_mode & 07777) != 0) {
    abandon("cannot keep the permissions", errno);
  }
#endif

  std::size_t done = 0;
  while (done < content.size()) {
    const long long wrote = WriteSome(fd, content.data() + done, content.size() - done);
    if (wrote < 0 && errno == EINTR) {
      continue;
    }
    if (wrote <= 0) {
      abandon("cannot write", wrote < 0 ? errno : ENOSPC);
    }
    done += static_cast<std::size_t>(wrote);
  }
  if (!Sync(fd)) {
    abandon("cannot write", errno);
  }
  if (!Close(fd)) {
    const int error = errno;
    fs::remove(temporary, status);
    Fail(target, "cannot write", error);
  }
  fs::rename(temporary, target, status);
  if (status) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    Fail(target, "cannot replace", status.value());
  }
}

}  // namespace

void WriteFileAtomically(const fs::path& path, std::string_view content) {
  const fs::path target = FollowedLinks(path);
  const fs::path folder = target.parent_path();
  std::error_code status;
  if (!folder.empty() && !fs::is_directory(folder, status)) {
    Fail(target, "cannot create: there is no folder " + PathToUtf8(folder), 0);
  }
  WriteFollowed(target, content);
}

void WriteFileAtomicallyMakingFolders(const fs::path& path, std::string_view content) {
  std::error_code status;
  const fs::path target = FollowedLinks(path);
  const fs::path folder = target.parent_path();
  if (!folder.empty() && !fs::exists(folder, status)) {
    fs::create_directories(folder, status);
    if (status) {
      Fail(folder, "cannot create the folder", status.value());
    }
  }
  WriteFollowed(target, content);
}

}  // namespace jarheat::files
