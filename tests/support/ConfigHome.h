#pragma once

// Sets XDG_CONFIG_HOME for as long as it lives, and puts back what was
// there before: the own-jar file and the window's settings of a test stay
// in a folder of its own.

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace jarheat::test {

class TConfigHome {
 public:
  explicit TConfigHome(const std::filesystem::path& folder) {
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) {
      old_ = old;
    }
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
  }
  ~TConfigHome() {
    if (old_) {
      setenv("XDG_CONFIG_HOME", old_->c_str(), 1);
    } else {
      unsetenv("XDG_CONFIG_HOME");
    }
  }
  TConfigHome(const TConfigHome&) = delete;
  TConfigHome& operator=(const TConfigHome&) = delete;

 private:
  std::optional<std::string> old_;
};

}  // namespace jarheat::test
