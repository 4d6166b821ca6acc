// The rules of the own-jar file: what a good file gives, and what every
// broken one is told, to the line and the key.
#include "jars/OwnJars.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/files/FileTesting.h"
#include "tests/jars/JarTesting.h"

namespace {

using jarheat::jars::EJarFileError;
using jarheat::jars::ParseJarText;
using jarheat::test::ConductionTable;
using jarheat::test::Described;
using jarheat::test::JarTable;
using jarheat::test::Repeated;

const std::string kExampleFile =
    "[[jar]]\n"
    "name = \"Банка 0,5 л на пару, мой автоклав\"\n"
    "time100 = 21        # minutes from heater on until the contents reach 100 °C\n"
    "heat_speed = 0.5    # °C per minute above 100 °C while heating\n"
    "cool_speed = 0.2    # °C per minute after switch-off\n";

// The path given here is a label for the messages, as the text comes from memory. It is why the
// expected messages start with "jars.toml:", followed by a line number where the problem has a
// line.
std::string ErrorOf(const std::string& content) {
  return jarheat::test::ErrorText<EJarFileError>([&] { ParseJarText(content, "jars.toml"); });
}

struct TGoodFile {
  const char* What;
  std::string Content;
  // One line for each jar: the line of its [[jar]] header, a colon, the name, then the values. A
  // conduction jar has the word "conduction" after its name and then its seven numbers.
  std::string Jars;  // as Described() writes them
};

TEST(JarFile, GoodFilesGiveTheirJarsInFileOrder) {
  // The limit counts characters, not bytes: "ж" takes two bytes in UTF-8, so this name is 400
  // bytes long and still allowed. The broken cases hold the other side, the same letter 201 times.
  const std::string name200 = Repeated("ж", 200);
  const TGoodFile cases[] = {
      {"the example", kExampleFile, "1: Банка 0,5 л на пару, мой автоклав | 21 | 0.5 | 0.2\n"},
      {"an empty file", "", ""},
      {"comments and blank lines only", "# my jars\n\n   \n# none yet", ""},
      {"limits exactly",
       JarTable("\"a\"", "0", "20", "20.0") + JarTable("\"b\"", "1440", "5e-324", "1"),
       "1: a | 0 | 20 | 20\n6: b | 1440 | 5e-324 | 1\n"},
      {"integer speeds and other integer forms",
       JarTable("\"c\"", "0x15", "+2", "1_0") + JarTable("'d'", "1_440", "0.25e1", "2E-1"),
       "1: c | 21 | 2 | 10\n6: d | 1440 | 2.5 | 0.2\n"},
      {"a name of 200 Cyrillic characters", JarTable("\"" + name200 + "\"", "1", "1", "1"),
       "1: " + name200 + " | 1 | 1 | 1\n"},
      {"escapes, quotes, a slash and a literal string",
       JarTable(R"("a \"b\" \\ c/d \u00e9 #1")", "1", "1", "1") +
           JarTable(R"('C:\jars\банка')", "2", "1", "1"),
       "1: a \"b\" \\ c/d é #1 | 1 | 1 | 1\n6: C:\\jars\\банка | 2 | 1 | 1\n"},
      {"names that differ only in case or a space are different",
       JarTable("\"Банка\"", "1", "1", "1") + JarTable("\"банка\"", "2", "1", "1") +
           JarTable("\"Банка \"", "3", "1", "1"),
       "1: Банка | 1 | 1 | 1\n6: банка | 2 | 1 | 1\n11: Банка  | 3 | 1 | 1\n"},
      {"a near-duplicate of a built-in name",
       JarTable("\"ТЕОРИЯ - tervalo, 3кВт, на воде, банка 0,5л \"", "1", "1", "1"),
       "1: ТЕОРИЯ - tervalo, 3кВт, на воде, банка 0,5л  | 1 | 1 | 1\n"},
      {"keys in any order, comments, a byte order mark and CR LF",
       "\xEF\xBB\xBF# mine\r\n\r\n[[jar]] # first\r\ncool_speed = 0.1\r\ntime100 = 7\r\n"
       "name = \"x\"\r\nheat_speed = 0.3\r\n\r\n[[jar]]\r\nname = \"y\"\r\ntime100 = 8\r\n"
       "heat_speed = 0.4\r\ncool_speed = 0.2\r\n",
       "3: x | 7 | 0.3 | 0.1\n9: y | 8 | 0.4 | 0.2\n"},
      // The parser asks whether the first character after a line-ending
      // backslash is white space; Cyrillic there must be read, not crash.
      {"a line-ending backslash before Cyrillic",
       JarTable("\"\"\"\\\n    Банка \\\n  ёмкая\"\"\"", "1", "1", "1"),
       "1: Банка ёмкая | 1 | 1 | 1\n"},
      // Conduction jars, alone and among linear ones.
      {"a conduction jar", ConductionTable("\"Тушёнка, банка 0,5 л\""),
       "1: Тушёнка, банка 0,5 л | conduction | 40 | 110 | 0.15 | 20 | 20 | 2.6667 | 40\n"},
      {"conduction limits exactly",
       ConductionTable("\"a\"", {{"radius", "5"},
                                 {"height", "400"},
                                 {"diffusivity", "0.01"},
                                 {"start_temp", "0"},
                                 {"come_up", "600"},
                                 {"autoclave_cool_speed", "20"},
                                 {"cooling_medium", "99"}}) +
           ConductionTable("\"b\"", {{"radius", "200.0"},
                                     {"height", "5"},
                                     {"diffusivity", "1"},
                                     {"start_temp", "99"},
                                     {"come_up", "0"},
                                     {"autoclave_cool_speed", "5e-324"},
                                     {"cooling_medium", "0.0"}}),
       "1: a | conduction | 5 | 400 | 0.01 | 0 | 600 | 20 | 99\n"
       "11: b | conduction | 200 | 5 | 1 | 99 | 0 | 5e-324 | 0\n"},
      {"a linear jar saying so, a conduction jar in another key order",
       "[[jar]]\nmodel = \"linear\"\nname = \"l\"\ntime100 = 21\nheat_speed = 0.5\ncool_speed = "
       "0.2\n\n[[jar]]\ncooling_medium = 30\nautoclave_cool_speed = 1\ncome_up = 15.5\n"
       "start_temp = 25\ndiffusivity = 0.2\nheight = 60\nradius = 35\nmodel = \"conduction\"\n"
       "name = \"c\"\n",
       "1: l | 21 | 0.5 | 0.2\n8: c | conduction | 35 | 60 | 0.2 | 25 | 15.5 | 1 | 30\n"},
      {"a multi-line string's lines are counted",
       "# \"\"\" in a comment\n" + JarTable("\"\"\"\nfirst\"\"\"", "1", "1", "1") +
           JarTable("'''\nsecond'''", "1", "1", "1"),
       "2: first | 1 | 1 | 1\n8: second | 1 | 1 | 1\n"},
  };
  for (const TGoodFile& file : cases) {
    // An exception is caught for each file, so that one good file wrongly refused is reported with
    // its message and the remaining cases still run.
    try {
      const jarheat::jars::TJarList list = ParseJarText(file.Content, "jars.toml");
      EXPECT_EQ(Described(list), file.Jars) << file.What;
      // The list keeps the path it was given, unchanged.
      EXPECT_EQ(list.Path, "jars.toml");
    } catch (const EJarFileError& error) {
      ADD_FAILURE() << file.What << ": " << error.what();
    }
  }
}

TEST(JarFile, TheLargestFileGivesItsThousandJars) {
  std::string content;
  for (int i = 0; i < 1000; ++i) {
    content += JarTable("\"банка " + std::to_string(i) + "\"", "21", "0.5", "0.2");
  }
  EXPECT_EQ(ParseJarText(content, "jars.toml").Jars.size(), 1000u);
  EXPECT_EQ(ErrorOf(content + JarTable("\"one more\"", "1", "1", "1")),
            "jars.toml:5001: jar: more than 1000 jars in one file");
}

struct TBrokenFile {
  const char* What;
  std::string Content;
  // The complete error text, with the problems joined by line breaks. The comparison is exact, so
  // an additional problem, a missing one or another order fails the case.
  std::string Message;
};

TEST(JarFile, EveryBrokenRuleIsNamedWithItsLineAndKey) {
  const std::string name = "[[jar]]\nname = \"a\"\n";  // line 2 holds the name
  // Both speeds are valid here, so a case that ends with them is refused for its name alone.
  const std::string speeds = "heat_speed = 0.5\ncool_speed = 0.2\n";
  // One message serves a name of the wrong type, an empty one and one that is too long. Control
  // characters have a message of their own, which also covers marks that change the direction of
  // the text, whether written as escapes or as raw bytes.
  const std::string nameRule = "name: must be a non-empty text of at most 200 characters";
  // The value must be a TOML integer; 21.0 and "21" are refused although they read as 21. The case
  // 4294967317 is 2^32 + 21: cut to 32 bits it would turn into a valid 21, so the range has to be
  // checked before the value is narrowed.
  const std::string timeRule = "time100: must be a whole number from 0 to 1440";
  // The lower bound is open and the upper one closed: 0, 0.0 and -0.0 are refused, 20 is accepted,
  // and 20.000000000000004, the next double above 20, is refused. NaN compares false with both
  // bounds, so a check that merely asks whether the value is too small or too large would let it
  // through; the check has to ask whether the value is inside.
  const std::string heatRule = "heat_speed: must be a number above 0 and at most 20";
  const std::string coolRule = "cool_speed: must be a number above 0 and at most 20";
  // The word must match exactly, so "Conduction" with a capital is refused. Without a known model
  // there is no telling which keys belong to the jar, and the rest is left unread: the case with
  // model 1 and radius 1 reports the model alone, though 1 is below the least radius. The name is
  // still compared with those of the other jars.
  const std::string modelRule = "model: must be \"linear\" or \"conduction\"";
  const std::string diffusivityRule = "diffusivity: must be a number from 0.01 to 1";
  // Begins with the colon because the case puts the line and the quoted key before it. A key that
  // belongs to a conduction jar gets a further hint in brackets; a plain typo does not.
  const std::string unknownInJar =
      ": unknown key; a jar has only name, time100, heat_speed and cool_speed";
  // Some literals need care when edited. A hex escape takes in every hex digit after it, so "\xA8"
  // followed by the letter b is split into two literals; joined, the b would become part of the
  // escape. The NUL case passes the length 20 to the string, because without it the text would end
  // at the NUL. Names in messages are cut after 64 characters, hence 70 letters in and 64 with an
  // ellipsis out, while a name of 65 letters or more is still compared whole.
  const TBrokenFile cases[] = {
      // The name.
      {"name a number", JarTable("5", "1", "1", "1"), "jars.toml:2: " + nameRule},
      {"name empty", JarTable("\"\"", "1", "1", "1"), "jars.toml:2: " + nameRule},
      {"name of 201 characters", JarTable("\"" + Repeated("ж", 201) + "\"", "1", "1", "1"),
       "jars.toml:2: " + nameRule},
      {"name a table", "[[jar]]\ntime100 = 1\nname.first = \"a\"\n" + speeds,
       "jars.toml:3: " + nameRule},
      {"name with a line break", JarTable(R"("a\nb")", "1", "1", "1"),
       "jars.toml:2: name: must not contain control characters"},
      {"name with a tab", JarTable("\"a\tb\"", "1", "1", "1"),
       "jars.toml:2: name: must not contain control characters"},
      {"name with an escape character", JarTable(R"("a\u001b[31m")", "1", "1", "1"),
       "jars.toml:2: name: must not contain control characters"},
      {"name with DEL", JarTable(R"("a\u007f")", "1", "1", "1"),
       "jars.toml:2: name: must not contain control characters"},
      {"name with a C1 control", JarTable(R"("a\u0085")", "1", "1", "1"),
       "jars.toml:2: name: must not contain control characters"},
      // Controls of the text's direction, written as escapes and as they are.
      {"name with a right-to-left override", JarTable(R"("a\u202Eb")", "1", "1", "1"),
       "jars.toml:2: name: must not contain control characters"},
      {"name with a right-to-left mark", JarTable("\"a\u200Fb\"", "1", "1", "1"),
       "jars.toml:2: name: must not contain control characters"},
      {"name with a first-strong isolate",
       JarTable("\"a\xE2\x81\xA8"
                "b\"",
                "1", "1", "1"),
       "jars.toml:2: name: must not contain control characters"},
      {"name with an Arabic letter mark",
       JarTable("\"a\xD8\x9C"
                "b\"",
                "1", "1", "1"),
       "jars.toml:2: name: must not contain control characters"},
      {"a built-in name", JarTable("\"ТЕОРИЯ - tervalo, 3кВт, на пару, банка 1л\"", "1", "1", "1"),
       "jars.toml:2: name: \"ТЕОРИЯ - tervalo, 3кВт, на пару, банка 1л\" is the name of built-in "
       "jar 2"},
      {"a name twice",
       "# two\n" + JarTable("\"Моя банка\"", "1", "1", "1") + "\n" +
           JarTable("\"Моя банка\"", "2", "1", "1"),
       "jars.toml:9: name: \"Моя банка\" is already the name of the jar on line 2"},
      // Names that look the same are the same name: "й" composed and as "и"
      // with a combining breve, a zero-width space, a byte order mark, a
      // soft hyphen inside.
      {"a name twice, once decomposed",
       JarTable("\"Мой\"", "1", "1", "1") + JarTable("\"Мои\xCC\x86\"", "1", "1", "1"),
       "jars.toml:7: name: \"Мои\xCC\x86\" is already the name of the jar on line 1 (the two "
       "differ only in characters that do not show or in how the same letters are encoded)"},
      {"a name twice, once with a zero-width space",
       JarTable("\"Моя банка\"", "1", "1", "1") + JarTable(R"("Моя\u200B банка")", "1", "1", "1"),
       "jars.toml:7: name: \"Моя\xE2\x80\x8B банка\" is already the name of the jar on line 1 "
       "(the two differ only in characters that do not show or in how the same letters are "
       "encoded)"},
      {"a name twice, invisible characters in both",
       JarTable("\"\xEF\xBB\xBF"
                "ab\"",
                "1", "1", "1") +
           JarTable("\"a\xC2\xAD"
                    "b\xE2\x81\xA0\"",
                    "1", "1", "1"),
       "jars.toml:7: name: \"a\xC2\xAD"
       "b\xE2\x81\xA0\" is already the name of the jar on line 1 "
       "(the two differ only in characters that do not show or in how the same letters are "
       "encoded)"},
      {"a built-in name with a zero-width joiner",
       JarTable("\"ТЕОРИЯ - tervalo, 3кВт, на пару,\xE2\x80\x8D банка 1л\"", "1", "1", "1"),
       "jars.toml:2: name: \"ТЕОРИЯ - tervalo, 3кВт, на пару,\xE2\x80\x8D банка 1л\" is the name "
       "of built-in jar 2 (the two differ only in characters that do not show or in how the same "
       "letters are encoded)"},
      {"a long name twice is quoted cut",
       JarTable("\"" + Repeated("ж", 70) + "\"", "1", "1", "1") +
           JarTable("\"" + Repeated("ж", 70) + "\"", "1", "1", "1"),
       "jars.toml:7: name: \"" + Repeated("ж", 64) +
           "…\" is already the name of the jar on line 1"},
      {"a name thrice, one jar otherwise broken",
       JarTable("\"a\"", "1", "1", "1") + JarTable("\"a\"", "-1", "1", "1") +
           JarTable("\"a\"", "1", "1", "1"),
       "jars.toml:7: name: \"a\" is already the name of the jar on line 1\n"
       "jars.toml:8: " +
           timeRule +
           "\n"
           "jars.toml:12: name: \"a\" is already the name of the jar on line 1"},
      // time100.
      {"time100 a float", JarTable("\"a\"", "21.0", "1", "1"), "jars.toml:3: " + timeRule},
      {"time100 a text", JarTable("\"a\"", "\"21\"", "1", "1"), "jars.toml:3: " + timeRule},
      {"time100 below 0", JarTable("\"a\"", "-1", "1", "1"), "jars.toml:3: " + timeRule},
      {"time100 above a day", JarTable("\"a\"", "1441", "1", "1"), "jars.toml:3: " + timeRule},
      {"time100 beyond 32 bits", JarTable("\"a\"", "4294967317", "1", "1"),
       "jars.toml:3: " + timeRule},
      // The speeds.
      {"heat_speed 0", JarTable("\"a\"", "1", "0", "1"), "jars.toml:4: " + heatRule},
      {"heat_speed 0.0", JarTable("\"a\"", "1", "0.0", "1"), "jars.toml:4: " + heatRule},
      {"heat_speed -0.0", JarTable("\"a\"", "1", "-0.0", "1"), "jars.toml:4: " + heatRule},
      {"heat_speed negative", JarTable("\"a\"", "1", "-0.5", "1"), "jars.toml:4: " + heatRule},
      {"heat_speed just above 20", JarTable("\"a\"", "1", "20.000000000000004", "1"),
       "jars.toml:4: " + heatRule},
      {"heat_speed 21", JarTable("\"a\"", "1", "21", "1"), "jars.toml:4: " + heatRule},
      {"heat_speed inf", JarTable("\"a\"", "1", "inf", "1"), "jars.toml:4: " + heatRule},
      {"heat_speed nan", JarTable("\"a\"", "1", "nan", "1"), "jars.toml:4: " + heatRule},
      {"heat_speed a text", JarTable("\"a\"", "1", "\"0.5\"", "1"), "jars.toml:4: " + heatRule},
      {"heat_speed a boolean", JarTable("\"a\"", "1", "true", "1"), "jars.toml:4: " + heatRule},
      {"cool_speed -inf", JarTable("\"a\"", "1", "1", "-inf"), "jars.toml:5: " + coolRule},
      {"cool_speed 0", JarTable("\"a\"", "1", "1", "0"), "jars.toml:5: " + coolRule},
      {"cool_speed an array", JarTable("\"a\"", "1", "1", "[0.2]"), "jars.toml:5: " + coolRule},
      // The model and a conduction jar's keys.
      {"model an unknown word", ConductionTable("\"a\"", {{"model", "\"Conduction\""}}),
       "jars.toml:3: " + modelRule},
      {"model a number, the rest unread",
       ConductionTable("\"a\"", {{"model", "1"}, {"radius", "1"}}), "jars.toml:3: " + modelRule},
      {"model of a broken jar that shares a name",
       JarTable("\"a\"", "1", "1", "1") + ConductionTable("\"a\"", {{"model", "\"\""}}),
       "jars.toml:7: name: \"a\" is already the name of the jar on line 1\n"
       "jars.toml:8: " +
           modelRule},
      {"radius below 5", ConductionTable("\"a\"", {{"radius", "4.99"}}),
       "jars.toml:4: radius: must be a number from 5 to 200"},
      {"radius above 200", ConductionTable("\"a\"", {{"radius", "201"}}),
       "jars.toml:4: radius: must be a number from 5 to 200"},
      {"radius a text", ConductionTable("\"a\"", {{"radius", "\"40\""}}),
       "jars.toml:4: radius: must be a number from 5 to 200"},
      {"height below 5 and above 400",
       ConductionTable("\"a\"", {{"height", "4"}}) +
           ConductionTable("\"b\"", {{"height", "400.00000000000006"}}),
       "jars.toml:5: height: must be a number from 5 to 400\n"
       "jars.toml:15: height: must be a number from 5 to 400"},
      {"diffusivity out of range, infinite or not a number",
       ConductionTable("\"a\"", {{"diffusivity", "0.0099"}}) +
           ConductionTable("\"b\"", {{"diffusivity", "1.01"}}) +
           ConductionTable("\"c\"", {{"diffusivity", "inf"}}) +
           ConductionTable("\"d\"", {{"diffusivity", "nan"}}),
       "jars.toml:6: " + diffusivityRule + "\njars.toml:16: " + diffusivityRule +
           "\njars.toml:26: " + diffusivityRule + "\njars.toml:36: " + diffusivityRule},
      {"start_temp below 0 and at 100",
       ConductionTable("\"a\"", {{"start_temp", "-1"}}) +
           ConductionTable("\"b\"", {{"start_temp", "100"}}),
       "jars.toml:7: start_temp: must be a number from 0 to 99\n"
       "jars.toml:17: start_temp: must be a number from 0 to 99"},
      {"come_up beyond 600 and negative",
       ConductionTable("\"a\"", {{"come_up", "601"}}) +
           ConductionTable("\"b\"", {{"come_up", "-0.5"}}),
       "jars.toml:8: come_up: must be a number from 0 to 600\n"
       "jars.toml:18: come_up: must be a number from 0 to 600"},
      {"autoclave_cool_speed 0 and above 20",
       ConductionTable("\"a\"", {{"autoclave_cool_speed", "0"}}) +
           ConductionTable("\"b\"", {{"autoclave_cool_speed", "20.5"}}),
       "jars.toml:9: autoclave_cool_speed: must be a number above 0 and at most 20\n"
       "jars.toml:19: autoclave_cool_speed: must be a number above 0 and at most 20"},
      {"cooling_medium 99.5", ConductionTable("\"a\"", {{"cooling_medium", "99.5"}}),
       "jars.toml:10: cooling_medium: must be a number from 0 to 99"},
      {"a conduction jar with only its name and model",
       "[[jar]]\nname = \"a\"\nmodel = \"conduction\"\n",
       "jars.toml:1: radius: missing\njars.toml:1: height: missing\njars.toml:1: diffusivity: "
       "missing\njars.toml:1: start_temp: missing\njars.toml:1: come_up: missing\n"
       "jars.toml:1: autoclave_cool_speed: missing\njars.toml:1: cooling_medium: missing"},
      {"a conduction jar without a name",
       ConductionTable("\"a\"") +
           "\n[[jar]]\nmodel = \"conduction\"\nradius = 40\nheight = 110\ndiffusivity = 0.15\n"
           "start_temp = 20\ncome_up = 20\nautoclave_cool_speed = 2.6667\ncooling_medium = 40\n",
       "jars.toml:12: name: missing"},
      {"a linear key in a conduction jar", ConductionTable("\"a\"") + "time100 = 21\n",
       "jars.toml:11: \"time100\": unknown key; a conduction jar has only name, model, radius, "
       "height, diffusivity, start_temp, come_up, autoclave_cool_speed and cooling_medium"},
      {"a conduction key in a linear jar", JarTable("\"a\"", "1", "1", "1") + "radius = 40\n",
       "jars.toml:6: \"radius\"" + unknownInJar +
           " (a conduction jar says model = \"conduction\")"},
      {"a conduction key given twice", ConductionTable("\"a\"") + "radius = 41\n",
       "jars.toml:11: radius: given more than once"},
      {"a conduction jar named as the linear one before it",
       JarTable("\"Моя банка\"", "1", "1", "1") + ConductionTable("\"Моя банка\""),
       "jars.toml:7: name: \"Моя банка\" is already the name of the jar on line 1"},
      // Missing and unknown keys.
      {"every key missing", "\n\n[[jar]]\n",
       "jars.toml:3: name: missing\n"
       "jars.toml:3: time100: missing\n"
       "jars.toml:3: heat_speed: missing\n"
       "jars.toml:3: cool_speed: missing"},
      {"missing keys of the second jar",
       JarTable("\"a\"", "1", "1", "1") + "\n[[jar]]\nname = \"b\"\ntime100 = 1\n",
       "jars.toml:7: heat_speed: missing\njars.toml:7: cool_speed: missing"},
      {"a typo of a key", name + "time100 = 1\nheat_sped = 0.5\ncool_speed = 0.2\n",
       "jars.toml:1: heat_speed: missing\njars.toml:4: \"heat_sped\"" + unknownInJar},
      {"a key too many", JarTable("\"a\"", "1", "1", "1") + "colour = \"red\"\n",
       "jars.toml:6: \"colour\"" + unknownInJar},
      {"a subtable", JarTable("\"a\"", "1", "1", "1") + "[jar.extra]\nx = 1\n",
       "jars.toml:6: \"extra\"" + unknownInJar},
      {"an unknown key quoted safely", JarTable("\"a\"", "1", "1", "1") + "\"\\u001b[2J\" = 1\n",
       "jars.toml:6: \"\\x1b[2J\"" + unknownInJar},
      {"an unknown top-level key", "version = 1\n" + JarTable("\"a\"", "1", "1", "1"),
       "jars.toml:1: \"version\": unknown key; the file holds only [[jar]] tables"},
      {"a top-level table", "[jars]\nname = \"a\"\n",
       "jars.toml:1: \"jars\": unknown key; the file holds only [[jar]] tables"},
      // jar itself of the wrong kind.
      {"jar a number", "jar = 5\n", "jars.toml:1: jar: must be [[jar]] tables"},
      {"jar one table", "[jar]\nname = \"a\"\n", "jars.toml:1: jar: must be [[jar]] tables"},
      {"jar an empty array", "jar = []\n", "jars.toml:1: jar: must be [[jar]] tables"},
      {"jar an empty array before tables", "jar = []\n" + JarTable("\"a\"", "1", "1", "1"),
       "jars.toml:2: jar: given more than once: first as an array, then as an array of tables"},
      {"jar an array of numbers", "jar = [\n1,\n2]\n",
       "jars.toml:2: jar: must be [[jar]] tables\njars.toml:3: jar: must be [[jar]] tables"},
      {"jar inline tables", "jar = [{name = \"a\", time100 = 1, heat_speed = 1, cool_speed = 1}]\n",
       "jars.toml:1: jar: must be [[jar]] tables"},
      // Problems of several jars come in line order.
      {"a content beyond the size bound", std::string(1024 * 1024 + 1, '#'),
       "jars.toml: is larger than 1048576 bytes"},
      {"several problems in line order",
       JarTable("\"a\"", "1", "0", "1") + JarTable("\"\"", "1441", "1", "1") + "zzz = 1\n",
       "jars.toml:4: " + heatRule + "\njars.toml:7: " + nameRule + "\njars.toml:8: " + timeRule +
           "\njars.toml:11: \"zzz\"" + unknownInJar},
      // What the TOML parser refuses, and what would take it too deep.
      {"a TOML syntax error", JarTable("\"a\"", "1", "1", "1") + "[[jar]\n",
       "jars.toml:6: Error while parsing table header: expected ']', saw '\\n'"},
      // Characters outside ASCII are asked of as white space too.
      {"a Cyrillic letter after a number", JarTable("\"a\"", "21м", "1", "1"),
       "jars.toml:3: Error while parsing decimal integer: expected digit, saw 'м'"},
      {"a Cyrillic bare key", "[[jar]]\nимя = \"a\"\n",
       "jars.toml:2: Error while parsing root table: expected keys, tables, whitespace or "
       "comments, saw 'и'"},
      {"Cyrillic after a quoted key", "[[jar]]\n\"name\"ж = \"a\"\n",
       "jars.toml:2: Error while parsing key-value pair: expected '=', saw 'ж'"},
      // Unicode spaces are still known as such, and refused as TOML wants.
      {"a no-break space before a value", "[[jar]]\nname =\u00a0\"a\"\n",
       "jars.toml:2: Error while parsing key-value pair: expected space or tab, saw '\\u00A0'"},
      {"an ideographic space before a value", "[[jar]]\nname =\u3000\"a\"\n",
       "jars.toml:2: Error while parsing key-value pair: expected space or tab, saw '\\u3000'"},
      {"a backslash before Cyrillic", JarTable("\"\"\"\\ж\"\"\"", "1", "1", "1"),
       "jars.toml:2: Error while parsing string: unknown escape sequence '\\ж'"},
      // A key or table given twice names the key as the other problems do.
      {"a key defined twice", name + "name = \"b\"\n", "jars.toml:3: name: given more than once"},
      {"a number given twice in the second jar",
       JarTable("\"a\"", "1", "1", "1") + JarTable("\"b\"", "1", "1", "1") + "time100 = 2\n",
       "jars.toml:11: time100: given more than once"},
      {"a quoted key given twice", name + "\"name\" = \"b\"\n",
       "jars.toml:3: \"name\": given more than once"},
      {"a table given twice", JarTable("\"a\"", "1", "1", "1") + "[jar.extra]\n[jar.extra]\n",
       "jars.toml:7: jar.extra: given more than once"},
      {"a table over a value", name + "[jar.name]\n",
       "jars.toml:3: jar.name: given more than once: first as a string, then as a table"},
      {"one table then an array of them", "[jar]\n[[jar]]\n",
       "jars.toml:2: jar: given more than once: first as a table, then as an array of tables"},
      {"a dotted key over a value", name + "name.first = \"b\"\n",
       "jars.toml:3: name: given more than once: first as a string, then as a dotted key"},
      {"a dotted key over a float after Cyrillic on its line", "x = { \"ж\" = 1.5, \"ж\".y = 2 }\n",
       "jars.toml:1: \"ж\": given more than once: first as a floating-point number, then as a "
       "dotted key"},
      {"a table added to an inline table", "x = { a = 1 }\n[x.b]\n",
       "jars.toml:2: x.b: cannot be added to an inline table given before"},
      {"a dotted Cyrillic key given twice in an inline table",
       "x = { \"ж\" . y = 1, a = \"=,{\", \"ж\" . y = 2 }\n",
       "jars.toml:1: \"ж\".y: given more than once"},
      {"a quoted table header given twice", "[ \"a\" ]\n[ \"a\" ]\n",
       "jars.toml:2: \"a\": given more than once"},
      {"a quoted table header over a value", name + "[ jar . \"name\" ]\n",
       "jars.toml:3: jar.\"name\": given more than once: first as a string, then as a table"},
      {"an integer beyond 64 bits", JarTable("\"a\"", "99999999999999999999", "1", "1"),
       "jars.toml:3: Error while parsing decimal integer: '99999999999999999999' is not "
       "representable in 64 bits"},
      {"a broken UTF-8 byte in a comment", "# ok\n# \xFF\n",
       "jars.toml:2: Encountered invalid utf-8 sequence"},
      {"a NUL byte", std::string("[[jar]]\nname = \"a\0\"\n", 20),
       "jars.toml:2: Error while parsing string: unescaped control characters other than TAB "
       "(U+0009) are explicitly prohibited"},
      {"a deep dotted key", "\n\nx" + Repeated(".x", 64) + " = 1\n",
       "jars.toml:3: keys, tables and arrays nest more than 64 levels deep"},
      {"a table header just within the bound reaches the parser", "[" + Repeated("x.", 31) + "x]\n",
       "jars.toml:1: \"x\": unknown key; the file holds only [[jar]] tables"},
      {"a deep table header", "[" + Repeated("x.", 32) + "x]\n",
       "jars.toml:1: keys, tables and arrays nest more than 64 levels deep"},
      {"deep arrays", "x = " + Repeated("[", 70) + Repeated("]", 70) + "\n",
       "jars.toml:1: keys, tables and arrays nest more than 64 levels deep"},
      {"deep inline tables over lines",
       "x = [\n" + Repeated("{a.b = [\n", 25) + Repeated("]}", 25) + "]\n",
       "jars.toml:22: keys, tables and arrays nest more than 64 levels deep"},
  };
  // ErrorOf parses from memory, so no case depends on a file or on the case before it. What is
  // printed on a mismatch because many contents differ in a single character.
  for (const TBrokenFile& file : cases) {
    EXPECT_EQ(ErrorOf(file.Content), file.Message) << file.What;
  }
}

// The list of problems stops at twenty, and one closing line counts the rest. Thirty jars with one
// wrong value each therefore give 20 + 1 = 21 entries, the last of them "10 more problems".
TEST(JarFile, ManyProblemsAreCountedBeyondTheFirstTwenty) {
  std::string content;
  for (int i = 0; i < 30; ++i) {
    content += JarTable("\"" + std::to_string(i) + "\"", "1", "1", "0");
  }
  try {
    ParseJarText(content, "мои банки.toml");
    // Reached when the broken content is accepted; without this line the test would then pass with
    // nothing checked.
    ADD_FAILURE() << "accepted";
  } catch (const EJarFileError& error) {
    // The size has to be right before the entries are looked up, since an index beyond the end of
    // the vector is undefined.
    ASSERT_EQ(error.Problems().size(), 21u);
    EXPECT_EQ(error.Problems()[0],
              "мои банки.toml:5: cool_speed: must be a number above 0 and "
              "at most 20");
    // The last problem shown in full is that of jar 19: 5 * 19 + 5 = 100.
    EXPECT_EQ(error.Problems()[19],
              "мои банки.toml:100: cool_speed: must be a number above 0 "
              "and at most 20");
    // The closing line has the path but no line number, as it stands for problems on several
    // lines.
    EXPECT_EQ(error.Problems()[20], "мои банки.toml: 10 more problems");
    std::string joined;
    for (const std::string& line : error.Problems()) {
      joined += (joined.empty() ? "" : "\n") + line;
    }
    // what() holds the same entries as Problems(), one to a line with no break at the end, so code
    // that prints what() shows the closing count as well.
    EXPECT_EQ(error.what(), joined);
  }
  // One more than the twenty is shown rather than counted.
  content.resize(content.size() / 30 * 21);
  EXPECT_EQ(ErrorOf(content).find("more problems"), std::string::npos);
}

}  // namespace
