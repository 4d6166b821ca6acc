#include "platform/files/Files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <system_error>
#include <utility>
#include <vector>

#if defined(_WIN32)
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/file.h>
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

// The file that `given` names once its links are followed, so that a link
// stays a link.
fs::path FollowedLinks(const fs::path& given) {
  // As many links as the systems themselves follow before giving up.
  constexpr int kMostLinks = 40;
  fs::path target = given;
  for (int hop = 0; hop < kMostLinks; ++hop) {
    std::error_code status;
    if (!fs::is_symlink(target, status)) {
      return target;
    }
    const fs::path next = fs::read_symlink(target, status);
    if (status) {
      Fail(given, "cannot follow the link", status.value());
    }
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
  Fail(given, "cannot follow the link", ELOOP);
}

// What kind of thing is at a place, for the rule's messages.
enum class TKind { Missing, Regular, Folder, Device, Fifo, Socket, Other };

std::string_view KindText(TKind kind) {
  switch (kind) {
    case TKind::Folder:
      return "a folder, not a file";
    case TKind::Device:
      return "a device, not a regular file";
    case TKind::Fifo:
      return "a FIFO (named pipe), not a regular file";
    case TKind::Socket:
      return "a socket, not a regular file";
    case TKind::Missing:
    case TKind::Regular:
    case TKind::Other:
      break;
  }
  return "not a regular file";
}

// "is " or "is a link to TARGET, which is ", before a kind or a state.
std::string Is(const fs::path& given, const fs::path& target) {
  if (given == target) {
    return "is ";
  }
  return "is a link to " + PathToUtf8(target) + ", which is ";
}

// What the rule needs to know of an existing file.
struct TFileFacts {
  TKind Kind = TKind::Missing;
  std::uint64_t Links = 1;
  bool ReadOnly = false;  // no write permission for anyone
  bool Writable = true;   // this user may write it
  TFileIdentity Identity{};
#if !defined(_WIN32)
  struct stat Status {};
#endif
};

#if defined(_WIN32)

// A handle closed when it goes.
class THandle {
 public:
  THandle() = default;
  explicit THandle(HANDLE handle) : Handle_(handle) {}
  ~THandle() {
    if (Valid()) {
      CloseHandle(Handle_);
    }
  }
  THandle(const THandle&) = delete;
  THandle& operator=(const THandle&) = delete;
  bool Valid() const { return Handle_ != INVALID_HANDLE_VALUE && Handle_ != nullptr; }
  HANDLE Get() const { return Handle_; }
  // The handle, no longer closed here.
  HANDLE Release() { return std::exchange(Handle_, INVALID_HANDLE_VALUE); }

 private:
  HANDLE Handle_ = INVALID_HANDLE_VALUE;
};

// The C library's error number for a Windows error, for the messages.
int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_PARAMETER:
      return EINVAL;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_TOO_MANY_OPEN_FILES:
      return EMFILE;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    default:
      return EIO;
  }
}

