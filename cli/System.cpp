/*
 * Answers the tool's questions about its system, once with the Windows API and once with POSIX
 * calls, behind the same functions. The largest, RunWithInput, follows the same path in both: the
 * input goes whole into a temporary file, the file is rewound and becomes the child's standard
 * input, and the child's standard error comes back through a pipe. Since the input is a file, only
 * that one pipe has to be served while the child runs. It is drained to its end before the wait
 * for the exit code.
 */
#include "cli/System.h"

#if defined(_WIN32)
#include <windows.h>

#include "platform/text/DecimalSymbol.h"
#include "platform/text/WideText.h"
#else
#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#endif

#include <algorithm>
#include <array>
#include <filesystem>

#if !defined(_WIN32)
extern char** environ;
#endif

namespace jarheat::cli::system {

namespace {
// Text past this limit is still read and dropped, because a child whose error pipe is no longer
// emptied would block on it.
constexpr std::size_t kMaxErrors = 64 * 1024;
}  // namespace

#if defined(_WIN32)

TStdoutKind StdoutKind() {
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  TStdoutKind kind;
  // GetConsoleMode fails for a handle that is not a console, such as a file or a pipe, so its
  // success is the test.
  kind.Terminal = GetConsoleMode(out, &mode) != 0;
  kind.TakesColour =
      kind.Terminal && ((mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0 ||
                        SetConsoleMode(out, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0);
  return kind;
}

std::optional<std::string> RegionalDecimalPoint() {
  return jarheat::text::UserRegionalDecimalPoint();
}

std::optional<std::string> NamedLocaleDecimalPoint(const std::string& /*name*/) {
  return std::nullopt;
}

std::optional<std::string> ProgramFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    // A path that does not fit is cut and the returned length equals the buffer size, so only a
    // smaller length is a whole path. The buffer doubles from 260 to 520 and so on, until it has
    // passed 32768.
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return std::nullopt;
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    if (path.size() > 32768) return std::nullopt;
    path.resize(path.size() * 2);
  }
  const std::size_t slash = path.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return std::nullopt;
  return jarheat::text::Utf8FromWide(std::wstring_view(path).substr(0, slash));
}

std::string ProgramFileName(std::string_view name) { return std::string(name) + ".exe"; }

namespace {

// One argument of a Windows command line, as CommandLineToArgvW reads it.
void AppendQuoted(std::wstring& line, std::wstring_view argument) {
  // An empty argument must be quoted too, or it would vanish from the command line.
  if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring_view::npos) {
    line += argument;
    return;
  }
  line += L'"';
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are special only before a quote. One backslash and a quote become three
    // backslashes and a quote: two stand for the backslash, the third escapes the quote. Before
    // other characters they stay as they are.
    line.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  // A run of backslashes at the end meets the closing quote, so it is doubled; otherwise the last
  // one would escape that quote.
  line.append(2 * backslashes, L'\\');
  line += L'"';
}

std::string LastError(std::string_view what) {
  return std::string(what) + " failed (error " + std::to_string(GetLastError()) + ")";
}

}  // namespace

