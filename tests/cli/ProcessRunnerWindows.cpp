// RunProgram on Windows: CreateProcessW with pipes for the
// three standard streams, a thread for each of them so that no pipe fills
// up while another is waited on.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "ProcessRunner.h"
#include "WindowsCommandLine.h"
#include "platform/text/WideText.h"

namespace jarheat::test {
namespace {

using jarheat::text::WideFromUtf8;

void Check(bool ok, const char* what) {
  if (!ok) {
    throw std::runtime_error(std::string(what) + ": error " + std::to_string(GetLastError()));
  }
}

// Owns one handle and closes it on destruction; null means none. Copying is off because two owners
// would close the same handle twice.
class THandle {
 public:
  THandle() = default;
  ~THandle() { Close(); }
  THandle(const THandle&) = delete;
  THandle& operator=(const THandle&) = delete;
  // Gives the address of the raw handle, for calls that fill one in. The object must be empty
  // then, since a handle it already held would be overwritten without being closed.
  HANDLE* operator&() { return &handle_; }
  HANDLE Get() const { return handle_; }
  void Close() {
    if (handle_ != nullptr) {
      CloseHandle(handle_);
      handle_ = nullptr;
    }
  }

 private:
  HANDLE handle_ = nullptr;
};

// A pipe whose `childEnd` the new process inherits and whose other end
// stays with this one.
void MakePipe(THandle& read, THandle& write, bool childReads) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  Check(CreatePipe(&read, &write, &inherit, 0) != 0, "CreatePipe");
  // CreatePipe made both ends inheritable; this takes our end back. A program that inherited the
  // write end of its own standard input would never see that input end.
  Check(SetHandleInformation(childReads ? write.Get() : read.Get(), HANDLE_FLAG_INHERIT, 0) != 0,
        "SetHandleInformation");
}

// A file the new process inherits as one of its standard streams.
void OpenInherited(THandle& handle, const std::string& path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  const HANDLE file =
      CreateFileW(WideFromUtf8(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                  disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  // Checked before it is stored, because THandle takes only null for empty and would close
  // INVALID_HANDLE_VALUE as a real handle.
  Check(file != INVALID_HANDLE_VALUE, "CreateFileW");
  *&handle = file;
}

void ReadAll(HANDLE from, std::string& into) {
  char buffer[65536];
  DWORD got = 0;
  // ReadFile fails with a broken pipe once the last write handle is closed, so a failure is the
  // normal end here.
  while (ReadFile(from, buffer, sizeof buffer, &got, nullptr) != 0 && got > 0) {
    into.append(buffer, got);
  }
}

// Starts `program` with exactly `arguments` and `environment` on the given
// standard streams; the caller owns the process handle.
PROCESS_INFORMATION Start(const std::string& program, const std::vector<std::string>& arguments,
                          const std::vector<std::string>& environment, HANDLE in, HANDLE out,
                          HANDLE err) {
  std::wstring commandLine;
  AppendQuoted(commandLine, WideFromUtf8(program));
  for (const std::string& argument : arguments) {
    AppendQuoted(commandLine, WideFromUtf8(argument));
  }
  // Each entry ends in a null and one more ends the block: A=1 and B=2 give A=1\0B=2\0\0. An empty
  // environment still needs two nulls; a null pointer instead of a block would hand down this
  // process's own environment.
  std::wstring block;
  for (const std::string& entry : environment) {
    block += WideFromUtf8(entry);
    block += L'\0';
  }
  block += L'\0';
  if (environment.empty()) {
    block += L'\0';
  }

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process{};
  const std::wstring application = WideFromUtf8(program);
  // Wine now and then fails to start a program with an internal error when
  // several start at once; that says nothing of the program, so it is
  // tried again.
  bool started = false;
  for (int attempt = 0; attempt < 5 && !started; ++attempt) {
    // CreateProcessW may write into the command line, so it gets the string's own buffer. TRUE
    // lets the program inherit the handles given in `startup`.
    started = CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                             CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW, block.data(), nullptr,
                             &startup, &process) != 0;
    if (!started && GetLastError() != ERROR_INTERNAL_ERROR) {
      break;
    }
    if (!started) {
      Sleep(50);
    }
  }
  Check(started, "CreateProcessW");
  CloseHandle(process.hThread);
  return process;
}

}  // namespace

TProcessResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                          const std::vector<std::string>& environment, const std::string& input,
                          bool stdoutTerminal, const std::string& stdoutFile,
                          const std::string& stdinFile) {
  if (stdoutTerminal) {
    throw std::runtime_error("RunProgram: Windows has no pseudo-terminal to write to");
  }
  // Handles that a case below leaves null count as absent: the writer sends nothing without
  // inWrite, and the output thread reads nothing without outRead.
  THandle inRead, inWrite, outRead, outWrite, errRead, errWrite;
  if (stdinFile.empty()) {
    MakePipe(inRead, inWrite, true);
  } else {
    OpenInherited(inRead, stdinFile, GENERIC_READ, OPEN_EXISTING);
  }
  if (stdoutFile == "/dev/full") {
    // No reader: every write fails, as on a full disk.
    MakePipe(outRead, outWrite, false);
    outRead.Close();
  } else if (!stdoutFile.empty()) {
    OpenInherited(outWrite, stdoutFile, GENERIC_WRITE, CREATE_ALWAYS);
  } else {
    MakePipe(outRead, outWrite, false);
  }
  MakePipe(errRead, errWrite, false);

  const PROCESS_INFORMATION process =
      Start(program, arguments, environment, inRead.Get(), outWrite.Get(), errWrite.Get());
  // The program has its own copies now. If these stayed open, the readers would never see the end
  // of the output, and writes would not fail once the program is gone.
  inRead.Close();
  outWrite.Close();
  errWrite.Close();

  // Shared with the three threads without a lock: each fills a different member, this thread sets
  // only ExitCode, and nothing is read before the joins.
  TProcessResult result;
  // In pieces as large as a pipe holds, so that InputTaken is no more
  // than one piece beyond what the program read.
  std::thread writer([&inWrite, &input, &result] {
    std::size_t written = 0;
    while (inWrite.Get() != nullptr && written < input.size()) {
      // An input of 150000 bytes goes out as 65536, 65536 and 18928.
      const DWORD piece =
          static_cast<DWORD>(std::min<std::size_t>(input.size() - written, 1 << 16));
      DWORD wrote = 0;
      if (WriteFile(inWrite.Get(), input.data() + written, piece, &wrote, nullptr) == 0) {
        break;  // the program stopped reading
      }
      written += wrote;
    }
    inWrite.Close();
    result.InputTaken = written;
  });
  std::thread errors([&errRead, &result] { ReadAll(errRead.Get(), result.Err); });
  std::thread output([&outRead, &result] {
    if (outRead.Get() != nullptr) {
      ReadAll(outRead.Get(), result.Out);
    }
  });

  // A program that hangs is ended and fails the test on its missing output.
  if (WaitForSingleObject(process.hProcess, 60000) != WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, 255);
    WaitForSingleObject(process.hProcess, INFINITE);
    result.ExitCode = -1;
  } else {
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    // Codes above the int range come out negative, such as 0xC0000005 as -1073741819.
    result.ExitCode = static_cast<int>(code);
  }
  CloseHandle(process.hProcess);
  writer.join();
  errors.join();
  output.join();
  return result;
}