// Every other opener may read, write, rename and delete the file meanwhile,
// so that a reader never stops a writer's rename.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE OpenShared(const fs::path& path, DWORD access) {
  return CreateFileW(path.c_str(), access, kShareAll, nullptr, OPEN_EXISTING,
                     FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

std::optional<TFileIdentity> IdentityOfHandle(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(handle, &info)) {
    return std::nullopt;
  }
  return TFileIdentity{
      info.dwVolumeSerialNumber,
      (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

// The facts of the file at `target` (no link), or Missing.
TFileFacts Examine(const fs::path& given, const fs::path& target) {
  TFileFacts facts;
  std::error_code status;
  const fs::file_status kind = fs::symlink_status(target, status);
  if (kind.type() == fs::file_type::not_found) {
    return facts;
  }
  if (status) {
    Fail(given, "cannot examine", status.value());
  }
  switch (kind.type()) {
    case fs::file_type::regular:
      facts.Kind = TKind::Regular;
      break;
    case fs::file_type::directory:
      facts.Kind = TKind::Folder;
      break;
    case fs::file_type::character:
    case fs::file_type::block:
      facts.Kind = TKind::Device;
      break;
    case fs::file_type::fifo:
      facts.Kind = TKind::Fifo;
      break;
    case fs::file_type::socket:
      facts.Kind = TKind::Socket;
      break;
    default:
      facts.Kind = TKind::Other;
      break;
  }
  if (facts.Kind != TKind::Regular) {
    return facts;
  }
  facts.Links = fs::hard_link_count(target, status);
  if (status) {
    facts.Links = 1;
  }
  const DWORD attributes = GetFileAttributesW(target.c_str());
  facts.ReadOnly =
      attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
  facts.Writable = !facts.ReadOnly;
  return facts;
}

// Reads all of `handle` into `content`, within `maxBytes`.
void ReadAllOf(HANDLE handle, const fs::path& given, std::size_t maxBytes, std::string& content) {
  char buffer[1 << 16];
  while (true) {
    DWORD got = 0;
    if (!ReadFile(handle, buffer, sizeof buffer, &got, nullptr)) {
      const DWORD error = GetLastError();
      if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) {
        break;
      }
      Fail(given, "cannot read", ErrnoOf(error));
    }
    if (got == 0) {
      break;
    }
    if (content.size() + got > maxBytes) {
      Fail(given, "is larger than " + std::to_string(maxBytes) + " bytes", 0);
    }
    content.append(buffer, got);
  }
}

int CreateExclusive(const fs::path& path) {
  int fd = -1;
  return _wsopen_s(&fd, path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _SH_DENYNO,
                   _S_IREAD | _S_IWRITE) == 0
             ? fd
             : -1;
}
long long WriteSome(int fd, const char* data, std::size_t size) {
  return _write(fd, data, static_cast<unsigned>(size > 1u << 30 ? 1u << 30 : size));
}
bool Sync(int fd) { return _commit(fd) == 0; }
bool Close(int fd) { return _close(fd) == 0; }

// Renames `from` to `to`; with `replace`, over a file that is there. A
// reader that opened the old file without sharing its deletion (another
// program) holds the rename up for a moment, so it is tried a few times.
// Gives 0 or the error.
int RenameFile(const fs::path& from, const fs::path& to, bool replace) {
  const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
  DWORD error = 0;
  for (int attempt = 0; attempt < 50; ++attempt) {
    if (MoveFileExW(from.c_str(), to.c_str(), flags)) {
      return 0;
    }
    error = GetLastError();
    if (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) {
      break;
    }
    Sleep(20);
  }
  return ErrnoOf(error);
}

#else

TKind KindOf(mode_t mode) {
  if (S_ISREG(mode)) return TKind::Regular;
  if (S_ISDIR(mode)) return TKind::Folder;
  if (S_ISCHR(mode) || S_ISBLK(mode)) return TKind::Device;
  if (S_ISFIFO(mode)) return TKind::Fifo;
  if (S_ISSOCK(mode)) return TKind::Socket;
  return TKind::Other;
}

TFileFacts FactsOf(const struct stat& status, bool writable) {
  TFileFacts facts;
  facts.Kind = KindOf(status.st_mode);
  facts.Links = status.st_nlink;
  // Root may write any file, but a file that nobody may write was made
  // read-only on purpose and is not replaced behind its owner's back.
  facts.ReadOnly = (status.st_mode & 0222) == 0;
  facts.Writable = writable;
  facts.Identity = {static_cast<std::uint64_t>(status.st_dev),
                    static_cast<std::uint64_t>(status.st_ino)};
  facts.Status = status;
  return facts;
}

// The facts of the file at `target` (no link), or Missing.
TFileFacts Examine(const fs::path& given, const fs::path& target) {
  struct stat status {};
  if (::lstat(target.c_str(), &status) != 0) {
    // A file where a folder of the path should be leaves no place either;
    // the folder's check then names it.
    if (errno == ENOENT || errno == ENOTDIR) {
      return {};
    }
    Fail(given, "cannot examine", errno);
  }
  return FactsOf(status, ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) == 0);
}

// A descriptor closed when it goes.
class TDescriptor {
 public:
  TDescriptor() = default;
  explicit TDescriptor(int fd) : Fd_(fd) {}
  ~TDescriptor() {
    if (Fd_ >= 0) {
      ::close(Fd_);
    }
  }
  TDescriptor(const TDescriptor&) = delete;
  TDescriptor& operator=(const TDescriptor&) = delete;
  bool Valid() const { return Fd_ >= 0; }
  int Get() const { return Fd_; }
  // The descriptor, no longer closed here.
  int Release() { return std::exchange(Fd_, -1); }

 private:
  int Fd_ = -1;
};

// Opened without waiting for the writer of a FIFO and without taking a
// terminal as the controlling one: whatever is there, the open returns.
int OpenForReading(const fs::path& path) {
  return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

void ReadAllOf(int fd, const fs::path& given, std::size_t maxBytes, std::string& content) {
  char buffer[1 << 16];
  while (true) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      Fail(given, "cannot read", errno);
    }
    if (got == 0) {
      break;
    }
    if (content.size() + static_cast<std::size_t>(got) > maxBytes) {
      Fail(given, "is larger than " + std::to_string(maxBytes) + " bytes", 0);
    }
    content.append(buffer, static_cast<std::size_t>(got));
  }
}

