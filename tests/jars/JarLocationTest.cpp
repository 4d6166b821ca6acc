// Where the own-jar file is looked for, and which jars a run gets from it.
#include "jars/OwnJars.h"

#include <gtest/gtest.h>

#include <functional>

#if !defined(_WIN32)
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/Files.h"
#include "tests/files/FileTesting.h"
#include "tests/jars/JarTesting.h"

namespace {

namespace fs = std::filesystem;
using jarheat::jars::DefaultJarFilePath;
using jarheat::jars::EJarFileError;
using jarheat::jars::JarFilePath;
using jarheat::jars::LoadOwnJars;
using jarheat::jars::TJarEnvironment;
using jarheat::jars::WindowsJarFilePath;
using jarheat::jars::XdgJarFilePath;
using jarheat::test::Described;
using jarheat::test::JarTable;
using jarheat::test::PutFile;
using jarheat::test::TTestFolder;

using TVariable = std::optional<std::string>;
// Holds no value, which is not the same input as an empty string; the tables below list both and
// expect the same answer.
const TVariable kUnset;

// One row: the two variables that go in and the path that must come out. No value in Place means
// the rules find no default place at all, which is not an error.
struct TPlaceCase {
  const char* What;
  TVariable XdgConfigHome;
  TVariable Home;
  TVariable Place;
};

// XDG_CONFIG_HOME wins if it is an absolute path; otherwise HOME is tried with .config added, and
// it must be absolute too. One separator joins the parts whether or not the folder ends in one, so
// "/" gives "/jarheat/jars.toml" and not "//jarheat/jars.toml".
TEST(JarLocation, TheXdgRulesWithHomeAsTheFallback) {
  const TPlaceCase cases[] = {
      {"the variable", "/cfg", "/home/u", "/cfg/jarheat/jars.toml"},
      {"the variable with a trailing slash", "/cfg/", "/home/u", "/cfg/jarheat/jars.toml"},
      {"the variable without HOME", "/cfg", kUnset, "/cfg/jarheat/jars.toml"},
      {"unset: HOME's .config", kUnset, "/home/u", "/home/u/.config/jarheat/jars.toml"},
      {"HOME with a trailing slash", kUnset, "/home/u/", "/home/u/.config/jarheat/jars.toml"},
      {"empty counts as unset", "", "/home/u", "/home/u/.config/jarheat/jars.toml"},
      {"a relative variable is ignored", "cfg", "/home/u", "/home/u/.config/jarheat/jars.toml"},
      {"Cyrillic folders", "/домой/настройки", kUnset, "/домой/настройки/jarheat/jars.toml"},
      {"the root folder", "/", kUnset, "/jarheat/jars.toml"},
      {"neither", kUnset, kUnset, kUnset},
      {"both empty", "", "", kUnset},
      {"a relative HOME", kUnset, "home/u", kUnset},
  };
  for (const TPlaceCase& place : cases) {
    TJarEnvironment environment;
    environment.XdgConfigHome = place.XdgConfigHome;
    environment.Home = place.Home;
    // APPDATA plays no part in the XDG rules.
    environment.AppData = "C:\\Users\\u\\AppData\\Roaming";
    EXPECT_EQ(XdgJarFilePath(environment), place.Place) << place.What;
  }
}

// Runs on every platform, so WindowsJarFilePath has to join with backslashes on POSIX systems as
// well and cannot leave the separator to the system's own path type.
TEST(JarLocation, WindowsUsesAppDataOnly) {
  const std::pair<TVariable, TVariable> cases[] = {
      {"C:\\Users\\u\\AppData\\Roaming", "C:\\Users\\u\\AppData\\Roaming\\jarheat\\jars.toml"},
      {"C:\\Users\\u\\AppData\\Roaming\\", "C:\\Users\\u\\AppData\\Roaming\\jarheat\\jars.toml"},
      {"D:\\Пользователи\\Иван\\AppData\\Roaming",
       "D:\\Пользователи\\Иван\\AppData\\Roaming\\jarheat\\jars.toml"},
      {"", kUnset},
      {kUnset, kUnset},
  };
  for (const auto& [appData, place] : cases) {
    TJarEnvironment environment;
    environment.AppData = appData;
    // The XDG variables play no part on Windows.
    environment.XdgConfigHome = "/cfg";
    environment.Home = "/home/u";
    EXPECT_EQ(WindowsJarFilePath(environment), place) << appData.value_or("(unset)");
  }
}

TEST(JarLocation, AnExplicitFileComesBeforeTheDefaultPlace) {
  // Both kinds of variable are set, so the same environment has a default place on every platform,
  // and the branch below picks the one that must win.
  TJarEnvironment environment;
  environment.XdgConfigHome = "/cfg";
  environment.AppData = "C:\\AppData";
#if defined(_WIN32)
  const std::string place = "C:\\AppData\\jarheat\\jars.toml";
#else
  const std::string place = "/cfg/jarheat/jars.toml";
#endif
  EXPECT_EQ(DefaultJarFilePath(environment), place);
  // No value stands for --jars not being given, and only then does the default place count.
  EXPECT_EQ(JarFilePath(std::nullopt, environment), place);
  // Taken exactly as given, relative or not; an empty name is no file.
  EXPECT_EQ(JarFilePath("мои банки.toml", environment), "мои банки.toml");
  EXPECT_EQ(jarheat::test::ErrorText<EJarFileError>([&] { JarFilePath("", environment); }),
            "--jars: the file name is empty");
  // With no variable set and no name given there is no path, and nothing is raised.
  EXPECT_EQ(JarFilePath(std::nullopt, TJarEnvironment{}), std::nullopt);
}

// The process's own variables, set to a test folder for as long as it
// lives, so that the machine user's file never reaches a test; what they
// were before is put back when it goes.
class TProcessVariables {
 public:
  // Changes state shared by the whole process, so no other thread may read the environment while
  // an instance is being made or destroyed.
  explicit TProcessVariables(const TTestFolder& folder) {
#if defined(_WIN32)
    Set(L"APPDATA", folder.Path() / "appdata");
#else
    // HOME is replaced as well because it is the fallback: with only the first variable changed,
    // code reading HOME would still see the real user's folder.
    Set("XDG_CONFIG_HOME", folder.Path() / "config");
    Set("HOME", folder.Path() / "home");
#endif
  }
  ~TProcessVariables() {
    // Goes through the records in the order they were made, which is right as long as each name is
    // passed to Set once. A second record for a name would hold the test's own value, and that
    // would be put back last.
    for (const TOld& old : Old_) {
#if defined(_WIN32)
      // An empty value removes the variable.
      _wputenv_s(old.Name.c_str(), old.Value ? old.Value->c_str() : L"");
#else
      // A variable that was set but empty is put back as empty, and one that was not set is
      // removed, so the two stay distinct.
      if (old.Value) {
        setenv(old.Name.c_str(), old.Value->c_str(), 1);
      } else {
        unsetenv(old.Name.c_str());
      }
#endif
    }
  }
  // A copy would put the old values back when it was destroyed, while the original still relied on
  // the test's values.
  TProcessVariables(const TProcessVariables&) = delete;
  TProcessVariables& operator=(const TProcessVariables&) = delete;

