// Adding a profile to the own-jar file: what the user wrote stays byte for
// byte, the new jar reads back exactly, and a refused or failed write
// leaves the file as it was.
#include "jars/JarRules.h"
#include "jars/OwnJars.h"

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <string>
#include <vector>

#include "platform/files/Files.h"
#include "tests/files/FileTesting.h"
#include "tests/jars/JarTesting.h"

namespace {

namespace fs = std::filesystem;
using ACalc::TModel;
using jarheat::files::PathFromUtf8;
using jarheat::jars::AppendJar;
using jarheat::jars::EJarFileError;
using jarheat::jars::ParseJarText;
using jarheat::jars::WithJarAppended;
using jarheat::test::Described;
using jarheat::test::FileBytes;
using jarheat::test::FolderListing;
using jarheat::test::JarTable;
using jarheat::test::PutFile;
using jarheat::test::TTestFolder;

// The fields are filled in the order name, time100, heating speed, cooling speed. Nothing is
// checked here, so the refusal test can build profiles that no file may hold, such as time100 -1
// with speeds 0 and 20.5.
TModel Profile(std::string name, std::int32_t time100, double heat, double cool) {
  return TModel{std::move(name), time100, heat, cool};
}

// The first group is radius, height and diffusivity, the second start_temp, come_up,
// autoclave_cool_speed and cooling_medium. These values lie inside the allowed ranges, so where
// this profile is refused its name is the reason.
ACalc::TConductionProfile Conduction(std::string name) {
  return {std::move(name), {40, 110, 0.15}, {20, 20, 2.6667, 40}};
}

// Result is the whole text expected, old content included, so one changed old byte fails a case as
// surely as a wrong new table does.
struct TAppendCase {
  const char* What;
  std::string Content;
  ACalc::TJarProfile Jar;
  std::string Result;
};

// A new table follows one blank line, unless the content is empty, and takes its line breaks from
// the first line of the content. A last line without a break gets one first: "# only a comment" is
// followed by two breaks, one to end the comment and one to make the blank line. A linear jar is
// written without a model key, a conduction jar with one. Speeds become TOML floats, so 2 is
// written 2.0, while time100 stays an integer because the reader refuses 21.0 there.
TEST(WithJarAppended, KeepsEveryByteAndWritesTheFilesOwnStyle) {
  const std::string old = "# my jars\n" + JarTable("\"a\"", "1", "1", "1");
  const TAppendCase cases[] = {
      {"an empty file", "", Profile("Моя банка", 21, 0.5, 0.2),
       "[[jar]]\nname = \"Моя банка\"\ntime100 = 21\nheat_speed = 0.5\ncool_speed = 0.2\n"},
      {"after a jar, a blank line between", old, Profile("b", 0, 2, 20),
       old + "\n[[jar]]\nname = \"b\"\ntime100 = 0\nheat_speed = 2.0\ncool_speed = 20.0\n"},
      {"a last line without its break", "# only a comment", Profile("b", 1, 0.1, 1e-5),
       "# only a comment\n\n[[jar]]\nname = \"b\"\ntime100 = 1\nheat_speed = 0.1\n"
       "cool_speed = 1e-05\n"},
      {"CR LF taken from the first line", "# mine\r\n# more\r\n", Profile("c", 1440, 1, 1),
       "# mine\r\n# more\r\n\r\n[[jar]]\r\nname = \"c\"\r\ntime100 = 1440\r\n"
       "heat_speed = 1.0\r\ncool_speed = 1.0\r\n"},
      {"CR LF, the last line without its break", "# mine\r\n# more", Profile("c", 1, 1, 1),
       "# mine\r\n# more\r\n\r\n[[jar]]\r\nname = \"c\"\r\ntime100 = 1\r\n"
       "heat_speed = 1.0\r\ncool_speed = 1.0\r\n"},
      {"quotes and backslashes escaped", "", Profile(R"(a "b" \ c)", 1, 1, 1),
       "[[jar]]\nname = \"a \\\"b\\\" \\\\ c\"\ntime100 = 1\nheat_speed = 1.0\n"
       "cool_speed = 1.0\n"},
      {"speeds in their shortest exact form", "", Profile("d", 1, 0.1 + 0.2, 1.0 / 3),
       "[[jar]]\nname = \"d\"\ntime100 = 1\nheat_speed = 0.30000000000000004\n"
       "cool_speed = 0.3333333333333333\n"},
      {"a conduction jar after a linear one, its model after the name", old, Conduction("Тушёнка"),
       old + "\n[[jar]]\nname = \"Тушёнка\"\nmodel = \"conduction\"\nradius = 40.0\n"
             "height = 110.0\ndiffusivity = 0.15\nstart_temp = 20.0\ncome_up = 20.0\n"
             "autoclave_cool_speed = 2.6667\ncooling_medium = 40.0\n"},
  };
  for (const TAppendCase& append : cases) {
    EXPECT_EQ(WithJarAppended(append.Content, append.Jar), append.Result) << append.What;
  }
}

TEST(WithJarAppended, TheNewJarReadsBackExactlyAfterTheOldOnes) {
  const std::vector<std::string> contents = {
      "",
      "# comment only, no line break",
      "\xEF\xBB\xBF# byte order mark\r\n" + JarTable("'literal \\ name'", "3", "0.25", "4"),
      JarTable("\"a\"", "1", "1", "1") + "# trailing comment\n\n\n",
      // A last line that is a comment without a line break must not
      // swallow the new header.
      JarTable("\"a\"", "1", "1", "1") + "# no break",
  };
  const std::vector<TModel> jars = {
      Profile("Банка 0,5 л на пару, мой автоклав", 21, 0.5, 0.2),
      Profile(R"(quotes " and \ backslashes \u0041 #not a comment)", 0, 20, 20),
      Profile("'single' and '''triple''' quotes", 1440, 5e-324, 0.1 + 0.2),
      Profile(jarheat::test::Repeated("ж", 200), 7, 1e-300, 19.999999999999996),
  };
  for (const std::string& content : contents) {
    const std::string before = Described(ParseJarText(content, "jars.toml"));
    for (const TModel& jar : jars) {
      const std::string grown = WithJarAppended(content, jar);
      EXPECT_TRUE(grown.starts_with(content));
      jarheat::jars::TJarList list = ParseJarText(grown, "jars.toml");
      // back() on an empty vector is undefined, so the test has to stop here if nothing was read.
      ASSERT_FALSE(list.Jars.empty()) << content;
      const TModel back = std::get<TModel>(list.Jars.back().Profile);
      EXPECT_EQ(back.Name, jar.Name);
      EXPECT_EQ(back.Time100, jar.Time100);
      // Exact equality is meant, without a tolerance: the shortest text that identifies a double
      // must parse to that same double.
      EXPECT_EQ(back.HeatSpeed, jar.HeatSpeed) << jar.Name;
      EXPECT_EQ(back.CoolSpeed, jar.CoolSpeed) << jar.Name;
      // With the new jar taken off, the list must be described just as before the append,
      // including the line on which each old jar starts.
      list.Jars.pop_back();
      EXPECT_EQ(Described(list), before) << content;
    }
    // A conduction jar with numbers that need every digit.
    ACalc::TConductionProfile conduction{
        "Паштет", {5 + 1.0 / 3, 400, 0.01 + 1e-17}, {99, 0.1 + 0.2, 5e-324, 1.0 / 7}};
    // Appended to the original content and not to a grown one. The diffusivity 0.01 + 1e-17 is a
    // few steps above the double 0.01, whose neighbours are about 1.7e-18 apart, so a writer that
    // rounded to 15 digits would give back plain 0.01 and fail.
    jarheat::jars::TJarList list = ParseJarText(WithJarAppended(content, conduction), "j.toml");
    ASSERT_FALSE(list.Jars.empty());
    const auto* back = ACalc::ConductionProfile(list.Jars.back().Profile);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Name, conduction.Name);
    EXPECT_EQ(jarheat::jars::detail::ConductionValues(*back),
              jarheat::jars::detail::ConductionValues(conduction));
  }
}

TEST(AppendJar, CreatesTheFileAndItsFoldersThenAppendsKeepingComments) {
  TTestFolder folder;
  const std::string file = folder.File("настройки/jarheat/мои банки.toml");
  // The result is the zero-based index of the new jar in the file: 0 in a file just created, 1 for
  // the second append below.
  EXPECT_EQ(AppendJar(file, Profile("первая", 21, 0.5, 0.2)), 0u);
  EXPECT_EQ(FileBytes(PathFromUtf8(file)),
            "[[jar]]\nname = \"первая\"\ntime100 = 21\nheat_speed = 0.5\ncool_speed = 0.2\n");

  // The user edits it by hand.
  const std::string edited =
      "# Мои банки\r\n" + FileBytes(PathFromUtf8(file)) + "# a note at the end, no line break";
  // The edited text has a CR LF first line, LF lines after it and no final break, so the second
  // append must pick CR LF and first finish the last line.
  PutFile(PathFromUtf8(file), edited);
  EXPECT_EQ(AppendJar(file, Profile("вторая", 30, 0.4, 0.1)), 1u);
  const std::string grown = FileBytes(PathFromUtf8(file));
  EXPECT_EQ(grown, WithJarAppended(edited, Profile("вторая", 30, 0.4, 0.1)));
  EXPECT_EQ(Described(jarheat::jars::ReadJarFile(file)),
            "2: первая | 21 | 0.5 | 0.2\n9: вторая | 30 | 0.4 | 0.1\n");
  // Whatever else the write needed beside the file must be gone once AppendJar returns.
  EXPECT_EQ(FolderListing(PathFromUtf8(file).parent_path()), "мои банки.toml\n");
}

struct TRefusal {
  const char* What;
  ACalc::TJarProfile Jar;
  std::string Message;  // after "FILE: "
};

TEST(AppendJar, ARefusedProfileWritesNothing) {
  TTestFolder folder;
  const std::string file = folder.File("jars.toml");
  const std::string content = "# keep me\n" + JarTable("\"Моя банка\"", "21", "0.5", "0.2");
  PutFile(PathFromUtf8(file), content);
  const TRefusal cases[] = {
      {"a name the file holds", Profile("Моя банка", 1, 1, 1),
       "name: \"Моя банка\" is already the name of the jar on line 2"},
      {"a built-in name", Profile("ТЕОРИЯ - tervalo, 3кВт, на воде, банка 0,5л", 1, 1, 1),
       "name: \"ТЕОРИЯ - tervalo, 3кВт, на воде, банка 0,5л\" is the name of built-in jar 0"},
      {"a name the file holds, decomposed and with a zero-width space",
       Profile("Моя\xE2\x80\x8B банка", 1, 1, 1),
       "name: \"Моя\xE2\x80\x8B банка\" is already the name of the jar on line 2 (the two "
       "differ only in characters that do not show or in how the same letters are encoded)"},
      {"a right-to-left override", Profile("Моя \xE2\x80\xAEакнаб", 1, 1, 1),
       "name: must not contain control characters"},
      {"an empty name", Profile("", 1, 1, 1),
       "name: must be a non-empty text of at most 200 characters"},
      {"a control character", Profile("a\nb", 1, 1, 1),
       "name: must not contain control characters"},
      {"broken UTF-8", Profile("a\xC3", 1, 1, 1), "name: must be well-formed UTF-8 text"},
      {"every value wrong", Profile("b", -1, 0, 20.5),
       "time100: must be a whole number from 0 to 1440\n" + file +
           ": heat_speed: must be a number above 0 and at most 20\n" + file +
           ": cool_speed: must be a number above 0 and at most 20"},
      {"a conduction jar named as the file's jar", Conduction("Моя банка"),
       "name: \"Моя банка\" is already the name of the jar on line 2"},
      {"a conduction jar with every value wrong",
       ACalc::TConductionProfile{"c", {4, 401, 0}, {-1, 601, 0, 100}},
       "radius: must be a number from 5 to 200\n" + file +
           ": height: must be a number from 5 to 400\n" + file +
           ": diffusivity: must be a number from 0.01 to 1\n" + file +
           ": start_temp: must be a number from 0 to 99\n" + file +
           ": come_up: must be a number from 0 to 600\n" + file +
           ": autoclave_cool_speed: must be a number above 0 and at most 20\n" + file +
           ": cooling_medium: must be a number from 0 to 99"},
  };
  for (const TRefusal& refusal : cases) {
    EXPECT_EQ(jarheat::test::ErrorText<EJarFileError>([&] { AppendJar(file, refusal.Jar); }),
              file + ": " + refusal.Message)
        << refusal.What;
    // Read back after each refusal, so that a changed file is blamed on the case that changed it.
    EXPECT_EQ(FileBytes(PathFromUtf8(file)), content) << refusal.What;
  }
  EXPECT_EQ(FolderListing(folder.Path()), "jars.toml\n");
}

TEST(AppendJar, ABrokenOrFullFileIsLeftAlone) {
  TTestFolder folder;
  const std::string file = folder.File("jars.toml");
  const std::string broken =
      "# typo below\n[[jar]]\nname = \"a\"\ntime100 = 1\n"
      "heat_sped = 1\ncool_speed = 1\n";
  PutFile(PathFromUtf8(file), broken);
  EXPECT_EQ(
      jarheat::test::ErrorText<EJarFileError>([&] { AppendJar(file, Profile("b", 1, 1, 1)); }),
      file + ":2: heat_speed: missing\n" + file +
          ":5: \"heat_sped\": unknown key; a jar has only name, time100, heat_speed and "
          "cool_speed");
  EXPECT_EQ(FileBytes(PathFromUtf8(file)), broken);

  // The names "0" to "999" all differ and none equals "b", so the number of jars is the one reason
  // left for the refusal.
  std::string full;
  for (int i = 0; i < 1000; ++i) {
    full += JarTable("\"" + std::to_string(i) + "\"", "1", "1", "1");
  }
  PutFile(PathFromUtf8(file), full);
  EXPECT_EQ(
      jarheat::test::ErrorText<EJarFileError>([&] { AppendJar(file, Profile("b", 1, 1, 1)); }),
      file + ": jar: the file already holds 1000 jars, the most one file may");
  EXPECT_EQ(FileBytes(PathFromUtf8(file)), full);

  // A file whose comments fill it almost to the bound.
  const std::string large = "#" + std::string(jarheat::jars::kMaxFileBytes - 10, 'x') + "\n";
  PutFile(PathFromUtf8(file), large);
  // The content is 1 + (1048576 - 10) + 1 = 1048568 bytes, still within the bound and readable.
  // The 8 bytes left cannot take a whole table, so it is the grown text that is refused, not the
  // old one.
  EXPECT_EQ(
      jarheat::test::ErrorText<EJarFileError>([&] { AppendJar(file, Profile("b", 1, 1, 1)); }),
      file + ": would grow beyond 1048576 bytes, the most one file may");
  EXPECT_EQ(FileBytes(PathFromUtf8(file)), large);
}

TEST(AppendJar, AFailedWriteLeavesTheOldFileWhole) {
  TTestFolder folder;
  // A file where a folder of the path belongs: nothing can be created.
  PutFile(folder.Path() / "plain", "plain\n");
  // Two levels below a regular file, so making the folder plain/jarheat must fail for any user,
  // root included.
  const std::string underFile = folder.File("plain/jarheat/jars.toml");
  const std::string message =
      jarheat::test::ErrorText<EJarFileError>([&] { AppendJar(underFile, Profile("b", 1, 1, 1)); });
  // The message names the folder that could not be made.
  EXPECT_TRUE(message.starts_with(folder.File("plain/jarheat") + ": cannot create the folder: "))
      << message;
  EXPECT_EQ(FileBytes(folder.Path() / "plain"), "plain\n");

#if !defined(_WIN32)
  // A disk that fills up while the new content is written (a bound on the
  // size of files also stops root, whom a read-only folder would not).
  const std::string file = folder.File("jars.toml");
  const std::string content = "# keep me whole\n" + JarTable("\"a\"", "1", "1", "1");
  PutFile(PathFromUtf8(file), content);
  {
    // The old content fits within this limit with 10 bytes to spare, but old content plus a new
    // table does not, so the write breaks off partway. The braces end the limit before the checks
    // that follow. Writing straight over the old file would show up there as damaged content.
    jarheat::test::TFileSizeLimit limit(content.size() + 10);
    const std::string full =
        jarheat::test::ErrorText<EJarFileError>([&] { AppendJar(file, Profile("b", 1, 1, 1)); });
    EXPECT_TRUE(full.starts_with(file + ": cannot write: File too large")) << full;
  }
  EXPECT_EQ(FileBytes(PathFromUtf8(file)), content);
  EXPECT_EQ(FolderListing(folder.Path()), "jars.toml\nplain\n");
#endif
}

#if !defined(_WIN32)
// The own-jar file is the one file whose folders the program makes, and it
// never makes them where a link points to nothing, nor writes through a
// link to a file that is not there, a read-only file or one with other
// names; as root, the file stays its owner's.
TEST(AppendJar, MakesNoFolderAlongALinkAndReplacesOnlyWhatItMay) {
  TTestFolder folder;
  const fs::path at = folder.Path();
  fs::create_directory(at / "config");
  // ~/.config/jarheat a link to a folder that is not there.
  fs::create_symlink(at / "elsewhere" / "deep", at / "config" / "jarheat");
  const std::string viaFolder = folder.File("config/jarheat/jars.toml");
  // The message names both the file asked for and the folder that is a dangling link. Creating the
  // link's target instead would make "elsewhere", which the next check looks for.
  EXPECT_EQ(
      jarheat::test::ErrorText<EJarFileError>([&] { AppendJar(viaFolder, Profile("b", 1, 1, 1)); }),
      viaFolder + ": cannot create the folder " + folder.File("config/jarheat") +
          ": it is a link to something that does not exist");
  EXPECT_FALSE(fs::exists(at / "elsewhere"));

  // jars.toml itself a link to nothing.
  fs::create_directory(at / "mine");
  fs::create_symlink(at / "elsewhere" / "jars.toml", at / "mine" / "jars.toml");
  const std::string dangling = folder.File("mine/jars.toml");
  EXPECT_EQ(
      jarheat::test::ErrorText<EJarFileError>([&] { AppendJar(dangling, Profile("b", 1, 1, 1)); }),
      dangling + ": is a link to " + folder.File("elsewhere/jars.toml") + ", which does not exist");
  EXPECT_FALSE(fs::exists(at / "elsewhere"));

  const std::string content = JarTable("\"a\"", "1", "1", "1");
  PutFile(at / "read-only.toml", content);
  // On POSIX, renaming a new file over an old one needs write permission on the folder, not on the
  // old file. The refusal therefore has to come from a look at the file's own mode, which also
  // holds for root.
  fs::permissions(at / "read-only.toml", fs::perms::owner_read | fs::perms::group_read);
  EXPECT_EQ(jarheat::test::ErrorText<EJarFileError>(
                [&] { AppendJar(folder.File("read-only.toml"), Profile("b", 1, 1, 1)); }),
            folder.File("read-only.toml") + ": is read-only; it is not replaced");
  PutFile(at / "linked.toml", content);
  // Two names now share one file, hence "1 other hard link". Replacing linked.toml would part them
  // and leave backup.toml with the old content.
  fs::create_hard_link(at / "linked.toml", at / "backup.toml");
  EXPECT_EQ(jarheat::test::ErrorText<EJarFileError>(
                [&] { AppendJar(folder.File("linked.toml"), Profile("b", 1, 1, 1)); }),
            folder.File("linked.toml") +
                ": is a file with 1 other hard link, which would keep the old content; it is not "
                "replaced");
  EXPECT_EQ(FileBytes(at / "read-only.toml"), content);
  EXPECT_EQ(FileBytes(at / "backup.toml"), content);

  // A file of another user's, appended to by root, stays theirs.
  PutFile(at / "theirs.toml", content);
  const bool root = ::geteuid() == 0;
  // Giving a file to another user takes root. Run by anyone else, the test still checks that the
  // owner, group and mode stay as they were.
  if (root) {
    ASSERT_EQ(::chown((at / "theirs.toml").c_str(), 4242, 4343), 0);
  }
  // Set by chmod because the mode given at creation is cut by the umask. With the common umask 022
  // a new file cannot be group-writable, so a replacement that did not copy the mode would show up
  // below.
  ASSERT_EQ(::chmod((at / "theirs.toml").c_str(), 0664), 0);
  struct stat before {};
  ASSERT_EQ(::stat((at / "theirs.toml").c_str(), &before), 0);
  EXPECT_EQ(AppendJar(folder.File("theirs.toml"), Profile("b", 1, 1, 1)), 1u);
  struct stat after {};
  ASSERT_EQ(::stat((at / "theirs.toml").c_str(), &after), 0);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
  // The mask drops the bits that tell the kind of file and keeps the permission bits.
  EXPECT_EQ(after.st_mode & 07777, 0664u);
  // The listing covers the top folder alone. "elsewhere" and any leftover temporary file would
  // appear in it.
  EXPECT_EQ(FolderListing(at),
            "backup.toml\nconfig\nlinked.toml\nmine\nread-only.toml\ntheirs.toml\n");
}
#endif

}  // namespace