TRunResult RunWithInput(const std::string& program, const std::vector<std::string>& arguments,
                        std::string_view input) {
  TRunResult result;
  // The input in a temporary file that goes when the last handle closes.
  std::array<wchar_t, MAX_PATH + 1> folder{};
  std::array<wchar_t, MAX_PATH + 1> name{};
  // With 0 as its number GetTempFileNameW picks a free name and creates the file, which is why it
  // is opened below with CREATE_ALWAYS.
  if (GetTempPathW(static_cast<DWORD>(folder.size()), folder.data()) == 0 ||
      GetTempFileNameW(folder.data(), L"jhr", 0, name.data()) == 0) {
    result.Errors = LastError("making a temporary file");
    return result;
  }
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  const HANDLE file =
      CreateFileW(name.data(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                  CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    result.Errors = LastError("opening a temporary file");
    return result;
  }
  DWORD written = 0;
  for (std::size_t at = 0; at < input.size(); at += written) {
    // WriteFile counts in a DWORD, so a large input goes in pieces of at most 1 MiB.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(input.size() - at, 1 << 20));
    if (!WriteFile(file, input.data() + at, chunk, &written, nullptr)) {
      result.Errors = LastError("writing a temporary file");
      CloseHandle(file);
      return result;
    }
  }
  // The child's inherited handle shares this file position; without the rewind it would start at
  // the end and read nothing.
  SetFilePointer(file, 0, nullptr, FILE_BEGIN);
  HANDLE readErrors = nullptr;
  HANDLE writeErrors = nullptr;
  if (!CreatePipe(&readErrors, &writeErrors, &inherit, 0)) {
    result.Errors = LastError("CreatePipe");
    CloseHandle(file);
    return result;
  }
  // The pipe was made with both ends inheritable, but the child needs only the writing one.
  SetHandleInformation(readErrors, HANDLE_FLAG_INHERIT, 0);
  std::wstring line;
  AppendQuoted(line, jarheat::text::WideFromUtf8(program));
  for (const std::string& argument : arguments) {
    line += L' ';
    AppendQuoted(line, jarheat::text::WideFromUtf8(argument));
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = file;
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = writeErrors;
  PROCESS_INFORMATION process{};
  const std::wstring path = jarheat::text::WideFromUtf8(program);
  // CreateProcessW may change the command line in place, so it gets the writable buffer. The
  // program's path is passed separately and is not parsed out of that line.
  const BOOL started = CreateProcessW(path.c_str(), line.data(), nullptr, nullptr, TRUE,
                                      CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process);
  // The parent's copy of the writing end must go before the read loop, which would otherwise never
  // see the end of the pipe.
  CloseHandle(writeErrors);
  if (!started) {
    result.Errors = LastError("starting " + program);
    CloseHandle(readErrors);
    CloseHandle(file);
    return result;
  }
  result.Started = true;
  std::array<char, 4096> chunk{};
  DWORD got = 0;
  while (ReadFile(readErrors, chunk.data(), static_cast<DWORD>(chunk.size()), &got, nullptr) &&
         got > 0) {
    if (result.Errors.size() < kMaxErrors) result.Errors.append(chunk.data(), got);
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  result.ExitCode = static_cast<int>(code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  CloseHandle(readErrors);
  CloseHandle(file);
  return result;
}

#else

TStdoutKind StdoutKind() {
  const bool terminal = isatty(STDOUT_FILENO) == 1;
  // Here a terminal is taken to show colour; nothing has to be switched on.
  return {terminal, terminal};
}

std::optional<std::string> RegionalDecimalPoint() { return std::nullopt; }

std::optional<std::string> NamedLocaleDecimalPoint(const std::string& name) {
  // newlocale makes a separate locale object, so the process locale is left alone.
  const locale_t numeric = newlocale(LC_NUMERIC_MASK, name.c_str(), nullptr);
  if (numeric == nullptr) {
    return std::nullopt;
  }
  const char* const point = nl_langinfo_l(RADIXCHAR, numeric);
  // The text is copied before freelocale, as the pointer belongs to the locale.
  std::string text = point == nullptr ? "" : point;
  freelocale(numeric);
  return text;
}

std::optional<std::string> ProgramFolder() {
  std::error_code error;
  // On a system without this /proc link the read fails and the answer is nothing.
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || !self.has_parent_path()) return std::nullopt;
  return self.parent_path().string();
}

std::string ProgramFileName(std::string_view name) { return std::string(name); }

TRunResult RunWithInput(const std::string& program, const std::vector<std::string>& arguments,
                        std::string_view input) {
  TRunResult result;
  const auto failed = [&result](std::string_view what) {
    result.Errors = std::string(what) + ": " + std::strerror(errno);
    return result;
  };
  // The input in a temporary file that has no name once it is open: it is
  // gone whatever happens to either program.
  const char* temp = std::getenv("TMPDIR");
  // TMPDIR counts only as an absolute path; unset, empty or relative, it gives way to /tmp.
  std::string name = (temp != nullptr && *temp == '/' ? std::string(temp) : std::string("/tmp")) +
                     "/jarheat-record-XXXXXX";
  const int file = mkstemp(name.data());
  if (file < 0) return failed("making a temporary file");
  // The open descriptor keeps the data alive after the name is gone.
  unlink(name.c_str());
  for (std::size_t at = 0; at < input.size();) {
    // A write may take only part of the data: if 4096 of 10000 bytes go, the next call starts at
    // 4096. One interrupted by a signal is repeated.
    const ssize_t wrote = write(file, input.data() + at, input.size() - at);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      close(file);
      return failed("writing a temporary file");
    }
    at += static_cast<std::size_t>(wrote);
  }
  if (lseek(file, 0, SEEK_SET) != 0) {
    close(file);
    return failed("reading a temporary file");
  }
  std::array<int, 2> errors{};
  // Close-on-exec keeps the pipe's own descriptors out of the child; the copy that dup2 puts on
  // its standard error does not carry the flag.
  if (pipe2(errors.data(), O_CLOEXEC) != 0) {
    close(file);
    return failed("pipe");
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, file, STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, errors[1], STDERR_FILENO);
  std::vector<std::string> words{program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // These pointers lead into the strings of words, which must stay unchanged until the spawn.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(errors[1]);
  close(file);
  if (spawned != 0) {
    close(errors[0]);
    // posix_spawn returns its error number, while failed() reads errno.
    errno = spawned;
    return failed("starting " + program);
  }
  result.Started = true;
  std::array<char, 4096> chunk{};
  for (;;) {
    const ssize_t got = read(errors[0], chunk.data(), chunk.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    if (result.Errors.size() < kMaxErrors) {
      result.Errors.append(chunk.data(), static_cast<std::size_t>(got));
    }
  }
  close(errors[0]);
  int status = 0;
  // An interrupted wait is repeated, so that status is filled in and the child does not remain a
  // zombie.
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

#endif

}  // namespace jarheat::cli::system
