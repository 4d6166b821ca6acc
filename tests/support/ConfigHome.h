#pragma once

// Sets the user's configuration folder (XDG_CONFIG_HOME, on Windows
// APPDATA) for as long as it lives, and puts back what was there before:
// the own-jar file and the window's settings of a test stay in a folder of
// its own.

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/Environment.h"

namespace jarheat::test {

class TConfigHome {
 public:
  explicit TConfigHome(const std::filesystem::path& folder) {
    if (const char* old = std::getenv(kConfigFolderVariable)) {
      old_ = old;
    }
    SetVariable(kConfigFolderVariable, folder);
  }
  ~TConfigHome() {
    if (old_) {
      SetVariable(kConfigFolderVariable, *old_);
    } else {
      UnsetVariable(kConfigFolderVariable);
    }
  }
  TConfigHome(const TConfigHome&) = delete;
  TConfigHome& operator=(const TConfigHome&) = delete;

 private:
  std::optional<std::string> old_;
};

}  // namespace jarheat::test
