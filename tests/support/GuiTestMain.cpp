// main() for every Qt test suite: runs offscreen unless a platform is asked
// for, with a private runtime folder, a private empty configuration folder
// (so that the machine user's own-jar file never reaches a test or the
// programs it starts), and with C's number formatting kept neutral after
// QApplication has applied the user's locale.
#include <gtest/gtest.h>

#include <QApplication>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

int main(int argc, char** argv) {
  // gtest's discovery and a developer's shell may run us without ctest's
  // environment; a test must never try to reach a real display by accident.
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
  if (std::getenv("XDG_RUNTIME_DIR") == nullptr) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("jarheat-test-runtime-" + std::to_string(getuid()));
    std::filesystem::create_directories(dir);
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
  }

  std::string config = (std::filesystem::temp_directory_path() / "jarheat-test-config-XXXXXX").string();
  if (mkdtemp(config.data()) == nullptr) {
    std::perror("mkdtemp");
    return EXIT_FAILURE;
  }
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);

  ::testing::InitGoogleTest(&argc, argv);
  int code = EXIT_FAILURE;
  {
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    code = RUN_ALL_TESTS();
  }
  std::error_code ignored;
  std::filesystem::remove_all(config, ignored);
  return code;
}