std::vector<std::string> Converse(const std::string& program,
                                  const std::vector<std::string>& arguments,
                                  const std::vector<std::string>& environment,
                                  const std::vector<std::string>& lines, int timeoutMs) {
  THandle inRead, inWrite, outRead, outWrite, errRead, errWrite;
  MakePipe(inRead, inWrite, true);
  MakePipe(outRead, outWrite, false);
  // Standard error is read and dropped, so that a talkative program does not block on a full pipe.
  MakePipe(errRead, errWrite, false);
  const PROCESS_INFORMATION process =
      Start(program, arguments, environment, inRead.Get(), outWrite.Get(), errWrite.Get());
  inRead.Close();
  outWrite.Close();
  errWrite.Close();

  // Guards `out` and `ended`. The reader calls ReadFile without holding it, so the loop below can
  // go on while no output comes.
  std::mutex mutex;
  std::condition_variable grown;
  std::string out;
  bool ended = false;
  std::thread output([&] {
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(outRead.Get(), buffer, sizeof buffer, &got, nullptr) != 0 && got > 0) {
      const std::lock_guard<std::mutex> lock(mutex);
      out.append(buffer, got);
      grown.notify_all();
    }
    // Wakes a waiting loop at once when the program closes its output, instead of letting it run
    // out its time.
    const std::lock_guard<std::mutex> lock(mutex);
    ended = true;
    grown.notify_all();
  });
  std::string errors;
  std::thread errorReader([&errRead, &errors] { ReadAll(errRead.Get(), errors); });

  std::vector<std::string> replies;
  bool timedOut = false;
  std::size_t lineEnds = 0;
  for (const std::string& line : lines) {
    DWORD wrote = 0;
    if (WriteFile(inWrite.Get(), line.data(), static_cast<DWORD>(line.size()), &wrote, nullptr) ==
            0 ||
        wrote != line.size()) {
      break;
    }
    const std::size_t wanted = lineEnds + 1;
    std::unique_lock<std::mutex> lock(mutex);
    const auto count = [&out] {
      return static_cast<std::size_t>(std::count(out.begin(), out.end(), '\n'));
    };
    // The lock is released while waiting. The wait returns on enough line ends, on the end of the
    // output or on a time-out, so the count is taken again to tell whether the answer came.
    grown.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                   [&] { return ended || count() >= wanted; });
    lineEnds = count();
    if (lineEnds < wanted) {
      timedOut = true;
      break;
    }
    replies.push_back(out);
  }
  inWrite.Close();
  // After a time-out the process is ended at once; otherwise it gets 60 seconds to finish on its
  // own now that its input is closed.
  if (timedOut || WaitForSingleObject(process.hProcess, 60000) != WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, 255);
    WaitForSingleObject(process.hProcess, INFINITE);
  }
  CloseHandle(process.hProcess);
  // Both readers stop only when the process's pipe ends are closed, so the joins come after its
  // end.
  output.join();
  errorReader.join();
  return replies;
}

}  // namespace jarheat::test
