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

#include <random>

#include <stdlib.h>

#include "tests/support/Environment.h"

namespace jarheat::test {

// gtest's discovery and a developer's shell may run the program without
// ctest's environment; it must never try to reach a real display by
// accident.
inline void UseOffscreenUnlessAsked() {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
    SetVariable("QT_QPA_PLATFORM", "offscreen");
  }
}

// XDG_RUNTIME_DIR as `folder`, made and open to the owner alone, when none
// is set (QStandardPaths warns about a missing one).
inline void UseRuntimeFolderUnlessSet(const std::filesystem::path& folder) {
  if (std::getenv("XDG_RUNTIME_DIR") != nullptr) return;
  std::filesystem::create_directories(folder);
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::replace);
  SetVariable("XDG_RUNTIME_DIR", folder);
}

// A new empty folder in the temporary folder, named `prefix` and six
// random characters, made the user's configuration folder (XDG_CONFIG_HOME,
// on Windows APPDATA); nothing, after a message on the standard error, when
// it cannot be made. The caller removes it.
inline std::optional<std::filesystem::path> UsePrivateConfigFolder(const char* prefix) {
#if defined(_WIN32)
  // No mkdtemp: a random name, made only if it is not there yet.
  std::random_device seed;
  std::mt19937 random(seed());
  const char* letters = "abcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = prefix;
    for (int k = 0; k < 6; ++k) name += letters[random() % 36];
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / name;
    std::error_code error;
    if (std::filesystem::create_directory(folder, error)) {
      SetVariable(kConfigFolderVariable, folder);
      return folder;
    }
    if (error) {
      std::fprintf(stderr, "%s: %s\n", folder.string().c_str(), error.message().c_str());
      return std::nullopt;
    }
  }
  std::fputs("no new folder could be made in the temporary folder\n", stderr);
  return std::nullopt;
#else
  std::string folder =
      (std::filesystem::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
  if (mkdtemp(folder.data()) == nullptr) {
    std::perror("mkdtemp");
    return std::nullopt;
  }
  SetVariable(kConfigFolderVariable, folder);
  return std::filesystem::path(folder);
#endif
}

}  // namespace jarheat::test
