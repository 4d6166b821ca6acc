#pragma once

// Setting and removing environment variables in a test program, on POSIX
// systems and on Windows alike, and the variable that names the user's
// configuration folder (where the own-jar file and the window's settings
// live): XDG_CONFIG_HOME, on Windows APPDATA.

#include <filesystem>
#include <string>

#include <stdlib.h>

namespace jarheat::test {

#if defined(_WIN32)
inline constexpr const char* kConfigFolderVariable = "APPDATA";
#else
inline constexpr const char* kConfigFolderVariable = "XDG_CONFIG_HOME";
#endif

inline void SetVariable(const char* name, const std::filesystem::path& value) {
#if defined(_WIN32)
  // The wide form, so that a folder name outside the ANSI code page
  // arrives whole.
  _wputenv_s(std::filesystem::path(name).wstring().c_str(), value.wstring().c_str());
#else
  setenv(name, value.c_str(), 1);
#endif
}

inline void UnsetVariable(const char* name) {
#if defined(_WIN32)
  _putenv_s(name, "");  // an empty value removes the variable
#else
  unsetenv(name);
#endif
}

}  // namespace jarheat::test
