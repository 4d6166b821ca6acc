// Starting a program and timing it from start to exit, for the benchmarks
// that set a whole jarheat-cli process against the floor of its work.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace NBench {

// Runs `args` (the program found on PATH) with standard input and output on
// the given files (the output made or emptied); the seconds it took. Throws
// where it cannot start or does not exit with 0, so that a broken command
// never passes for a fast one.
inline double RunTimed(const std::vector<std::string>& args, const std::string& in = "/dev/null",
                       const std::string& out = "/dev/null") {
  using Clock = std::chrono::steady_clock;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<std::string> copies = args;
  std::vector<char*> argv;
  for (std::string& arg : copies) {
    argv.push_back(arg.data());
  }
  argv.push_back(nullptr);
  const Clock::time_point start = Clock::now();
  pid_t child = 0;
  if (posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    throw std::runtime_error("cannot start " + args[0]);
  }
  int status = 0;
  waitpid(child, &status, 0);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  posix_spawn_file_actions_destroy(&actions);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error(args[0] + " failed");
  }
  return seconds;
}

// A folder of this process's own under the temporary folder, for the files
// a benchmark makes; it goes, with all in it, when the benchmark ends.
class TScratchFolder {
 public:
  explicit TScratchFolder(std::string_view name)
      : Path_(std::filesystem::temp_directory_path() /
              (std::string(name) + "-" + std::to_string(getpid()))) {
    std::filesystem::create_directories(Path_);
  }
  ~TScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(Path_, ignored);
  }
  TScratchFolder(const TScratchFolder&) = delete;
  TScratchFolder& operator=(const TScratchFolder&) = delete;

  // The file `name` in the folder.
  std::string File(std::string_view name) const { return (Path_ / name).string(); }

 private:
  std::filesystem::path Path_;
};

}  // namespace NBench
