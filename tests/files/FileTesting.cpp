/*
 * Gives tests scratch files and the file-system objects and limits they need, each held by an
 * object that undoes its effect when destroyed. Text forms of paths are UTF-8 and convert through
 * std::u8string, whose characters are then copied byte for byte. A folder with no free name, a
 * socket or a terminal that cannot be made is recorded as a test failure and the constructor
 * returns, so those destructors first check whether there is something to release. The non-Windows
 * helpers touch process-wide state, such as the file size limit and a signal handler.
 */
#include "tests/files/FileTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <vector>

#if !defined(_WIN32)
#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#endif

namespace jarheat::test {

namespace fs = std::filesystem;

TTestFolder::TTestFolder() {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path candidate =
        fs::temp_directory_path() / ("jarheat-test-" + std::to_string(random()));
    // create_directory returns false for a folder that exists already, so a name in use is tried
    // again with another number instead of being shared.
    if (fs::create_directory(candidate)) {
      Path_ = candidate;
      return;
    }
  }
  ADD_FAILURE() << "cannot create a test folder";
}

TTestFolder::~TTestFolder() {
  if (Path_.empty()) {
    return;
  }
  std::error_code ignored;
  // Folders a test made read-only must become writable to go.
  for (auto it = fs::recursive_directory_iterator(Path_, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    // Links are left out because fs::permissions follows them and would change a folder that may
    // lie outside this one. The permission is added before the increment that enters the folder.
    if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
  }
  fs::remove_all(Path_, ignored);
}

std::string TTestFolder::Text() const {
  const std::u8string text = Path_.generic_u8string();
  return std::string(text.begin(), text.end());
}

std::string TTestFolder::File(std::string_view name) const {
  const std::u8string text = (Path_ / fs::path(std::u8string(name.begin(), name.end()))).u8string();
  return std::string(text.begin(), text.end());
}

std::string FileBytes(const fs::path& path) {
  // Binary mode keeps "\r\n" as two bytes. A stream that did not open yields no characters, which
  // gives "".
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void PutFile(const fs::path& path, std::string_view content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  // ASSERT_TRUE returns from this function only; the calling test records the failure and goes on.
  ASSERT_TRUE(out.good()) << path;
}

namespace {
fs::path FromUtf8(const std::string& utf8) {
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}
}  // namespace

std::string FileBytes(const std::string& utf8Path) { return FileBytes(FromUtf8(utf8Path)); }

void PutFile(const std::string& utf8Path, std::string_view content) {
  PutFile(FromUtf8(utf8Path), content);
}

std::string FolderListing(const fs::path& folder) {
  std::vector<std::string> names;
  // With an error code, a folder that cannot be opened lists as "" instead of throwing.
  std::error_code status;
  for (const auto& entry : fs::directory_iterator(folder, status)) {
    const std::string name = entry.path().filename().string();
#if defined(_WIN32)
    // The hidden lock file that Windows writers keep beside a file they
    // update is no file of the user's.
    if (name.ends_with(".lock")) {
      continue;
    }
#endif
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  std::ostringstream out;
  for (const std::string& name : names) {
    out << name << '\n';
  }
  return out.str();
}

#if !defined(_WIN32)
TFileSizeLimit::TFileSizeLimit(std::uint64_t bytes) {
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  OldSoft_ = limit.rlim_cur;
  // Only the soft limit is lowered: a process without privileges could not raise the hard one
  // again.
  limit.rlim_cur = bytes;
  EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  // The default action of SIGXFSZ ends the process; once it is ignored, the write itself returns
  // the error.
  OldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
}

TFileSizeLimit::~TFileSizeLimit() {
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = OldSoft_;
  setrlimit(RLIMIT_FSIZE, &limit);
  std::signal(SIGXFSZ, OldHandler_);
}
#endif

#if !defined(_WIN32)
TSocketNode::TSocketNode(fs::path path) : Path_(std::move(path)) {
  Fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string name = Path_.string();
  // The name needs room for its closing null, hence >=: where sun_path has 108 bytes, 107
  // characters still fit.
  if (Fd_ < 0 || name.size() >= sizeof address.sun_path) {
    ADD_FAILURE() << "cannot make a socket at " << name;
    return;
  }
  std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
  if (::bind(Fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ADD_FAILURE() << "cannot bind a socket at " << name << ": " << std::strerror(errno);
  }
}

TSocketNode::~TSocketNode() {
  // Closing does not remove the socket's name from the file system; that goes with the folder
  // around it.
  if (Fd_ >= 0) {
    ::close(Fd_);
  }
}

std::string AsUnprivileged(const std::function<std::string()>& action) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeFds[0]);
    std::string result;
    // The group goes first, because a process that has given up root may no longer change it.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
      result = "cannot become nobody";
    } else {
      try {
        result = action();
      } catch (const std::exception& error) {
        result = std::string("raised: ") + error.what();
      }
    }
    // The result travels through the pipe because the child's memory is its own. _exit then skips
    // exit handlers and the flushing of output buffers copied from the parent.
    [[maybe_unused]] const ssize_t wrote = ::write(pipeFds[1], result.data(), result.size());
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  std::string result;
  char buffer[4096];
  ssize_t got = 0;
  // read gives 0 only when every write end is closed, which is why the parent closed its own copy
  // above.
  while ((got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0) {
    result.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(pipeFds[0]);
  // Waiting comes after reading: a child with more text than the pipe holds would block in write
  // while the parent blocked here.
  int status = 0;
  ::waitpid(child, &status, 0);
  return result;
}

TTerminalNode::TTerminalNode() {
  // O_NOCTTY keeps the terminal from becoming this process's controlling one.
  Master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (Master_ < 0 || ::grantpt(Master_) != 0 || ::unlockpt(Master_) != 0 ||
      ::ptsname(Master_) == nullptr) {
    ADD_FAILURE() << "cannot open a pseudo-terminal: " << std::strerror(errno);
    return;
  }
  // ptsname may reuse its buffer on the next call, so the name is copied.
  Path_ = ::ptsname(Master_);
}

TTerminalNode::~TTerminalNode() {
  if (Master_ >= 0) {
    ::close(Master_);
  }
}
#endif

}  // namespace jarheat::test