int CreateExclusive(const fs::path& path) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}
long long WriteSome(int fd, const char* data, std::size_t size) { return ::write(fd, data, size); }
bool Sync(int fd) { return ::fsync(fd) == 0; }
bool Close(int fd) { return ::close(fd) == 0; }

// Renames `from` to `to`; with `replace`, over a file that is there.
// Without, a file that appeared meanwhile stays and EEXIST is given. Gives 0
// or the error.
int RenameFile(const fs::path& from, const fs::path& to, bool replace) {
  if (replace) {
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
  }
#if defined(__linux__) && defined(RENAME_NOREPLACE)
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
    return 0;
  }
  if (errno != EINVAL && errno != ENOSYS) {
    return errno;
  }
#endif
  // A file system without the flag: a second name that cannot replace
  // anything, then the temporary name goes.
  if (::link(from.c_str(), to.c_str()) != 0) {
    return errno;
  }
  ::unlink(from.c_str());
  return 0;
}

#endif

// Raises EFileError, naming `given`, unless the existing file `facts` of
// `target` may be replaced.
void CheckReplaceable(const fs::path& given, const fs::path& target, const TFileFacts& facts) {
  if (facts.Kind != TKind::Regular) {
    Fail(given, Is(given, target) + std::string(KindText(facts.Kind)), 0);
  }
  if (facts.ReadOnly) {
    Fail(given, Is(given, target) + "read-only; it is not replaced", 0);
  }
  if (!facts.Writable) {
    Fail(given, Is(given, target) + "not writable by you; it is not replaced", 0);
  }
  if (facts.Links > 1) {
    const std::uint64_t others = facts.Links - 1;
    Fail(given,
         Is(given, target) + "a file with " + std::to_string(others) + " other hard link" +
             (others == 1 ? "" : "s") + ", which would keep the old content; it is not replaced",
         0);
  }
}

// Where an output goes once its links are followed, with what is there.
struct TTarget {
  fs::path Path;
  TFileFacts Facts;
};

// The target of `given` by the output rule; a new name's folder must exist
// unless `folders` says to make it.
TTarget OutputTarget(const fs::path& given, TMissingFolders folders) {
  TTarget target{FollowedLinks(given), {}};
  target.Facts = Examine(given, target.Path);
  if (target.Facts.Kind != TKind::Missing) {
    CheckReplaceable(given, target.Path, target.Facts);
    return target;
  }
  if (target.Path != given) {
    // Writing it would create a file somewhere the user did not name.
    Fail(given, "is a link to " + PathToUtf8(target.Path) + ", which does not exist", 0);
  }
  const fs::path folder = target.Path.parent_path();
  std::error_code status;
  if (folders == TMissingFolders::Refuse && !folder.empty() && !fs::is_directory(folder, status)) {
    Fail(given, "cannot create: there is no folder " + PathToUtf8(folder), 0);
  }
  return target;
}

// Makes the missing folders of `folder`, the top one first. An existing
// link to nothing on the way is refused: mkdir would not follow it, and
// making its target would build a tree where the user never asked.
void MakeFolders(const fs::path& given, const fs::path& folder) {
  std::vector<fs::path> missing;
  for (fs::path place = folder; !place.empty(); place = place.parent_path()) {
    std::error_code status;
    const fs::file_type type = fs::status(place, status).type();
    if (type == fs::file_type::directory) {
      break;
    }
    if (type != fs::file_type::not_found) {
      break;  // the mkdir below it says what is in the way
    }
    if (fs::is_symlink(place, status)) {
      Fail(given,
           "cannot create the folder " + PathToUtf8(place) +
               ": it is a link to something that does not exist",
           0);
    }
    missing.push_back(place);
    if (place == place.parent_path()) {
      break;
    }
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    std::error_code status;
    fs::create_directory(*it, status);
    if (status) {
      Fail(*it, "cannot create the folder", status.value());
    }
  }
}

using TPieces = std::function<bool(std::string&)>;

