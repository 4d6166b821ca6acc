// main() for every Qt test suite: runs offscreen unless a platform is asked
// for, with a private runtime folder, a private empty configuration folder
// (so that the machine user's own-jar file never reaches a test or the
// programs it starts), and with C's number formatting kept neutral after
// QApplication has applied the user's locale.
#include "tests/support/PrivateFolders.h"

#include "platform/widgets/Fonts.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace {

// One runtime folder per user, as XDG_RUNTIME_DIR is.
std::string UserNumber() {
#if defined(_WIN32)
  return "windows";
#else
  return std::to_string(getuid());
#endif
}

}  // namespace

int main(int argc, char** argv) {
  jarheat::test::UseOffscreenUnlessAsked();
  jarheat::test::UseRuntimeFolderUnlessSet(std::filesystem::temp_directory_path() /
                                           ("jarheat-test-runtime-" + UserNumber()));
  const std::optional<std::filesystem::path> config =
      jarheat::test::UsePrivateConfigFolder("jarheat-test-config-");
  if (!config) return EXIT_FAILURE;

  ::testing::InitGoogleTest(&argc, argv);
  int code = EXIT_FAILURE;
  {
    QApplication app(argc, argv);
#if defined(_WIN32)
    // Qt's offscreen platform on Windows knows no fonts but those a program
    // registers: the ones the program carries, and the program's own font
    // as the default.
    QApplication::setFont(jarheat::widgets::DefaultFont());
#endif
    std::setlocale(LC_NUMERIC, "C");
    code = RUN_ALL_TESTS();
  }
  std::error_code ignored;
  std::filesystem::remove_all(*config, ignored);
  return code;
}
