/*
 * Starts programs with fork and execve, feeds their standard input and gathers what they write.
 * RunProgram serves input and both outputs from one poll loop, so a full pipe in one direction
 * does not stall the others, and then waits for the child to get its exit code. Converse takes
 * turns instead: it writes one line and reads until one more line end has come. Both build the
 * strings for execve before the fork and close the pipe ends they do not use, because a reader
 * sees end of file only when every write end is closed.
 */
#include "ProcessRunner.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace jarheat::test {
namespace {

void Check(bool ok, const char* what) {
  if (!ok) {
    throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
  }
}

// The pointers lead into `texts`, which must outlive them and stay unchanged. The null at the end
// is how execve finds the end of the array.
std::vector<char*> CStrings(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) {
    pointers.push_back(text.data());
  }
  pointers.push_back(nullptr);
  return pointers;
}

void SetNonBlocking(int fd) {
  Check(fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK) == 0, "fcntl");
}

}  // namespace

TProcessResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                          const std::vector<std::string>& environment, const std::string& input,
                          bool stdoutTerminal, const std::string& stdoutFile,
                          const std::string& stdinFile) {
  // A program that stops reading must not end this process with SIGPIPE.
  std::signal(SIGPIPE, SIG_IGN);
  std::vector<std::string> argvTexts{program};
  argvTexts.insert(argvTexts.end(), arguments.begin(), arguments.end());
  std::vector<std::string> envTexts = environment;
  std::vector<char*> argv = CStrings(argvTexts);
  std::vector<char*> envp = CStrings(envTexts);

  int inPipe[2];
  int outPipe[2];
  int errPipe[2];
  Check(pipe(inPipe) == 0 && pipe(errPipe) == 0, "pipe");
  if (!stdinFile.empty()) {
    close(inPipe[0]);
    inPipe[0] = open(stdinFile.c_str(), O_RDONLY | O_CLOEXEC);
    Check(inPipe[0] >= 0, "open the input file");
  }
  int terminalSide = -1;
  if (stdoutTerminal) {
    outPipe[0] = posix_openpt(O_RDWR | O_NOCTTY);
    Check(outPipe[0] >= 0 && grantpt(outPipe[0]) == 0 && unlockpt(outPipe[0]) == 0, "openpt");
    const char* name = ptsname(outPipe[0]);
    Check(name != nullptr, "ptsname");
    terminalSide = open(name, O_RDWR | O_NOCTTY);
    Check(terminalSide >= 0, "open pts");
    outPipe[1] = terminalSide;
  } else if (!stdoutFile.empty()) {
    // -1 marks a missing descriptor: the child's closing loop skips it, and the poll loop starts
    // with this stream already finished.
    outPipe[0] = -1;
    outPipe[1] = open(stdoutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    Check(outPipe[1] >= 0, "open the output file");
  } else {
    Check(pipe(outPipe) == 0, "pipe");
  }

  const pid_t child = fork();
  Check(child >= 0, "fork");
  if (child == 0) {
    dup2(inPipe[0], STDIN_FILENO);
    dup2(outPipe[1], STDOUT_FILENO);
    dup2(errPipe[1], STDERR_FILENO);
    // The program uses the copies made by dup2. A child that kept inPipe[1] would hold its own
    // standard input open and never read its end.
    for (const int fd : {inPipe[0], inPipe[1], outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) {
      if (fd >= 0) {
        close(fd);
      }
    }
    // An ignored signal stays ignored across execve, so the default is put back for the program.
    std::signal(SIGPIPE, SIG_DFL);
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  // While this process held outPipe[1] or errPipe[1], the reads below would never reach end of
  // file.
  close(inPipe[0]);
  close(outPipe[1]);
  close(errPipe[1]);

  TProcessResult result;
  std::size_t written = 0;
  int inFd = inPipe[1];
  if (input.empty()) {
    close(inFd);
    inFd = -1;
  } else {
    SetNonBlocking(inFd);
  }
  int outFd = outPipe[0];
  int errFd = errPipe[0];
  char buffer[65536];
  while (outFd >= 0 || errFd >= 0) {
    // poll passes over negative descriptors and clears their revents, so finished streams can stay
    // in the array.
    pollfd fds[3] = {{inFd, POLLOUT, 0}, {outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    if (poll(fds, 3, 60000) <= 0) {
      break;  // a program that hangs fails the test on its missing output
    }
    if (inFd >= 0 && (fds[0].revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
      const ssize_t n = write(inFd, input.data() + written, input.size() - written);
      if (n > 0) {
        written += static_cast<std::size_t>(n);
      }
      // EAGAIN only means that the pipe is full, and the rest waits for the next round. Closing
      // after the last byte gives the program its end of input.
      const bool stopped = n < 0 && errno != EAGAIN;  // the program stopped reading
      if (stopped || written == input.size()) {
        close(inFd);
        inFd = -1;
      }
    }
    // Makes one read per round. `fd` is a reference, so the -1 set here also ends the outer loop.
    // POLLHUP can arrive with data still waiting, hence the read before closing.
    const auto drain = [&buffer](int& fd, short revents, std::string& into) {
      if (fd < 0 || (revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
        return;
      }
      const ssize_t n = read(fd, buffer, sizeof buffer);
      if (n > 0) {
        into.append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        close(fd);  // end of file; a pseudo-terminal reports EIO instead
        fd = -1;
      }
    };
    drain(outFd, fds[1].revents, result.Out);
    drain(errFd, fds[2].revents, result.Err);
  }
  for (const int fd : {inFd, outFd, errFd}) {
    if (fd >= 0) {
      close(fd);
    }
  }
  int status = 0;
  waitpid(child, &status, 0);
  result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // Counts what the pipe accepted, which may include bytes the program had not read when it ended.
  result.InputTaken = written;
  return result;
}

std::vector<std::string> Converse(const std::string& program,
                                  const std::vector<std::string>& arguments,
                                  const std::vector<std::string>& environment,
                                  const std::vector<std::string>& lines, int timeoutMs) {
  std::signal(SIGPIPE, SIG_IGN);
  std::vector<std::string> argvTexts{program};
  argvTexts.insert(argvTexts.end(), arguments.begin(), arguments.end());
  std::vector<std::string> envTexts = environment;
  std::vector<char*> argv = CStrings(argvTexts);
  std::vector<char*> envp = CStrings(envTexts);
  int inPipe[2];
  int outPipe[2];
  Check(pipe(inPipe) == 0 && pipe(outPipe) == 0, "pipe");
  const pid_t child = fork();
  Check(child >= 0, "fork");
  if (child == 0) {
    dup2(inPipe[0], STDIN_FILENO);
    dup2(outPipe[1], STDOUT_FILENO);
    for (const int fd : {inPipe[0], inPipe[1], outPipe[0], outPipe[1]}) {
      close(fd);
    }
    std::signal(SIGPIPE, SIG_DFL);
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  close(inPipe[0]);
  close(outPipe[1]);
  std::vector<std::string> replies;
  std::string out;
  std::size_t lineEnds = 0;
  bool timedOut = false;
  char buffer[4096];
  for (const std::string& line : lines) {
    if (write(inPipe[1], line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
      break;
    }
    // One read may bring several line ends. After a first answer of "a\nb\n", lineEnds is 2 and
    // the next line waits for the third.
    const std::size_t wanted = lineEnds + 1;
    while (lineEnds < wanted) {
      pollfd fd{outPipe[0], POLLIN, 0};
      if (poll(&fd, 1, timeoutMs) <= 0) {
        timedOut = true;
        break;
      }
      const ssize_t n = read(outPipe[0], buffer, sizeof buffer);
      if (n <= 0) {
        timedOut = true;  // ended without the answer
        break;
      }
      out.append(buffer, static_cast<std::size_t>(n));
      lineEnds = static_cast<std::size_t>(std::count(out.begin(), out.end(), '\n'));
    }
    if (timedOut) {
      break;
    }
    // The whole output so far, not just the new part: answers "a\n" and "b\n" give "a\n" and then
    // "a\nb\n".
    replies.push_back(out);
  }
  close(inPipe[1]);
  close(outPipe[0]);
  // The child has not been waited for yet, so its pid is still its own even if it has ended.
  if (timedOut) {
    kill(child, SIGKILL);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return replies;
}

bool MakeLocaleWithDecimalPoint(const std::string& folder, const std::string& name,
                                char32_t decimalPoint) {
  const std::string source = folder + "/" + name + ".def";
  {
    char point[16];
    // A comma, U+002C, becomes <U002C>. Even eight hex digits with the brackets and the null need
    // only 12 of the 16 bytes.
    std::snprintf(point, sizeof point, "<U%04X>", static_cast<unsigned>(decimalPoint));
    std::ofstream file(source);
    file << "LC_NUMERIC\n"
            "decimal_point \""
         << point
         << "\"\n"
            "thousands_sep \"\"\n"
            "grouping -1\n"
            "END LC_NUMERIC\n";
  }
  // -c: the other categories are left out on purpose, and localedef then
  // exits with 1 although it wrote the locale; the files decide.
  const std::string command =
      "localedef -c -f UTF-8 -i '" + source + "' '" + folder + "/" + name + "' >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  return status != -1 && std::filesystem::exists(folder + "/" + name + "/LC_NUMERIC");
}

}  // namespace jarheat::test