 private:
  // The system's own characters: wide on Windows, as its paths are.
  using TText = fs::path::string_type;
  // No Value means the variable did not exist before the test.
  struct TOld {
    TText Name;
    std::optional<TText> Value;
  };

  // Records the old value first and changes the variable second; the destructor depends on that
  // order.
  void Set(const fs::path::value_type* name, const fs::path& value) {
#if defined(_WIN32)
    const wchar_t* old = _wgetenv(name);
    Old_.push_back({name, old ? std::optional<TText>(old) : std::nullopt});
    _wputenv_s(name, value.c_str());
#else
    const char* old = std::getenv(name);
    // The text is copied before setenv runs, because the pointer from getenv may stop being valid
    // once the environment changes. The last argument of setenv, 1, makes it replace a value that
    // is already there.
    Old_.push_back({name, old ? std::optional<TText>(old) : std::nullopt});
    setenv(name, value.c_str(), 1);
#endif
  }

  std::vector<TOld> Old_;
};

TEST(JarLocation, TheProcessEnvironmentIsRead) {
  TTestFolder folder;
  // Must come before FromProcess, which would otherwise read the real variables. Being declared
  // after the folder, it is destroyed first.
  TProcessVariables variables(folder);
  const TJarEnvironment environment = TJarEnvironment::FromProcess();
#if defined(_WIN32)
  EXPECT_EQ(environment.AppData, folder.File("appdata"));
  EXPECT_EQ(DefaultJarFilePath(environment), folder.File("appdata") + "\\jarheat\\jars.toml");
#else
  EXPECT_EQ(environment.XdgConfigHome, folder.File("config"));
  EXPECT_EQ(environment.Home, folder.File("home"));
  EXPECT_EQ(DefaultJarFilePath(environment), folder.File("config") + "/jarheat/jars.toml");
#endif
}

// An environment whose default place lies in `folder`.
TJarEnvironment EnvironmentIn(const TTestFolder& folder) {
  // XdgConfigHome and AppData name the same folder, so DefaultFileIn is right on every platform.
  // Home points elsewhere, so a wrong fall to HOME would miss the file.
  TJarEnvironment environment;
  environment.XdgConfigHome = folder.File("config");
  environment.Home = folder.File("home");
  environment.AppData = folder.File("config");
  return environment;
}

// Spells the place out by hand instead of asking DefaultJarFilePath, so a mistake there cannot
// hide itself. It creates nothing: tests make the parent folders first.
fs::path DefaultFileIn(const TTestFolder& folder) {
  return folder.Path() / "config" / "jarheat" / "jars.toml";
}

TEST(LoadOwnJars, NoDefaultFileIsNoJars) {
  TTestFolder folder;
  const jarheat::jars::TJarList list = LoadOwnJars(std::nullopt, EnvironmentIn(folder));
  EXPECT_EQ(list.Path, "");
  EXPECT_TRUE(list.Jars.empty());
  // The call above had a place but no file there; here there is not even a place to look.
  EXPECT_TRUE(LoadOwnJars(std::nullopt, TJarEnvironment{}).Jars.empty());
  // Looking never creates anything.
  EXPECT_EQ(jarheat::test::FolderListing(folder.Path()), "");
}

TEST(LoadOwnJars, TheDefaultFileIsReadWhenItExists) {
  TTestFolder folder;
  fs::create_directories(DefaultFileIn(folder).parent_path());
  PutFile(DefaultFileIn(folder), "# mine\n" + JarTable("\"Моя банка\"", "21", "0.5", "0.2"));
  const jarheat::jars::TJarList list = LoadOwnJars(std::nullopt, EnvironmentIn(folder));
  EXPECT_EQ(list.Path, *DefaultJarFilePath(EnvironmentIn(folder)));
  EXPECT_EQ(Described(list), "2: Моя банка | 21 | 0.5 | 0.2\n");
}

TEST(LoadOwnJars, AnExplicitFileIsReadInsteadAndMustExist) {
  TTestFolder folder;
  // Both files exist and hold differently named jars, so the name in the result shows which one
  // was read.
  fs::create_directories(DefaultFileIn(folder).parent_path());
  PutFile(DefaultFileIn(folder), JarTable("\"default\"", "1", "1", "1"));
  const std::string mine = folder.File("банки/мои.toml");
  // The name goes through PathFromUtf8 because on Windows a path made from a narrow string is read
  // in the system's code page, not as UTF-8.
  fs::create_directories(folder.Path() / jarheat::files::PathFromUtf8("банки"));
  PutFile(jarheat::files::PathFromUtf8(mine), JarTable("\"explicit\"", "2", "1", "1"));

  const jarheat::jars::TJarList list = LoadOwnJars(mine, EnvironmentIn(folder));
  EXPECT_EQ(list.Path, mine);
  EXPECT_EQ(Described(list), "1: explicit | 2 | 1 | 1\n");

  // The default file is still in place, so this also shows that a missing explicit file does not
  // fall back to it.
  const std::string missing = folder.File("missing.toml");
  EXPECT_EQ(
      jarheat::test::ErrorText<EJarFileError>([&] { LoadOwnJars(missing, EnvironmentIn(folder)); }),
      missing + ": cannot open: No such file or directory");
  // An empty name reads neither the default file nor a file named "".
  EXPECT_EQ(
      jarheat::test::ErrorText<EJarFileError>([&] { LoadOwnJars("", EnvironmentIn(folder)); }),
      "--jars: the file name is empty");
}

TEST(LoadOwnJars, ABrokenDefaultFileIsAnErrorNotNoFile) {
  TTestFolder folder;
  fs::create_directories(DefaultFileIn(folder).parent_path());
  PutFile(DefaultFileIn(folder), JarTable("\"a\"", "1", "1", "21"));
  const std::string place = *DefaultJarFilePath(EnvironmentIn(folder));
  EXPECT_EQ(jarheat::test::ErrorText<EJarFileError>(
                [&] { LoadOwnJars(std::nullopt, EnvironmentIn(folder)); }),
            place + ":5: cool_speed: must be a number above 0 and at most 20");
  // A folder where the file belongs is reported too.
  fs::remove(DefaultFileIn(folder));
  fs::create_directory(DefaultFileIn(folder));
  EXPECT_EQ(jarheat::test::ErrorText<EJarFileError>(
                [&] { LoadOwnJars(std::nullopt, EnvironmentIn(folder)); }),
            place + ": is a folder, not a file");
#if !defined(_WIN32)
  // A FIFO there is refused at once, not waited on for ever.
  fs::remove(DefaultFileIn(folder));
  // An assertion that ends the test, because without the FIFO the place would be empty and loading
  // would return no jars instead of raising. Mode 0600 lets the owner read it, so the refusal is
  // about its kind and not its permissions.
  ASSERT_EQ(::mkfifo(DefaultFileIn(folder).c_str(), 0600), 0);
  EXPECT_EQ(jarheat::test::ErrorText<EJarFileError>(
                [&] { LoadOwnJars(std::nullopt, EnvironmentIn(folder)); }),
            place + ": is a FIFO (named pipe), not a regular file");
#endif
}

#if !defined(_WIN32)
// The same unreachable file is treated in two ways: found by default it costs only a warning,
// named by the user it stops the load.
TEST(LoadOwnJars, ADefaultPlaceThatCannotBeSearchedIsNoFileWithAWarning) {
  TTestFolder folder;
  fs::create_directories(DefaultFileIn(folder).parent_path());
  PutFile(DefaultFileIn(folder), JarTable("\"a\"", "1", "1", "1"));
  // The folder and everything above it may be searched by anyone but the
  // configuration folder itself.
  fs::permissions(folder.Path(), fs::perms::all);
  // Done after the file is written, since from here on nothing below the folder can be reached
  // without special rights. The lookup then fails with a denied permission, not with a missing
  // file.
  fs::permissions(folder.Path() / "config", fs::perms::none);
  const std::string place = *DefaultJarFilePath(EnvironmentIn(folder));
  // Permission bits do not stop a superuser, so the load has to run without those rights. The
  // outcome comes back as one text, which is why the count, path and warning are joined.
  EXPECT_EQ(jarheat::test::AsUnprivileged([&] {
              const jarheat::jars::TJarList list = LoadOwnJars(std::nullopt, EnvironmentIn(folder));
              return std::to_string(list.Jars.size()) + " jars, path \"" + list.Path +
                     "\": " + list.Warning;
            }),
            "0 jars, path \"\": " + place +
                ": cannot be looked for (Permission denied); no own jars are read");
  // Named with --jars, the same file is an error.
  EXPECT_EQ(jarheat::test::AsUnprivileged([&] {
              // The text "read" is returned only if nothing was raised, and then the comparison
              // fails.
              LoadOwnJars(place, EnvironmentIn(folder));
              return std::string("read");
            }),
            "raised: " + place + ": cannot open: Permission denied");
}
#endif

TEST(ReadJarFile, AFileTooLargeIsRefusedUnread) {
  TTestFolder folder;
  const std::string file = folder.File("jars.toml");
  // One byte over the limit. A run of # is a valid TOML comment, so size is the only ground for
  // refusing the file.
  PutFile(jarheat::files::PathFromUtf8(file), std::string(jarheat::jars::kMaxFileBytes + 1, '#'));
  EXPECT_EQ(jarheat::test::ErrorText<EJarFileError>([&] { jarheat::jars::ReadJarFile(file); }),
            file + ": is larger than 1048576 bytes");
}

}  // namespace
