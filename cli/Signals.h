#pragma once

// SIGINT and SIGTERM as a request to stop, not as an end in the middle of
// a line: the program's main() turns them into a flag, the long runs (a
// batch, a log) look at it between lines, write what they have calculated
// whole, say how far they got, and exit 128 + the signal's number.

#include <string_view>

namespace jarheat::cli {

// Exit codes of a stopped run, as a shell reports a program the signal
// ended.
inline constexpr int kExitInterrupted = 130;  // SIGINT
inline constexpr int kExitTerminated = 143;   // SIGTERM

// Installs the handlers. Only jarheat-cli's main() calls it: in-process
// tests keep the defaults, and nothing ever asks them to stop. Where
// possible a standard input that waits for more is given its end at once,
// so that a stop is not held up by a writer that never writes.
void InstallStopSignals();

// While it lives, the calling thread takes no stop signal; threads it
// starts then never take one at all. So the signal reaches the thread that
// reads the input, whose wait it can end.
class TStopSignalsHeldBack {
 public:
  TStopSignalsHeldBack();
  ~TStopSignalsHeldBack();
  TStopSignalsHeldBack(const TStopSignalsHeldBack&) = delete;
  TStopSignalsHeldBack& operator=(const TStopSignalsHeldBack&) = delete;

 private:
  alignas(8) unsigned char Old_[128] = {};
};

// The signal that asked the program to stop (SIGINT or SIGTERM), or 0.
int StopSignal() noexcept;

// "SIGINT" or "SIGTERM".
std::string_view StopSignalName(int signal) noexcept;

// The exit code for a stop by `signal`.
int StopExitCode(int signal) noexcept;

}  // namespace jarheat::cli
