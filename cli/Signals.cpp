#include "cli/Signals.h"

#include <atomic>
#include <cerrno>
#include <csignal>

#if !defined(_WIN32)
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>
#endif

namespace jarheat::cli {
namespace {

std::atomic<int> gStopSignal{0};
static_assert(std::atomic<int>::is_always_lock_free,
              "a signal handler may only touch lock-free atomics");

#if !defined(_WIN32)
// An input that is at its end, made before any signal and put in place of
// standard input by the handler (dup2 may be called there, opening may
// not): the reading end of a pipe whose writing end is closed. A pipe and
// not /dev/null, which is only as empty as the machine keeps it.
int gEmptyInput = -1;
#endif

extern "C" void OnStopSignal(int signal) {
  gStopSignal.store(signal);
#if !defined(_WIN32)
  // A read that waits on a pipe is restarted after the handler and finds
  // the end, so the run goes on to write what it has and stop.
  if (gEmptyInput >= 0) {
    const int saved = errno;
    ::dup2(gEmptyInput, STDIN_FILENO);
    errno = saved;
  }
#endif
}

}  // namespace

void InstallStopSignals() {
#if defined(_WIN32)
  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGTERM, OnStopSignal);
#else
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) == 0) {
    ::close(ends[1]);
    gEmptyInput = ends[0];
  }
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // Restarted, so that no read or write in the middle of a line fails.
  action.sa_flags = SA_RESTART;
  for (const int signal : {SIGINT, SIGTERM}) {
    struct sigaction old {};
    // A signal the shell ignores (a job started with nohup or in the
    // background of a non-interactive shell) stays ignored.
    if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) {
      continue;
    }
    ::sigaction(signal, &action, nullptr);
  }
#endif
}

TStopSignalsHeldBack::TStopSignalsHeldBack() {
#if !defined(_WIN32)
  sigset_t stops;
  sigemptyset(&stops);
  sigaddset(&stops, SIGINT);
  sigaddset(&stops, SIGTERM);
  static_assert(sizeof(sigset_t) <= sizeof Old_, "room for the old mask");
  ::pthread_sigmask(SIG_BLOCK, &stops, reinterpret_cast<sigset_t*>(Old_));
#endif
}

TStopSignalsHeldBack::~TStopSignalsHeldBack() {
#if !defined(_WIN32)
  ::pthread_sigmask(SIG_SETMASK, reinterpret_cast<const sigset_t*>(Old_), nullptr);
#endif
}

int StopSignal() noexcept { return gStopSignal.load(); }

std::string_view StopSignalName(int signal) noexcept {
  return signal == SIGINT ? "SIGINT" : "SIGTERM";
}

int StopExitCode(int signal) noexcept {
  return signal == SIGINT ? kExitInterrupted : kExitTerminated;
}

}  // namespace jarheat::cli