// The whole of `content` as the one piece.
TPieces OnePiece(std::string_view content) {
  return [content](std::string& piece) {
    piece.assign(content);
    return false;
  };
}

// Writes the pieces to `target` through a temporary file beside it. `old`
// is the replaced file, whose permissions, owner and group the new one
// takes, or nothing for a new file, which must still not exist at the
// rename. False when another writer made the new file first.
bool WriteThroughTemporary(const fs::path& given, const fs::path& target, const TPieces& pieces,
                           const TFileFacts* old) {
  fs::path temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = TemporaryNameFor(target);
    fd = CreateExclusive(temporary);
    if (fd < 0 && errno != EEXIST) {
      Fail(given, "cannot create a temporary file beside it", errno);
    }
  }
  if (fd < 0) {
    Fail(given, "cannot create a temporary file beside it", EEXIST);
  }
  const auto abandon = [&](std::string_view what, int error) {
    Close(fd);
    std::error_code ignored;
    fs::remove(temporary, ignored);
    Fail(given, what, error);
  };

#if !defined(_WIN32)
  if (old != nullptr) {
    // The owner and the group as far as this user may give them (root
    // any, others a group of their own), then the permissions, which a
    // change of owner may have cut.
    if (::fchown(fd, old->Status.st_uid, old->Status.st_gid) != 0) {
      [[maybe_unused]] const int ignored = ::fchown(fd, static_cast<uid_t>(-1), old->Status.st_gid);
    }
    if (::fchmod(fd, old->Status.st_mode & 07777) != 0) {
      abandon("cannot keep the permissions", errno);
    }
  }
#endif

  std::string piece;
  for (bool more = true; more;) {
    piece.clear();
    try {
      more = pieces(piece);
    } catch (...) {
      // Whatever made the content failed: the old file stays as it was.
      Close(fd);
      std::error_code ignored;
      fs::remove(temporary, ignored);
      throw;
    }
    std::size_t done = 0;
    while (done < piece.size()) {
      const long long wrote = WriteSome(fd, piece.data() + done, piece.size() - done);
      if (wrote < 0 && errno == EINTR) {
        continue;
      }
      if (wrote <= 0) {
        abandon("cannot write", wrote < 0 ? errno : ENOSPC);
      }
      done += static_cast<std::size_t>(wrote);
    }
  }
  if (!Sync(fd)) {
    abandon("cannot write", errno);
  }
  if (!Close(fd)) {
    const int error = errno;
    std::error_code ignored;
    fs::remove(temporary, ignored);
    Fail(given, "cannot write", error);
  }
#if !defined(_WIN32)
  // What was checked is still there: a device or a FIFO put in the file's
  // place meanwhile is not replaced either. (A new name taken meanwhile is
  // left to the rename that replaces nothing.)
  if (old != nullptr) {
    struct stat now {};
    if (::lstat(target.c_str(), &now) != 0 || !S_ISREG(now.st_mode) ||
        static_cast<std::uint64_t>(now.st_dev) != old->Identity.Device ||
        static_cast<std::uint64_t>(now.st_ino) != old->Identity.Inode) {
      std::error_code ignored;
      fs::remove(temporary, ignored);
      Fail(given, "was changed by another program while it was written; it is not replaced", 0);
    }
  }
#endif
  const int error = RenameFile(temporary, target, old != nullptr);
  if (error != 0) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    if (error == EEXIST && old == nullptr) {
      return false;
    }
    Fail(given, "cannot replace", error);
  }
  return true;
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

#if defined(_WIN32)

namespace {

// The file at `path` opened for reading, or the error that says why it is
// not a file that can be read (a folder, a device, a pipe, missing).
HANDLE OpenRegularForReading(const fs::path& path) {
  std::error_code status;
  if (fs::is_directory(path, status)) {
    Fail(path, "is a folder, not a file", 0);
  }
  THandle file(CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Valid()) {
    Fail(path, "cannot open", ErrnoOf(GetLastError()));
  }
  if (GetFileType(file.Get()) != FILE_TYPE_DISK) {
    Fail(path, "is not a regular file", 0);
  }
  return file.Release();
}

}  // namespace

std::string ReadWholeFile(const fs::path& path, std::size_t maxBytes) {
  const THandle file(OpenRegularForReading(path));
  std::string content;
  ReadAllOf(file.Get(), path, maxBytes, content);
  return content;
}

TReadFile::TReadFile(const fs::path& path) : Path(path) { Handle = OpenRegularForReading(path); }

