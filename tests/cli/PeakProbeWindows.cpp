// peak-probe FILE PROGRAM ARGS...: the Windows form of PeakProbe.cpp. Runs
// PROGRAM with this process's standard streams and environment, writes the
// most memory it held at once (its peak working set, KiB) to FILE, and
// exits with its exit code.
//
// The peak is read while the program runs, every millisecond: once it has
// ended, wine no longer reports its counters.
#include <windows.h>
#include <psapi.h>
#include <shellapi.h>

#include <cstdio>
#include <string>

#include "WindowsCommandLine.h"

using jarheat::test::AppendQuoted;

int main() {
  int count = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
  if (argv == nullptr || count < 3) {
    std::fprintf(stderr, "usage: peak-probe FILE PROGRAM ARGS...\n");
    return 125;
  }
  std::wstring commandLine;
  for (int i = 2; i < count; ++i) {
    AppendQuoted(commandLine, argv[i]);
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process{};
  // Wine now and then fails to start a program with an internal error when
  // several start at once: tried again.
  bool started = false;
  for (int attempt = 0; attempt < 5 && !started; ++attempt) {
    started = CreateProcessW(argv[2], commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                             nullptr, &startup, &process) != 0;
    if (!started && GetLastError() != ERROR_INTERNAL_ERROR) {
      return 126;
    }
    if (!started) {
      Sleep(50);
    }
  }
  if (!started) {
    return 126;
  }
  CloseHandle(process.hThread);
  SIZE_T peak = 0;
  const auto sample = [&] {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (GetProcessMemoryInfo(process.hProcess, &counters, sizeof counters) != 0 &&
        counters.PeakWorkingSetSize > peak) {
      peak = counters.PeakWorkingSetSize;
    }
  };
  while (WaitForSingleObject(process.hProcess, 1) == WAIT_TIMEOUT) {
    sample();
  }
  sample();
  DWORD code = 126;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hProcess);
  std::FILE* file = _wfopen(argv[1], L"w");
  if (file == nullptr) {
    return 126;
  }
  std::fprintf(file, "%llu\n", static_cast<unsigned long long>(peak / 1024));
  std::fclose(file);
  return static_cast<int>(code);
}
