// Where an output option may write: one table of what can be at the name,
// each row with the program's exit code, its message and what is left on
// disk. Devices and sockets are nodes the test makes itself (its own
// pseudo-terminal, a socket it binds), never one of the machine's.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ProcessRunner.h"
#include "platform/files/Files.h"
#include "tests/files/FileTesting.h"

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

namespace {

namespace fs = std::filesystem;
using jarheat::files::PathFromUtf8;
using jarheat::test::FileBytes;
using jarheat::test::FolderListing;
using jarheat::test::PutFile;
using jarheat::test::RunProgram;
using jarheat::test::TProcessResult;
using jarheat::test::TTestFolder;
using TArgs = std::vector<std::string>;

const std::vector<std::string> kEnvironment = {"LANG=C.UTF-8", "PATH=/usr/bin:/bin"};

TProcessResult RunCli(const TArgs& args) {
  return RunProgram(JARHEAT_CLI_PATH, args, kEnvironment, "");
}

constexpr std::string_view kJarFile =
    "[[jar]]\nname = \"mine\"\ntime100 = 21\nheat_speed = 0.5\ncool_speed = 0.2\n";

struct TOutputCase {
  const char* Name;    // the name --csv is given, in the test's folder
  int Exit;            // 0: the CSV is written
  std::string Reason;  // after "jarheat-cli: error: --csv: PATH: "; empty when written
  std::string Left;    // what the name holds afterwards, as Kind() shows it
};

// What is at a name, for the table: the file's bytes, or what it is.
std::string Kind(const fs::path& path, const std::string& csv) {
  std::error_code status;
  const fs::file_status link = fs::symlink_status(path, status);
  std::string kind;
  if (fs::is_symlink(link)) {
    kind = "link to ";
  }
  const fs::file_status target = fs::status(path, status);
  switch (target.type()) {
    case fs::file_type::regular: {
      const std::string bytes = FileBytes(path);
      return kind + (bytes == csv ? "the CSV" : "\"" + bytes + "\"");
    }
    case fs::file_type::not_found:
      return kind + "nothing";
    case fs::file_type::directory:
      return kind + "a folder";
    case fs::file_type::fifo:
      return kind + "a FIFO";
    case fs::file_type::socket:
      return kind + "a socket";
    case fs::file_type::character:
      return kind + "a device";
    default:
      return kind + "something else";
  }
}

TEST(CliOutputPath, OnlyARegularFileOrANewNameIsReplaced) {
  TTestFolder folder;
  const fs::path at = folder.Path();
  PutFile(at / "regular.csv", "old\n");
  PutFile(at / "target.csv", "old\n");
  fs::create_directory(at / "folder");
  PutFile(folder.File("jars.toml"), kJarFile);
  PutFile(at / "read-only.csv", "old\n");
  fs::permissions(at / "read-only.csv",
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
#if !defined(_WIN32)
  fs::create_symlink("target.csv", at / "to-regular.csv");
  const jarheat::test::TTerminalNode terminal;
  fs::create_symlink(terminal.Path(), at / "to-device.csv");
  ASSERT_EQ(::mkfifo((at / "fifo.csv").c_str(), 0600), 0);
  const jarheat::test::TSocketNode socket(at / "socket.csv");
  PutFile(at / "linked.csv", "old\n");
  fs::create_hard_link(at / "linked.csv", at / "other-name.csv");
  fs::create_symlink("gone/x.csv", at / "dangling.csv");
#endif
  // The CSV a good run writes, to compare with.
  const TProcessResult reference = RunCli({"--csv", folder.File("reference.csv")});
  ASSERT_EQ(reference.ExitCode, 0) << reference.Err;
  const std::string theCsv = FileBytes(at / "reference.csv");
  ASSERT_FALSE(theCsv.empty());

  const TOutputCase cases[] = {
    {"regular.csv", 0, "", "the CSV"},
    {"new.csv", 0, "", "the CSV"},
    {"folder", 2, "is a folder, not a file", "a folder"},
    {"jars.toml", 2, "", "\"" + std::string(kJarFile) + "\""},
    {"read-only.csv", 2, "is read-only; it is not replaced", "\"old\n\""},
#if !defined(_WIN32)
    {"to-regular.csv", 0, "", "link to the CSV"},
    {"to-device.csv", 2,
     "is a link to " + jarheat::files::PathToUtf8(terminal.Path()) +
         ", which is a device, not a regular file",
     "link to a device"},
    {"fifo.csv", 2, "is a FIFO (named pipe), not a regular file", "a FIFO"},
    {"socket.csv", 2, "is a socket, not a regular file", "a socket"},
    {"linked.csv", 2,
     "is a file with 1 other hard link, which would keep the old content; it is not replaced",
     "\"old\n\""},
    {"dangling.csv", 2, "is a link to " + folder.File("gone/x.csv") + ", which does not exist",
     "link to nothing"},
#endif
  };
  for (const TOutputCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string path = folder.File(c.Name);
    // The own-jar file is read, so --csv must not overwrite it.
    const TProcessResult run = RunCli({"--jars", folder.File("jars.toml"), "--csv", path});
    EXPECT_EQ(run.ExitCode, c.Exit);
    if (c.Exit == 0) {
      EXPECT_EQ(run.Err, "");
      EXPECT_NE(run.Out, "");
    } else {
      const std::string reason = c.Reason.empty()
                                     ? " is the same file as --jars " + folder.File("jars.toml") +
                                           ", which writing it would destroy"
                                     : ": " + c.Reason;
      EXPECT_EQ(run.Err, "jarheat-cli: error: --csv: " + path + reason + "\n");
      EXPECT_EQ(run.Out, "");
    }
    EXPECT_EQ(Kind(PathFromUtf8(path), theCsv), c.Left);
  }
  // Nothing else was made: no temporary file, no folder of a link's.
  const std::string everything =
#if defined(_WIN32)
      "folder\njars.toml\nnew.csv\nread-only.csv\nreference.csv\nregular.csv\ntarget.csv\n";
#else
      "dangling.csv\nfifo.csv\nfolder\njars.toml\nlinked.csv\nnew.csv\nother-name.csv\n"
      "read-only.csv\nreference.csv\nregular.csv\nsocket.csv\ntarget.csv\nto-device.csv\n"
      "to-regular.csv\n";
#endif
  EXPECT_EQ(FolderListing(at), everything);
  EXPECT_EQ(FolderListing(at / "folder"), "");
}

TEST(CliOutputPath, ADashIsStandardOutputAndTheReportGoesToStandardError) {
  TTestFolder folder;
  const TProcessResult plain = RunCli({"--time", "75"});
  const TProcessResult toFile = RunCli({"--time", "75", "--csv", folder.File("c.csv")});
  const TProcessResult dash = RunCli({"--time", "75", "--csv", "-"});
  ASSERT_EQ(dash.ExitCode, 0) << dash.Err;
  EXPECT_EQ(dash.Out, FileBytes(folder.Path() / "c.csv"));
  EXPECT_EQ(dash.Err, plain.Out);
  EXPECT_EQ(toFile.Out, plain.Out);
  EXPECT_EQ(FolderListing(folder.Path()), "c.csv\n");
}

#if !defined(_WIN32)
// A replaced file keeps its mode, and as root its owner and group too.
TEST(CliOutputPath, AReplacedFileKeepsItsModeOwnerAndGroup) {
  TTestFolder folder;
  const std::string path = folder.File("out.csv");
  PutFile(path, "old\n");
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(path.c_str(), 4242, 4343), 0);
  }
  ASSERT_EQ(::chmod(path.c_str(), 0604), 0);
  struct stat before {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  const TProcessResult run = RunCli({"--csv", path});
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  struct stat after {};
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino);  // replaced, not written over
  EXPECT_EQ(after.st_mode & 07777, 0604u);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
}

// A FIFO named as an input is refused at once, not waited on for a writer
// that may never come; a log from a pipe is pointed to standard input.
TEST(CliOutputPath, AFifoAsAnInputIsRefusedWithoutWaiting) {
  TTestFolder folder;
  const std::string fifo = folder.File("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct TInputCase {
    TArgs Args;
    std::string Err;
  };
  const std::vector<TInputCase> cases = {
      {{"--log", fifo},
       "jarheat-cli: error: --log: " + fifo +
           " is a pipe, not a regular file; give --log - and send the log to standard input "
           "(--log - < " +
           fifo + ")\n"},
      {{"--jars", fifo, "--list-jars"}, fifo + ": is a FIFO (named pipe), not a regular file"},
  };
  for (const TInputCase& c : cases) {
    const TProcessResult run = RunCli(c.Args);
    EXPECT_EQ(run.ExitCode, 2) << run.Err;
    EXPECT_EQ(run.Out, "");
    EXPECT_NE(run.Err.find(c.Err), std::string::npos) << run.Err;
  }
  EXPECT_EQ(FolderListing(folder.Path()), "pipe\n");
}
#endif

}  // namespace
