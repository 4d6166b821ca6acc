// peak-probe FILE PROGRAM ARGS...: runs PROGRAM with this process's
// standard streams and environment, writes the most memory it held at once
// (its peak resident set, KiB) to FILE, and exits with its exit code.
//
// A test cannot measure a program's peak by starting it itself: a forked
// child counts the pages of the test's own image until it execs, and a test
// process under AddressSanitizer is large. Started from this small program,
// the child's peak is its own.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: peak-probe FILE PROGRAM ARGS...\n");
    return 125;
  }
  const pid_t child = fork();
  if (child < 0) {
    return 126;
  }
  if (child == 0) {
    execv(argv[2], argv + 2);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) {
    return 126;
  }
  std::FILE* file = std::fopen(argv[1], "w");
  if (file == nullptr) {
    return 126;
  }
  std::fprintf(file, "%ld\n", usage.ru_maxrss);
  std::fclose(file);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 126;
}
