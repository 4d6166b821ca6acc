#pragma once

// What a test or benchmark program that starts Qt sets up before it makes
// the QApplication, shared by the test suites' main() and bench_window: the
// offscreen platform unless one is asked for, a runtime folder of its own
// and an empty configuration folder of its own, so that neither a real
// display nor the machine user's own-jar file ever reaches a run.
// Header-only: the benchmarks are built without the test libraries.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <stdlib.h>

namespace jarheat::test {

// gtest's discovery and a developer's shell may run the program without
// ctest's environment; it must never try to reach a real display by
// accident.
inline void UseOffscreenUnlessAsked() {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
}

// XDG_RUNTIME_DIR as `folder`, made and open to the owner alone, when none
// is set (QStandardPaths warns about a missing one).
inline void UseRuntimeFolderUnlessSet(const std::filesystem::path& folder) {
  if (std::getenv("XDG_RUNTIME_DIR") != nullptr) return;
  std::filesystem::create_directories(folder);
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::replace);
  setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
}

// A new empty folder in the temporary folder, named `prefix` and six
// random characters, made XDG_CONFIG_HOME; nothing, after a message on the
// standard error, when it cannot be made. The caller removes it.
inline std::optional<std::filesystem::path> UsePrivateConfigFolder(const char* prefix) {
  std::string folder =
      (std::filesystem::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
  if (mkdtemp(folder.data()) == nullptr) {
    std::perror("mkdtemp");
    return std::nullopt;
  }
  setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
  return std::filesystem::path(folder);
}

}  // namespace jarheat::test