TReadFile::~TReadFile() {
  if (Handle != nullptr) {
    CloseHandle(static_cast<HANDLE>(Handle));
  }
}

std::size_t TReadFile::Read(char* buffer, std::size_t size) {
  DWORD got = 0;
  const DWORD wanted = static_cast<DWORD>(size > (1u << 30) ? (1u << 30) : size);
  if (!ReadFile(static_cast<HANDLE>(Handle), buffer, wanted, &got, nullptr)) {
    const DWORD error = GetLastError();
    if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) {
      return 0;
    }
    Fail(Path, "cannot read", ErrnoOf(error));
  }
  return got;
}

bool TReadFile::Rewind() {
  LARGE_INTEGER start{};
  return SetFilePointerEx(static_cast<HANDLE>(Handle), start, nullptr, FILE_BEGIN) != 0;
}

std::optional<TFileIdentity> IdentityOf(const fs::path& path) {
  const THandle file(OpenShared(path, 0));
  if (!file.Valid()) {
    return std::nullopt;
  }
  return IdentityOfHandle(file.Get());
}

TPresence PresenceOf(const fs::path& path, std::string* error) {
  std::error_code status;
  const fs::file_type type = fs::status(path, status).type();
  if (type == fs::file_type::not_found) {
    return TPresence::Missing;
  }
  if (status && status.value() == EACCES) {
    if (error != nullptr) *error = status.message();
    return TPresence::Unexaminable;
  }
  return TPresence::Present;
}

#else

namespace {

// The file at `path` opened for reading, or the error that says why it is
// not a file that can be read (what it is instead, or why it cannot open).
int OpenRegularForReading(const fs::path& path) {
  TDescriptor fd(OpenForReading(path));
  if (!fd.Valid()) {
    const int error = errno;
    struct stat status {};
    // A socket cannot be opened at all; say what it is.
    if (error == ENXIO && ::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
      Fail(path, "is " + std::string(KindText(KindOf(status.st_mode))), 0);
    }
    Fail(path, "cannot open", error);
  }
  struct stat status {};
  if (::fstat(fd.Get(), &status) != 0) {
    Fail(path, "cannot examine", errno);
  }
  if (!S_ISREG(status.st_mode)) {
    Fail(path, "is " + std::string(KindText(KindOf(status.st_mode))), 0);
  }
  return fd.Release();
}

}  // namespace

std::string ReadWholeFile(const fs::path& path, std::size_t maxBytes) {
  const TDescriptor fd(OpenRegularForReading(path));
  std::string content;
  ReadAllOf(fd.Get(), path, maxBytes, content);
  return content;
}

TReadFile::TReadFile(const fs::path& path) : Path(path) { Fd = OpenRegularForReading(path); }

TReadFile::~TReadFile() {
  if (Fd >= 0) {
    ::close(Fd);
  }
}

std::size_t TReadFile::Read(char* buffer, std::size_t size) {
  while (true) {
    const ssize_t got = ::read(Fd, buffer, size);
    if (got >= 0) {
      return static_cast<std::size_t>(got);
    }
    if (errno != EINTR) {
      Fail(Path, "cannot read", errno);
    }
  }
}

bool TReadFile::Rewind() { return ::lseek(Fd, 0, SEEK_SET) == 0; }

std::optional<TFileIdentity> IdentityOf(const fs::path& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    return std::nullopt;
  }
  return TFileIdentity{static_cast<std::uint64_t>(status.st_dev),
                       static_cast<std::uint64_t>(status.st_ino)};
}

TPresence PresenceOf(const fs::path& path, std::string* error) {
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0) {
    return TPresence::Present;
  }
  if (errno == ENOENT) {
    return TPresence::Missing;
  }
  if (errno == EACCES) {
    if (error != nullptr) *error = std::generic_category().message(errno);
    return TPresence::Unexaminable;
  }
  return TPresence::Present;  // its reader says what is wrong
}

#endif

void CheckOutputFile(const fs::path& path) { OutputTarget(path, TMissingFolders::Refuse); }

