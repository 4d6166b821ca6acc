#include "platform/files/Files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "tests/files/FileTesting.h"

namespace {

namespace fs = std::filesystem;
using jarheat::files::EFileError;
using jarheat::files::PathFromUtf8;
using jarheat::files::PathToUtf8;
using jarheat::files::ReadWholeFile;
using jarheat::files::WriteFileAtomically;
using jarheat::files::WriteFileAtomicallyMakingFolders;
using jarheat::test::FileBytes;
using jarheat::test::FolderListing;
using jarheat::test::PutFile;
using jarheat::test::TTestFolder;

template <class Action>
std::string FileErrorOf(Action action) {
  return jarheat::test::ErrorText<EFileError>(action);
}

TEST(ReadWholeFile, GivesEveryByteUpToTheBound) {
  TTestFolder folder;
  const std::string content("line\r\nnul\0byte\xFF\n", 16);
  PutFile(folder.Path() / "a", content);
  EXPECT_EQ(ReadWholeFile(folder.Path() / "a", content.size()), content);
  const std::string path = folder.File("a");
  EXPECT_EQ(FileErrorOf([&] { ReadWholeFile(folder.Path() / "a", content.size() - 1); }),
            path + ": is larger than 15 bytes");

  PutFile(folder.Path() / "empty", "");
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
  // A device without an end stops at the bound rather than filling memory.
  EXPECT_EQ(FileErrorOf([&] { ReadWholeFile("/dev/zero", 1000000); }),
            "/dev/zero: is larger than 1000000 bytes");
#endif
}

TEST(PathsAsUtf8, CyrillicNamesRoundTrip) {
  TTestFolder folder;
  const std::string name = folder.File("банки/мои банки.toml");
  EXPECT_EQ(PathToUtf8(PathFromUtf8(name)), name);
  WriteFileAtomicallyMakingFolders(PathFromUtf8(name), "x = 1\n");
  EXPECT_EQ(ReadWholeFile(PathFromUtf8(name), 100), "x = 1\n");
  EXPECT_EQ(FolderListing(folder.Path() / PathFromUtf8("банки")), "мои банки.toml\n");
}

TEST(WriteFileAtomically, MakingFoldersCreatesThemAndReplacesLeavingNothingElse) {
  TTestFolder folder;
  const fs::path file = folder.Path() / "a" / "b" / "jars.toml";
  WriteFileAtomicallyMakingFolders(file, "first, rather long content\n");
  EXPECT_EQ(FileBytes(file), "first, rather long content\n");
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
  fs::create_symlink("real/jars.toml", folder.Path() / "relative");
  fs::create_symlink("relative", folder.Path() / "chained");
  fs::create_symlink("real/new.toml", folder.Path() / "dangling");

  const std::pair<const char*, const char*> cases[] = {{"absolute", "jars.toml"},
                                                       {"relative", "jars.toml"},
                                                       {"chained", "jars.toml"},
                                                       {"dangling", "new.toml"}};
  for (const auto& [link, target] : cases) {
    const std::string content = std::string("through ") + link + "\n";
    WriteFileAtomically(folder.Path() / link, content);
    EXPECT_TRUE(fs::is_symlink(folder.Path() / link)) << link;
    EXPECT_EQ(FileBytes(folder.Path() / "real" / target), content) << link;
  }
  EXPECT_EQ(FolderListing(folder.Path()), "absolute\nchained\ndangling\nreal\nrelative\n");
  EXPECT_EQ(FolderListing(folder.Path() / "real"), "jars.toml\nnew.toml\n");
}

TEST(WriteFileAtomically, KeepsTheFilesPermissions) {
  TTestFolder folder;
  const fs::path file = folder.Path() / "jars.toml";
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
  const std::string onFolder =
      FileErrorOf([&] { WriteFileAtomically(folder.Path() / "taken", "x\n"); });
  EXPECT_TRUE(onFolder.starts_with(PathToUtf8(folder.Path() / "taken") + ": ")) << onFolder;
  const std::string underFile = FileErrorOf(
      [&] { WriteFileAtomicallyMakingFolders(folder.Path() / "plain" / "sub" / "a.toml", "x\n"); });
  EXPECT_TRUE(underFile.starts_with(PathToUtf8(folder.Path() / "plain" / "sub") +
                                    ": cannot create the folder: "))
      << underFile;
  EXPECT_EQ(FileBytes(folder.Path() / "plain"), "plain\n");
  EXPECT_TRUE(fs::is_directory(folder.Path() / "taken" / "inside"));
  EXPECT_EQ(FolderListing(folder.Path()), "plain\ntaken\n");
  EXPECT_EQ(FolderListing(folder.Path() / "taken"), "inside\n");
}

TEST(WriteFileAtomically, AMissingFolderIsAnErrorAndNothingIsCreated) {
  TTestFolder folder;
  PutFile(folder.Path() / "plain", "plain\n");
  fs::create_directory(folder.Path() / "empty");
#if !defined(_WIN32)
  // A link whose file would be in a folder that does not exist.
  fs::create_symlink("gone/x.csv", folder.Path() / "empty" / "link.csv");
#endif
  const struct {
    const char* File;    // the file asked for
    const char* Folder;  // the folder named in the error
  } cases[] = {
    {"missing/x.csv", "missing"},
    {"missing/deeper/x.png", "missing/deeper"},
    {"plain/x.csv", "plain"},
    {"empty/sub/x.svg", "empty/sub"},
#if !defined(_WIN32)
    {"empty/link.csv", "empty/gone"},
#endif
  };
  for (const auto& c : cases) {
    const fs::path file = folder.Path() / c.File;
    const fs::path target =
        fs::is_symlink(file) ? file.parent_path() / fs::read_symlink(file) : file;
    EXPECT_EQ(FileErrorOf([&] { WriteFileAtomically(file, "x\n"); }),
              PathToUtf8(target) + ": cannot create: there is no folder " +
                  PathToUtf8(folder.Path() / c.Folder))
        << c.File;
  }
  EXPECT_EQ(FolderListing(folder.Path()), "empty\nplain\n");
#if !defined(_WIN32)
  EXPECT_EQ(FolderListing(folder.Path() / "empty"), "link.csv\n");
#endif
  EXPECT_EQ(FileBytes(folder.Path() / "plain"), "plain\n");

  // The same names with folders made for them are written.
  for (const auto& c : cases) {
    if (std::string_view(c.File).starts_with("plain/")) continue;
    WriteFileAtomicallyMakingFolders(folder.Path() / c.File, c.File);
    EXPECT_EQ(FileBytes(folder.Path() / c.File), c.File);
  }
}

}  // namespace
