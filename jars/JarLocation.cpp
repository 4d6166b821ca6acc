// Where the own-jar file is looked for.

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "jars/OwnJars.h"
#include "platform/files/Files.h"

namespace jarheat::jars {
namespace {

constexpr std::string_view kFolder = "jarheat";
constexpr std::string_view kFileName = "jars.toml";

// `base` and `parts` joined by `separator`, without doubling a separator
// that `base` already ends with.
std::string Joined(std::string_view base, std::string_view separator,
                   std::initializer_list<std::string_view> parts) {
  std::string path(base);
  for (const std::string_view part : parts) {
    if (!path.ends_with('/') && !path.ends_with(separator)) {
      path += separator;
    }
    path += part;
  }
  return path;
}

bool IsAbsolutePosixPath(const std::optional<std::string>& path) {
  return path && path->starts_with('/');
}

#if defined(_WIN32)
std::optional<std::string> Variable(const wchar_t* name) {
  const wchar_t* value = _wgetenv(name);
  if (value == nullptr) {
    return std::nullopt;
  }
  return files::PathToUtf8(std::filesystem::path(value));
}
#else
std::optional<std::string> Variable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) {
    return std::nullopt;
  }
  return std::string(value);
}
#endif

// An explicit file must be named: "" would otherwise reach the file system
// and come back as a puzzling "cannot open" or "cannot replace".
void CheckExplicitPath(std::optional<std::string_view> explicitPath) {
  if (explicitPath && explicitPath->empty()) {
    throw EJarFileError("", {"--jars: the file name is empty"});
  }
}

}  // namespace

TJarEnvironment TJarEnvironment::FromProcess() {
  TJarEnvironment environment;
#if defined(_WIN32)
  environment.AppData = Variable(L"APPDATA");
#else
  environment.XdgConfigHome = Variable("XDG_CONFIG_HOME");
  environment.Home = Variable("HOME");
#endif
  return environment;
}

std::optional<std::string> XdgJarFilePath(const TJarEnvironment& environment) {
  // The XDG rules: a relative path in the variable is to be ignored.
  if (IsAbsolutePosixPath(environment.XdgConfigHome)) {
    return Joined(*environment.XdgConfigHome, "/", {kFolder, kFileName});
  }
  // A relative HOME would make the file depend on the working folder.
  if (IsAbsolutePosixPath(environment.Home)) {
    return Joined(*environment.Home, "/", {".config", kFolder, kFileName});
  }
  return std::nullopt;
}

std::optional<std::string> WindowsJarFilePath(const TJarEnvironment& environment) {
  if (!environment.AppData || environment.AppData->empty()) {
    return std::nullopt;
  }
  return Joined(*environment.AppData, "\\", {kFolder, kFileName});
}

std::optional<std::string> DefaultJarFilePath(const TJarEnvironment& environment) {
#if defined(_WIN32)
  return WindowsJarFilePath(environment);
#else
  return XdgJarFilePath(environment);
#endif
}

std::string_view NoDefaultPlaceReason() {
#if defined(_WIN32)
  return "APPDATA is not set";
#else
  return "neither XDG_CONFIG_HOME nor HOME is an absolute path";
#endif
}

std::optional<std::string> JarFilePath(std::optional<std::string_view> explicitPath,
                                       const TJarEnvironment& environment) {
  CheckExplicitPath(explicitPath);
  if (explicitPath) {
    return std::string(*explicitPath);
  }
  return DefaultJarFilePath(environment);
}

TJarList LoadOwnJars(std::optional<std::string_view> explicitPath,
                     const TJarEnvironment& environment) {
  CheckExplicitPath(explicitPath);
  if (explicitPath) {
    return ReadJarFile(*explicitPath);
  }
  const std::optional<std::string> path = DefaultJarFilePath(environment);
  if (!path) {
    return {};
  }
  // A file that is not there is no file, and so is one that cannot be
  // looked for: a plain calculation must not fail on a home folder the
  // program may not search. Anything else at the place is read, and so
  // reported when it is no jar file.
  std::string why;
  switch (files::PresenceOf(files::PathFromUtf8(*path), &why)) {
    case files::TPresence::Missing:
      return {};
    case files::TPresence::Unexaminable: {
      TJarList none;
      none.Warning = *path + ": cannot be looked for (" + why + "); no own jars are read";
      return none;
    }
    case files::TPresence::Present:
      break;
  }
  return ReadJarFile(*path);
}

}  // namespace jarheat::jars
