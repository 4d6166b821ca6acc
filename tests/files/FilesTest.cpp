/*
 * Tests reading, replacing and locked updating of whole files on real files, each test in a new
 * TTestFolder. The pattern is to set up what stands at a name, run an operation, and then look at
 * the error text, the bytes and often the folder's listing, where a leftover temporary file would
 * show. FileErrorOf turns a refusal into text and success into "", so one comparison covers both
 * outcomes. PutFile and FileBytes use plain streams, so contents can be set up and checked without
 * the code under test. Cases that need links, permissions, sockets or terminals are compiled for
 * non-Windows systems only.
 */
#include "platform/files/Files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "tests/files/FileTesting.h"

namespace {

namespace fs = std::filesystem;
using jarheat::files::CheckOutputFile;
using jarheat::files::EFileError;
using jarheat::files::IdentityOf;
using jarheat::files::PathFromUtf8;
using jarheat::files::PathToUtf8;
using jarheat::files::ReadWholeFile;
using jarheat::files::WriteFileAtomically;
using jarheat::test::FileBytes;
using jarheat::test::FolderListing;
using jarheat::test::PutFile;
using jarheat::test::TTestFolder;

// Writes `content` as the own-jar file is written: under the lock, its
// missing folders made.
void WriteMakingFolders(const fs::path& path, const std::string& content) {
  // The change ignores the old content it is handed, so the file ends up holding `content` alone,
  // whether or not it existed.
  jarheat::files::UpdateFileLocked(
      path, 1 << 20, [&](const std::optional<std::string>&) { return content; },
      jarheat::files::TMissingFolders::Make);
}

template <class Action>
std::string FileErrorOf(Action action) {
  // Only an EFileError becomes text; an exception of another type passes through and fails the
  // test.
  return jarheat::test::ErrorText<EFileError>(action);
}

TEST(ReadWholeFile, GivesEveryByteUpToTheBound) {
  TTestFolder folder;
  // The length is given because the literal holds a null byte: without it the string would stop
  // after "nul", at 9 of its 16 bytes.
  const std::string content("line\r\nnul\0byte\xFF\n", 16);
  PutFile(folder.Path() / "a", content);
  EXPECT_EQ(ReadWholeFile(folder.Path() / "a", content.size()), content);
  const std::string path = folder.File("a");
  // The file has 16 bytes and the bound is 15, so one byte too many is enough for a refusal, and
  // the message names the bound, not the file's size.
  EXPECT_EQ(FileErrorOf([&] { ReadWholeFile(folder.Path() / "a", content.size() - 1); }),
            path + ": is larger than 15 bytes");

  PutFile(folder.Path() / "empty", "");
  // The bound is inclusive, so an empty file passes even a bound of 0.
  EXPECT_EQ(ReadWholeFile(folder.Path() / "empty", 0), "");
}

TEST(ReadWholeFile, RefusesWhatIsNoFile) {
  TTestFolder folder;
  const std::string missing = folder.File("missing.toml");
  EXPECT_EQ(FileErrorOf([&] { ReadWholeFile(PathFromUtf8(missing), 100); }),
            missing + ": cannot open: No such file or directory");
  EXPECT_EQ(FileErrorOf([&] { ReadWholeFile(folder.Path(), 100); }),
            PathToUtf8(folder.Path()) + ": is a folder, not a file");
#if !defined(_WIN32)
  // A FIFO nobody writes to is refused at once instead of waiting for a
  // writer for ever; a socket and a terminal are no files either.
  const fs::path fifo = folder.Path() / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(FileErrorOf([&] { ReadWholeFile(fifo, 100); }),
            PathToUtf8(fifo) + ": is a FIFO (named pipe), not a regular file");
  const jarheat::test::TSocketNode socket(folder.Path() / "socket");
  EXPECT_EQ(FileErrorOf([&] { ReadWholeFile(socket.Path(), 100); }),
            PathToUtf8(socket.Path()) + ": is a socket, not a regular file");
  const jarheat::test::TTerminalNode terminal;
  EXPECT_EQ(FileErrorOf([&] { ReadWholeFile(terminal.Path(), 100); }),
            PathToUtf8(terminal.Path()) + ": is a device, not a regular file");
#endif
}

TEST(PathsAsUtf8, CyrillicNamesRoundTrip) {
  TTestFolder folder;
  const std::string name = folder.File("банки/мои банки.toml");
  // A conversion that went wrong the same way in both directions would pass this line. The listing
  // below compares the name really on disk with the literal.
  EXPECT_EQ(PathToUtf8(PathFromUtf8(name)), name);
  WriteMakingFolders(PathFromUtf8(name), "x = 1\n");
  EXPECT_EQ(ReadWholeFile(PathFromUtf8(name), 100), "x = 1\n");
  EXPECT_EQ(FolderListing(folder.Path() / PathFromUtf8("банки")), "мои банки.toml\n");
}

TEST(WriteFileAtomically, MakingFoldersCreatesThemAndReplacesLeavingNothingElse) {
  TTestFolder folder;
  const fs::path file = folder.Path() / "a" / "b" / "jars.toml";
  // Neither "a" nor "a/b" exists yet, so this call has two folders to make.
  WriteMakingFolders(file, "first, rather long content\n");
  EXPECT_EQ(FileBytes(file), "first, rather long content\n");
  // The new content is shorter than the old, so a write in place that did not truncate would leave
  // a tail of the first text.
  WriteFileAtomically(file, "second\n");
  EXPECT_EQ(FileBytes(file), "second\n");
  WriteFileAtomically(file, "");
  EXPECT_EQ(FileBytes(file), "");
  EXPECT_TRUE(fs::is_regular_file(file));
  EXPECT_EQ(FolderListing(file.parent_path()), "jars.toml\n");
}

TEST(WriteFileAtomically, ALongNameStillFindsATemporaryName) {
  TTestFolder folder;
  // 255 bytes, the most a name may have: the temporary file's name must
  // not be longer.
  std::string name;
  // The letter takes 2 bytes in UTF-8: 125 of them make 250, and the 5 digits below bring the name
  // to 255. A temporary name made by adding a suffix to this one would be too long to create.
  for (int i = 0; i < 125; ++i) name += "ж";
  name += "12345";
  ASSERT_EQ(name.size(), 255u);
  const fs::path file = folder.Path() / PathFromUtf8(name);
  PutFile(file, "old\n");
  WriteFileAtomically(file, "new\n");
  EXPECT_EQ(FileBytes(file), "new\n");
  EXPECT_EQ(FolderListing(folder.Path()), name + "\n");
}

#if !defined(_WIN32)
TEST(WriteFileAtomically, FollowsALinkSoThatItStaysALink) {
  TTestFolder folder;
  fs::create_directory(folder.Path() / "real");
  PutFile(folder.Path() / "real" / "jars.toml", "old\n");
  // An absolute link, a relative one, a link to a link, and one whose
  // file does not exist yet.
  fs::create_symlink(folder.Path() / "real" / "jars.toml", folder.Path() / "absolute");
  // A relative link is resolved from the folder that holds it, not from the working directory.
  // "chained" therefore reaches the file in two steps, through "relative".
  fs::create_symlink("real/jars.toml", folder.Path() / "relative");
  fs::create_symlink("relative", folder.Path() / "chained");

  const std::pair<const char*, const char*> cases[] = {
      {"absolute", "jars.toml"}, {"relative", "jars.toml"}, {"chained", "jars.toml"}};
  for (const auto& [link, target] : cases) {
    // The content names the link it went through, so each pass proves that its own write arrived
    // and not the one before.
    const std::string content = std::string("through ") + link + "\n";
    WriteFileAtomically(folder.Path() / link, content);
    EXPECT_TRUE(fs::is_symlink(folder.Path() / link)) << link;
    EXPECT_EQ(FileBytes(folder.Path() / "real" / target), content) << link;
  }
  // Both folders are listed because a temporary file could be left beside the link as well as
  // beside the file it leads to.
  EXPECT_EQ(FolderListing(folder.Path()), "absolute\nchained\nreal\nrelative\n");
  EXPECT_EQ(FolderListing(folder.Path() / "real"), "jars.toml\n");
}

TEST(WriteFileAtomically, KeepsTheFilesPermissions) {
  TTestFolder folder;
  const fs::path file = folder.Path() / "jars.toml";
  // The modes are 0600 and 0644. With two of them, a new file created with one fixed mode could
  // not pass both rounds.
  for (const fs::perms mode : {fs::perms::owner_read | fs::perms::owner_write,
                               fs::perms::owner_read | fs::perms::owner_write |
                                   fs::perms::group_read | fs::perms::others_read}) {
    PutFile(file, "old\n");
    fs::permissions(file, mode);
    WriteFileAtomically(file, "new\n");
    EXPECT_EQ(FileBytes(file), "new\n");
    EXPECT_EQ(fs::status(file).permissions(), mode);
  }
}

TEST(WriteFileAtomically, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
  TTestFolder folder;
  const fs::path file = folder.Path() / "jars.toml";
  PutFile(file, "old content\n");
  {
    // As on a full disk: the new content does not fit.
    jarheat::test::TFileSizeLimit limit(100);
    // 1000 bytes against a limit of 100 fail with EFBIG, whose system text ends the message. The
    // limit object goes at the end of this block, so the checks below run without it.
    EXPECT_EQ(FileErrorOf([&] { WriteFileAtomically(file, std::string(1000, 'x')); }),
              PathToUtf8(file) + ": cannot write: File too large");
  }
  EXPECT_EQ(FileBytes(file), "old content\n");
  EXPECT_EQ(FolderListing(folder.Path()), "jars.toml\n");
}
#endif

TEST(WriteFileAtomically, RefusesWhereNoFileCanBe) {
  TTestFolder folder;
  // A folder in the way of the file, and a file in the way of a folder.
  fs::create_directories(folder.Path() / "taken" / "inside");
  PutFile(folder.Path() / "plain", "plain\n");
  // Only the start of the message is compared, the part that names the path; the whole text is
  // printed if the comparison fails.
  const std::string onFolder =
      FileErrorOf([&] { WriteFileAtomically(folder.Path() / "taken", "x\n"); });
  EXPECT_TRUE(onFolder.starts_with(PathToUtf8(folder.Path() / "taken") + ": ")) << onFolder;
  // The error names "plain/sub", the folder that cannot be made because "plain" is a file, and not
  // the file that was asked for.
  const std::string underFile =
      FileErrorOf([&] { WriteMakingFolders(folder.Path() / "plain" / "sub" / "a.toml", "x\n"); });
  EXPECT_TRUE(underFile.starts_with(PathToUtf8(folder.Path() / "plain" / "sub") +
                                    ": cannot create the folder: "))
      << underFile;
  // Both obstacles must survive the refusals, and the listings show that no temporary file stayed
  // beside them.
  EXPECT_EQ(FileBytes(folder.Path() / "plain"), "plain\n");
  EXPECT_TRUE(fs::is_directory(folder.Path() / "taken" / "inside"));
  EXPECT_EQ(FolderListing(folder.Path()), "plain\ntaken\n");
  EXPECT_EQ(FolderListing(folder.Path() / "taken"), "inside\n");
}

TEST(WriteFileAtomically, AMissingFolderIsAnErrorAndNothingIsCreated) {
  TTestFolder folder;
  PutFile(folder.Path() / "plain", "plain\n");
  fs::create_directory(folder.Path() / "empty");
  // The folder named is the file's direct parent, even when a folder above it is missing too:
  // "missing/deeper/x.png" gives "missing/deeper". A file in the folder's place, as in
  // "plain/x.csv", counts as no folder.
  const struct {
    const char* File;    // the file asked for
    const char* Folder;  // the folder named in the error
  } cases[] = {
      {"missing/x.csv", "missing"},
      {"missing/deeper/x.png", "missing/deeper"},
      {"plain/x.csv", "plain"},
      {"empty/sub/x.svg", "empty/sub"},
  };
  for (const auto& c : cases) {
    const fs::path file = folder.Path() / c.File;
    EXPECT_EQ(FileErrorOf([&] { WriteFileAtomically(file, "x\n"); }),
              PathToUtf8(file) + ": cannot create: there is no folder " +
                  PathToUtf8(folder.Path() / c.Folder))
        << c.File;
  }
  // This has to come before the second loop, which does create the missing folders.
  EXPECT_EQ(FolderListing(folder.Path()), "empty\nplain\n");
  EXPECT_EQ(FolderListing(folder.Path() / "empty"), "");
  EXPECT_EQ(FileBytes(folder.Path() / "plain"), "plain\n");

  // The same names with folders made for them are written.
  for (const auto& c : cases) {
    // "plain" is a regular file, so no folder of that name can be made for this row.
    if (std::string_view(c.File).starts_with("plain/")) continue;
    WriteMakingFolders(folder.Path() / c.File, c.File);
    EXPECT_EQ(FileBytes(folder.Path() / c.File), c.File);
  }
}

#if !defined(_WIN32)
// Every output goes by one rule; each row is what is at the name, the
// message (empty when it is written) and what the folder holds afterwards.
TEST(WriteFileAtomically, ReplacesOnlyARegularFileOrANewName) {
  TTestFolder folder;
  const fs::path at = folder.Path();
  const std::string dir = PathToUtf8(at) + "/";
  PutFile(at / "regular", "old\n");
  PutFile(at / "target", "old\n");
  fs::create_symlink("target", at / "to-regular");
  // A rule that failed to stop the write through "to-device" would reach only this test's own
  // terminal.
  const jarheat::test::TTerminalNode terminal;
  fs::create_symlink(terminal.Path(), at / "to-device");
  ASSERT_EQ(::mkfifo((at / "fifo").c_str(), 0600), 0);
  const jarheat::test::TSocketNode socket(at / "socket");
  fs::create_directory(at / "folder");
  PutFile(at / "read-only", "old\n");
  // The owner's write bit is off. The expected message is the same when the test runs as root,
  // whom the system would let write, so the mode has to be looked at and not just the access it
  // gives.
  fs::permissions(at / "read-only", fs::perms::owner_read | fs::perms::group_read);
  PutFile(at / "linked", "old\n");
  // Replacing "linked" by a rename would part the two names and leave the old content under
  // "other-name".
  fs::create_hard_link(at / "linked", at / "other-name");
  // The link's text is relative, but the expected message gives its target as a full path,
  // resolved from the link's folder.
  fs::create_symlink("nowhere/x.csv", at / "dangling");

  const struct {
    const char* Name;
    std::string Message;
  } cases[] = {
      {"regular", ""},
      {"new", ""},
      {"to-regular", ""},
      {"to-device",
       "is a link to " + PathToUtf8(terminal.Path()) + ", which is a device, not a regular file"},
      {"fifo", "is a FIFO (named pipe), not a regular file"},
      {"socket", "is a socket, not a regular file"},
      {"folder", "is a folder, not a file"},
      {"read-only", "is read-only; it is not replaced"},
      {"linked",
       "is a file with 1 other hard link, which would keep the old content; it is not replaced"},
      {"dangling", "is a link to " + dir + "nowhere/x.csv, which does not exist"},
  };
  for (const auto& c : cases) {
    const fs::path path = at / c.Name;
    const std::string expected = c.Message.empty() ? "" : dir + c.Name + ": " + c.Message;
    // The check and the write must agree word for word. The check runs first, while the name is
    // still in the state the row describes: after the write, "new" exists.
    EXPECT_EQ(FileErrorOf([&] { CheckOutputFile(path); }), expected) << c.Name;
    EXPECT_EQ(FileErrorOf([&] { WriteFileAtomically(path, "new\n"); }), expected) << c.Name;
  }
  // Compared with the set-up, "new" is the one added entry, so neither refusals nor successful
  // writes left a temporary file.
  EXPECT_EQ(FolderListing(at),
            "dangling\nfifo\nfolder\nlinked\nnew\nother-name\nread-only\nregular\nsocket\n"
            "target\nto-device\nto-regular\n");
  EXPECT_EQ(FileBytes(at / "regular"), "new\n");
  EXPECT_EQ(FileBytes(at / "new"), "new\n");
  EXPECT_TRUE(fs::is_symlink(at / "to-regular"));
  // Nothing wrote to "target" by that name; its new content came through "to-regular", which is
  // still a link.
  EXPECT_EQ(FileBytes(at / "target"), "new\n");
  EXPECT_TRUE(fs::is_fifo(at / "fifo"));
  EXPECT_TRUE(fs::is_socket(at / "socket"));
  EXPECT_EQ(FolderListing(at / "folder"), "");
  EXPECT_EQ(FileBytes(at / "read-only"), "old\n");
  EXPECT_EQ(FileBytes(at / "linked"), "old\n");
  EXPECT_EQ(fs::hard_link_count(at / "linked"), 2u);
  EXPECT_TRUE(fs::is_symlink(at / "dangling"));
  EXPECT_FALSE(fs::exists(at / "nowhere"));
}

// A file another user may not write is refused, not replaced (the folder
// would let the rename through).
TEST(WriteFileAtomically, RefusesAFileTheUserMayNotWrite) {
  TTestFolder folder;
  // Everyone may create and rename files in this folder, so the file's own mode is all that can
  // stop the write.
  fs::permissions(folder.Path(), fs::perms::all);
  const fs::path file = folder.Path() / "theirs.csv";
  PutFile(file, "theirs\n");
  // Root's file, readable by all: "nobody" may not write it. A user who is
  // not root has no one else's file to try, and writes their own.
  ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
  const bool root = ::geteuid() == 0;
  // The action returns the error as text because it may run in a child process, where a failed
  // EXPECT would not be counted by this one.
  EXPECT_EQ(jarheat::test::AsUnprivileged(
                [&] { return FileErrorOf([&] { WriteFileAtomically(file, "mine\n"); }); }),
            root ? PathToUtf8(file) + ": is not writable by you; it is not replaced" : "");
  EXPECT_EQ(FileBytes(file), root ? "theirs\n" : "mine\n");
  EXPECT_EQ(FolderListing(folder.Path()), "theirs.csv\n");
}

TEST(WriteFileAtomically, KeepsTheOwnerAndGroupItMayGive) {
  TTestFolder folder;
  const fs::path file = folder.Path() / "jars.toml";
  PutFile(file, "old\n");
  // Root may give the file to anyone; another user keeps their own file.
  const uid_t owner = ::geteuid() == 0 ? 4242 : ::geteuid();
  // The two numbers differ, so an owner and a group that were swapped would show. For a user who
  // is not root, the chown below names the ids they already have.
  const gid_t group = ::geteuid() == 0 ? 4343 : ::getegid();
  ASSERT_EQ(::chown(file.c_str(), owner, group), 0);
  ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
  WriteFileAtomically(file, "new\n");
  struct stat status {};
  ASSERT_EQ(::stat(file.c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, owner);
  EXPECT_EQ(status.st_gid, group);
  // The mask drops the file type bits that st_mode also carries and keeps the permission, set-id
  // and sticky bits.
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  EXPECT_EQ(FileBytes(file), "new\n");
}
#endif

TEST(IdentityOf, TellsOneFileUnderAnyName) {
  TTestFolder folder;
  PutFile(folder.Path() / "a", "a\n");
  PutFile(folder.Path() / "b", "b\n");
  fs::create_directory(folder.Path() / "sub");
  const std::optional<jarheat::files::TFileIdentity> a = IdentityOf(folder.Path() / "a");
  ASSERT_TRUE(a.has_value());
  // The path is spelled differently but leads to the same file, so comparing path texts would not
  // be enough.
  EXPECT_EQ(IdentityOf(folder.Path() / "sub" / ".." / "a"), a);
  EXPECT_NE(IdentityOf(folder.Path() / "b"), a);
  // A missing file has no identity, and asking for it is not an error.
  EXPECT_EQ(IdentityOf(folder.Path() / "missing"), std::nullopt);
#if !defined(_WIN32)
  fs::create_symlink("a", folder.Path() / "link");
  fs::create_hard_link(folder.Path() / "a", folder.Path() / "hard");
  // The symbolic link is followed to its file, and a hard link is simply another name of the same
  // one.
  EXPECT_EQ(IdentityOf(folder.Path() / "link"), a);
  EXPECT_EQ(IdentityOf(folder.Path() / "hard"), a);
#endif
}

// Threads of one process each take the lock through a descriptor of their
// own, as processes do: every update lands, on the content the one before
// left, also when they all start while the file does not exist yet.
TEST(UpdateFileLocked, EveryConcurrentUpdateLands) {
  TTestFolder folder;
  const fs::path file = folder.Path() / "made" / "counted.txt";
  constexpr int kThreads = 16;
  constexpr int kEach = 25;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // `t` is captured by value because the loop goes on changing it; `file` may be a reference
    // because the threads are joined before it goes.
    threads.emplace_back([&file, t] {
      for (int i = 0; i < kEach; ++i) {
        jarheat::files::UpdateFileLocked(
            file, 1 << 20,
            [t, i](const std::optional<std::string>& old) {
              // Each update adds one line to what it was given, so an update built on outdated
              // content would drop the lines written in between.
              return old.value_or("") + std::to_string(t) + "." + std::to_string(i) + "\n";
            },
            jarheat::files::TMissingFolders::Make);
      }
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  const std::string content = FileBytes(file);
  for (int t = 0; t < kThreads; ++t) {
    // Each thread's own updates in its own order.
    std::size_t from = 0;
    for (int i = 0; i < kEach; ++i) {
      const std::string line = std::to_string(t) + "." + std::to_string(i) + "\n";
      std::size_t found = content.find(line, from);
      // A match counts only at the start of a line. Looking for "1.5\n" also finds the end of
      // "11.5\n", where the character before is "1" and not a line break, so the search moves on.
      while (found != std::string::npos && found > 0 && content[found - 1] != '\n') {
        found = content.find(line, found + 1);
      }
      ASSERT_NE(found, std::string::npos) << line;
      // The next line is looked for only after this one, which makes the loop check the order as
      // well as the presence.
      from = found + line.size();
    }
  }
  // 16 threads with 25 updates make 400 lines. All 400 different lines were found above, so an
  // equal count of line breaks rules out repeated or stray ones.
  EXPECT_EQ(std::count(content.begin(), content.end(), '\n'), kThreads * kEach);
  EXPECT_EQ(FolderListing(file.parent_path()), "counted.txt\n");
}

TEST(UpdateFileLocked, AChangeThatGivesUpWritesNothing) {
  TTestFolder folder;
  const fs::path file = folder.Path() / "kept.txt";
  PutFile(file, "kept\n");
  // The exception has to come out of UpdateFileLocked as it was thrown: the expected text has no
  // path put before it.
  EXPECT_EQ(FileErrorOf([&] {
              jarheat::files::UpdateFileLocked(
                  file, 100,
                  [](const std::optional<std::string>& old) -> std::string {
                    // The old content goes into the message to prove that the change was handed
                    // the file's text before it gave up.
                    throw EFileError("refused after reading " + old.value_or("nothing"));
                  },
                  jarheat::files::TMissingFolders::Refuse);
            }),
            "refused after reading kept\n");
  EXPECT_EQ(FileBytes(file), "kept\n");
  // The listing shows that giving up left no temporary file behind.
  EXPECT_EQ(FolderListing(folder.Path()), "kept.txt\n");
}

}  // namespace