void WriteFileAtomicallyInPieces(const fs::path& path,
                                 const std::function<std::function<bool(std::string&)>()>& start) {
  const TTarget target = OutputTarget(path, TMissingFolders::Refuse);
  const bool exists = target.Facts.Kind != TKind::Missing;
  if (!WriteThroughTemporary(path, target.Path, start(), exists ? &target.Facts : nullptr)) {
    // A file appeared at the new name meanwhile: it is replaced like one
    // that was there before, by the same rule.
    const TTarget now = OutputTarget(path, TMissingFolders::Refuse);
    if (now.Facts.Kind == TKind::Missing ||
        !WriteThroughTemporary(path, now.Path, start(), &now.Facts)) {
      Fail(path, "cannot replace", EEXIST);
    }
  }
}

void WriteFileAtomically(const fs::path& path, std::string_view content) {
  WriteFileAtomicallyInPieces(path, [content] { return OnePiece(content); });
}

void UpdateFileLocked(const fs::path& path, std::size_t maxBytes, const TFileChange& change,
                      TMissingFolders folders) {
  // Each round that starts again does so because another writer replaced
  // or created the file meanwhile, and so made progress; the bound only
  // keeps a broken file system from spinning for ever.
  constexpr int kMostRounds = 100000;
  for (int round = 0; round < kMostRounds; ++round) {
    const TTarget target = OutputTarget(path, folders);
    if (target.Facts.Kind == TKind::Missing && folders == TMissingFolders::Make) {
      MakeFolders(path, target.Path.parent_path());
    }
#if !defined(_WIN32)
    if (target.Facts.Kind == TKind::Missing) {
      const std::string content = change(std::nullopt);
      if (WriteThroughTemporary(path, target.Path, OnePiece(content), nullptr)) {
        return;
      }
      continue;  // another writer made it first: change theirs
    }
#endif

#if defined(_WIN32)
    // Windows cannot rename over a file that is open, the writer's own
    // locked handle included, so the lock is taken on a file of its own
    // beside the target, kept there (hidden) for the next writer: removing
    // it would let two writers lock two different files.
    const THandle lock(CreateFileW((target.Path.native() + L".lock").c_str(),
                                   GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr, OPEN_ALWAYS,
                                   FILE_ATTRIBUTE_HIDDEN, nullptr));
    if (!lock.Valid()) {
      Fail(path, "cannot create its lock file beside it", ErrnoOf(GetLastError()));
    }
    OVERLAPPED place{};
    if (!LockFileEx(lock.Get(), LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &place)) {
      Fail(path, "cannot lock", ErrnoOf(GetLastError()));
    }
    // Under the lock the file is what the last writer left.
    const TFileFacts facts = Examine(path, target.Path);
    std::optional<std::string> old;
    if (facts.Kind != TKind::Missing) {
      CheckReplaceable(path, target.Path, facts);
      const THandle file(OpenShared(target.Path, GENERIC_READ));
      if (!file.Valid()) {
        Fail(path, "cannot open", ErrnoOf(GetLastError()));
      }
      old.emplace();
      ReadAllOf(file.Get(), path, maxBytes, *old);
    }
    const std::string content = change(old);
    const bool written = WriteThroughTemporary(path, target.Path, OnePiece(content),
                                               facts.Kind != TKind::Missing ? &facts : nullptr);
    UnlockFileEx(lock.Get(), 0, 1, 0, &place);
    if (written) {
      return;
    }
    continue;  // made meanwhile by a writer that takes no lock
#else
    const TDescriptor fd(OpenForReading(target.Path));
    if (!fd.Valid()) {
      if (errno == ENOENT) continue;
      Fail(path, "cannot open", errno);
    }
    while (::flock(fd.Get(), LOCK_EX) != 0) {
      if (errno != EINTR) {
        Fail(path, "cannot lock", errno);
      }
    }
    struct stat locked {};
    struct stat now {};
    if (::fstat(fd.Get(), &locked) != 0) {
      Fail(path, "cannot examine", errno);
    }
    if (::stat(target.Path.c_str(), &now) != 0 || now.st_dev != locked.st_dev ||
        now.st_ino != locked.st_ino) {
      continue;  // replaced while this writer waited: the new file's turn
    }
    const TFileFacts facts =
        FactsOf(locked, ::faccessat(AT_FDCWD, target.Path.c_str(), W_OK, AT_EACCESS) == 0);
    CheckReplaceable(path, target.Path, facts);
    std::string old;
    ReadAllOf(fd.Get(), path, maxBytes, old);
    const std::string content = change(old);
    WriteThroughTemporary(path, target.Path, OnePiece(content), &facts);
    return;  // the lock goes with the descriptor, after the rename
#endif
  }
  Fail(path, "cannot update: the file keeps changing", 0);
}

}  // namespace jarheat::files
