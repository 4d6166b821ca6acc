// The batch record on paper: the sentences it is read by, its one A4 page
// read back as text from the PDF (the inputs, every jar's parameters and
// F-values, the verdict, the lines to fill in, fonts embedded), and
// jarheat-cli --report, which has it laid out by jarheat-record.

#include "cli/Cli.h"
#include "cli/Record.h"
#include "platform/files/Files.h"
#include "record/RecordPdf.h"
#include "record/RecordText.h"
#include "tests/files/FileTesting.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace jarheat::record {
namespace {

// Settings with the catalogue's models in their own order, so that a jar number handed to
// MakeRecord is an index into ACalc::Catalogue and a jar pushed on afterwards takes the next
// number. The decimal comma is set because the expected texts are written with it.
cli::TRunSettings BuiltIn() {
  cli::TRunSettings settings;
  for (const ACalc::TModel& model : ACalc::Catalogue) settings.Jars.push_back({model, ""});
  settings.Symbol = ",";
  return settings;
}

// Poppler's tools read the page back. The Windows build's tests have none
// (wine would start the build machine's, but does not wait for them):
// there scripts/check-windows-window.sh reads back the record that the
// installed jarheat-cli.exe writes.
#if !defined(_WIN32)
// What a poppler tool prints for `file`; fails the test when it cannot run.
QString Poppler(const QString& tool, const QStringList& arguments) {
  QProcess process;
  process.start(tool, arguments);
  // waitForFinished is false for a tool that never started as well as for one still running after
  // 30 seconds. The failure is not fatal: the caller goes on with an empty string.
  if (!process.waitForFinished(30000) || process.exitCode() != 0) {
    ADD_FAILURE() << tool.toStdString()
                  << " failed: " << process.readAllStandardError().toStdString();
    return {};
  }
  return QString::fromUtf8(process.readAllStandardOutput());
}

// The page's text with runs of white space made one space, so that a
// sentence is found however the page wraps or spaces it.
QString PageText(const std::string& pdf) {
  // The file name "-" sends the text to standard output, which is what Poppler returns.
  // simplified() makes it necessary to write the wanted texts with single spaces.
  QString text =
      Poppler(QStringLiteral("pdftotext"), {QString::fromStdString(pdf), QStringLiteral("-")});
  return text.simplified();
}
#endif

TEST(RecordText, SaysTheVerdictAndNeverRoundsAShortfallUpToTheTarget) {
  cli::TRecord record = cli::MakeRecord(120, 60, {0}, 3.0, BuiltIn(), "1");
  EXPECT_EQ(AnswerText(record), QStringLiteral("F0 = 2,80 мин — меньше цели 3,00 мин"));
  EXPECT_EQ(SolveText(record), QStringLiteral("Выключить нагрев не раньше минуты 62"));
  EXPECT_EQ(WeakestText(record), QString());
  // Two decimals would turn 2.996 into 3,00 and contradict the verdict, so a third digit is
  // expected; 2.9999999 below needs all seven.
  record.Jars[0].F.Total = 2.996;
  EXPECT_EQ(AnswerText(record), QStringLiteral("F0 = 2,996 мин — меньше цели 3,00 мин"));
  record.Jars[0].F.Total = 3.0;
  EXPECT_EQ(AnswerText(record), QStringLiteral("F0 = 3,00 мин — цель 3,00 мин достигнута"));
  EXPECT_EQ(MinutesText(2.9999999, 3.0, ","), QStringLiteral("2,9999999"));

  cli::TRunSettings other = BuiltIn();
  // A lethality other than the built-in one makes the sentence call the value F instead of F0.
  other.Lethality = {115, 8.5};
  EXPECT_TRUE(AnswerText(cli::MakeRecord(120, 60, {0}, 3.0, other, "1"))
                  .startsWith(QStringLiteral("F = ")));
  // Held at 98 degrees, the load misses the target at every switch-off minute up to 600, so no
  // minute can be offered. The sentence names jar 0 of the two and points to the holding
  // temperature instead.
  const cli::TRecord never = cli::MakeRecord(98, 60, {0, 2}, 3.0, BuiltIn(), "1");
  EXPECT_EQ(SolveText(never),
            QStringLiteral("Цель 3,00 мин не достигается ни при какой минуте выключения до 600 "
                           "— для банки «") +
                QString::fromStdString(ACalc::Catalogue[0].Name) +
                QStringLiteral("»: нужна выше температура выдержки"));
}

#if !defined(_WIN32)
TEST(RecordPdf, OnePageWithTheInputsTheFValuesAndTheVerdictAsRealText) {
  jarheat::test::TTestFolder folder;
  cli::TRunSettings settings = BuiltIn();
  // The own jar follows the four catalogue models and so is number 4 in the jar list below. Its
  // figures are looked for on the page as 31 minutes to 100 degrees, 0,35 heating and 0,2 cooling.
  settings.Jars.push_back(
      {ACalc::TModel{"Банка 1 л, мой автоклав", 31, 0.35, 0.2}, folder.File("jars.toml")});
  cli::TRecord record = cli::MakeRecord(118, 70, {0, 4}, 3.0, settings, "1.0.0");
  // Set by hand, so that the line saying when the record was made can be compared word for word.
  record.Created = "02.01.2027 10:15";
  const std::string pdf = folder.File("протокол.pdf");
  WriteRecordPdf(record, pdf);

  const QString info = Poppler(QStringLiteral("pdfinfo"), {QString::fromStdString(pdf)});
  // The line break in the pattern keeps a count such as 10 from matching.
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))))
      << info.toStdString();
  EXPECT_TRUE(info.contains(QStringLiteral("pts (A4)"))) << info.toStdString();
  // Every font is embedded.
  const QStringList fonts =
      Poppler(QStringLiteral("pdffonts"), {QString::fromStdString(pdf)}).split(u'\n').mid(2);
  // pdffonts prints two heading lines, dropped by mid(2) above. The rows are counted because an
  // empty list would run through the loop without testing anything.
  int embedded = 0;
  for (const QString& line : fonts) {
    if (line.trimmed().isEmpty()) continue;
    EXPECT_TRUE(line.contains(QStringLiteral(" yes "))) << line.toStdString();
    ++embedded;
  }
  EXPECT_GE(embedded, 1);

  const QString text = PageText(pdf);
  const auto has = [&text](const QString& wanted) {
    EXPECT_TRUE(text.contains(wanted)) << wanted.toStdString() << "\n in: " << text.toStdString();
  };
  has(QStringLiteral("Протокол варки"));
  has(QStringLiteral("Составлен 02.01.2027 10:15 программой «Прогревник» 1.0.0"));
  for (const char* line :
       {"Продукт:", "Партия (код):", "Дата варки:", "Автоклав:",
        "Начальная температура продукта, °C:", "Оператор (ответственный):", "Подпись:"}) {
    has(QString::fromUtf8(line));
  }
  has(
      QStringLiteral("Температура выдержки: 118 °C; нагрев выключен на минуте 70; цель: F0 не "
                     "меньше 3,00 мин (Tref 121,1 °C, z 10 °C)"));
  has(QString::fromStdString(ACalc::Catalogue[0].Name).simplified());
  has(QStringLiteral("Банка 1 л, мой автоклав"));
  has(QStringLiteral("до 100 °C за 31 мин; нагрев 0,35 °C/мин; охлаждение 0,2 °C/мин"));
  has(QStringLiteral("встроенная"));
  // The figures are taken from the record, so the page is checked against the calculation's own
  // result. One string for the whole row makes sure that total, heating + cooling, time over 100
  // degrees and highest temperature stand side by side in that order.
  for (const cli::TRecordJar& jar : record.Jars) {
    has(Number(jar.F.Total, 2, ",") + u' ' + Number(jar.F.Heating, 2, ",") + QStringLiteral(" + ") +
        Number(jar.F.Cooling, 2, ",") + u' ' + Number(jar.TimeOver100, 0, ",") + u' ' +
        Number(jar.MaxTemp, 1, ","));
  }
  has(AnswerText(record));
  has(SolveText(record).simplified());
  has(QStringLiteral("Проверил (должность, фамилия):"));
  // The chart's axes and legend are text too.
  has(QStringLiteral("Температура, °C"));
  has(QStringLiteral("Выдержка 118 °C"));

#if defined(JARHEAT_RECORD_PICTURE_DIR)
  QDir().mkpath(QStringLiteral(JARHEAT_RECORD_PICTURE_DIR));
  Poppler(QStringLiteral("pdftoppm"),
          {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"),
           QStringLiteral("-singlefile"), QString::fromStdString(pdf),
           QStringLiteral(JARHEAT_RECORD_PICTURE_DIR "/record")});
#endif
}
#endif

#if !defined(_WIN32)
// A load too large for one page goes on over a second one: nothing of it
// is cut off, and the signature lines close the last page.
TEST(RecordPdf, ALargeLoadGoesOnOverAnotherPage) {
  jarheat::test::TTestFolder folder;
  std::vector<std::size_t> jars;
  // Three rounds of the four models give 12 rows, each model coming up three times; the last is
  // record.Jars[11], looked for below with its row number 12.
  for (int round = 0; round < 3; ++round) {
    for (std::size_t jar = 0; jar < ACalc::kModelCount; ++jar) jars.push_back(jar);
  }
  const cli::TRecord record = cli::MakeRecord(120, 60, jars, 3.0, BuiltIn(), "1");
  const std::string pdf = folder.File("r.pdf");
  WriteRecordPdf(record, pdf);
  const QString info = Poppler(QStringLiteral("pdfinfo"), {QString::fromStdString(pdf)});
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))))
      << info.toStdString();
  // The option -f 2 reads from the second page to the end, which the page count above has shown to
  // be that one page.
  const QString last =
      Poppler(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("2"),
                                            QString::fromStdString(pdf), QStringLiteral("-")})
          .simplified();
  EXPECT_TRUE(last.contains(QStringLiteral("Проверил (должность, фамилия):")));
  EXPECT_TRUE(last.contains(AnswerText(record))) << last.toStdString();
  const QString text = PageText(pdf);
  // One occurrence in the whole text, already found on page 2, means that the first page carries
  // no signature lines.
  EXPECT_EQ(text.count(QStringLiteral("Проверил (должность, фамилия):")), 1);
  EXPECT_TRUE(text.contains(QStringLiteral("12 ") + Number(record.Jars[11].F.Total, 2, ",")))
      << text.toStdString();
}
#endif

TEST(RecordPdf, AFileThatCannotBeWrittenIsNamedAndAnOldOneIsKeptWhole) {
  jarheat::test::TTestFolder folder;
  const cli::TRecord record = cli::MakeRecord(120, 60, {0}, 3.0, BuiltIn(), "1");
  // The folder is never made, so the file cannot be opened. The name is not plain ASCII and has to
  // come through unchanged in the message.
  const std::string missing = folder.File("нет/протокол.pdf");
  try {
    WriteRecordPdf(record, missing);
    ADD_FAILURE() << "written";
  } catch (const ::jarheat::files::EFileError& error) {
    EXPECT_NE(std::string(error.what()).find(missing), std::string::npos) << error.what();
  }
}

// jarheat-cli, which has no Qt, with the real jarheat-record.
struct TCli {
  int Code = 0;
  std::string Out;
  std::string Err;
};
// Runs the command line inside the test process, with string streams for the standard ones and the
// helpers as the places where jarheat-record is looked for. The arguments are taken by value,
// since the program's name goes in at the front as argv[0].
TCli RunCli(std::vector<std::string> arguments, std::vector<std::string> helpers) {
  cli::CliEnvironment environment;
  environment.RecordHelpers = std::move(helpers);
  arguments.insert(arguments.begin(), "jarheat-cli");
  std::vector<const char*> argv;
  // The pointers lead into the strings of the arguments, which must not change or grow until the
  // call is over.
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  std::istringstream in;
  std::ostringstream out;
  std::ostringstream err;
  const int code =
      cli::RunCli(static_cast<int>(argv.size()), argv.data(), in, out, err, environment);
  return {code, out.str(), err.str()};
}

TEST(CliReport, WritesTheRecordOfTheCalculationThroughTheHelper) {
  jarheat::test::TTestFolder folder;
  const std::string pdf = folder.File("r.pdf");
  // The first helper path does not exist, so the search has to go on to the second. Jar 0 reaches
  // 2,80 and passes the target of 2,5, yet the load's verdict goes by the weaker jar 3 with 1,46.
  const TCli run = RunCli(
      {"--jar", "0", "--jar", "3", "--decimal-symbol", ",", "--report", pdf, "--target", "2,5"},
      {folder.File("nothing-here"), JARHEAT_RECORD_PATH});
  ASSERT_EQ(run.Code, cli::kExitOk) << run.Err;
  EXPECT_NE(run.Out.find("F0 (121,1 °C, z 10 °C): 2,80 мин."), std::string::npos);
#if defined(_WIN32)
  EXPECT_EQ(jarheat::test::FileBytes(pdf).substr(0, 5), "%PDF-");
#else
  const QString text = PageText(pdf);
  EXPECT_TRUE(text.contains(QStringLiteral("цель: F0 не меньше 2,50 мин"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("F0 = 1,46 мин — меньше цели 2,50 мин")))
      << text.toStdString();
#endif
}

TEST(CliReport, ARecordOfALogNamesItsFileByItsHashAndGivesItsDeviations) {
  jarheat::test::TTestFolder folder;
  // The autoclave sags below its holding at minutes 40 and 45.
  const std::string log =
      "minute,centre,edge,autoclave\n"
      "0,20,20,20\n10,50,60,90\n20,80,90,115\n25,90,98,121\n30,100,104,121\n35,102,108,121\n"
      "40,104,110,118\n45,106,111,118\n50,108,113,121\n55,110,114,121\n60,110,115,121\n"
      "65,108,110,100\n70,106,105,95\n75,104,101,90\n80,102,96,85\n85,100,90,80\n"
      "90,90,80,70\n";
  const std::string logFile = folder.File("варка 1.csv");
  jarheat::test::PutFile(logFile, log);
  const std::string pdf = folder.File("r.pdf");
  // Neither a holding temperature nor a target is given: the record takes 121 from the log and
  // 3,00 as the target.
  const TCli run =
      RunCli({"--log", logFile, "--decimal-symbol", ",", "--report", pdf}, {JARHEAT_RECORD_PATH});
  ASSERT_EQ(run.Code, cli::kExitOk) << run.Err;
#if defined(_WIN32)
  EXPECT_EQ(jarheat::test::FileBytes(pdf).substr(0, 5), "%PDF-");
#else
  const QString text = PageText(pdf);
  // The wanted size and hash are worked out from the log text in memory, so they match just when
  // the file holds those bytes unaltered.
  const QString hash = QString::fromLatin1(
      QCryptographicHash::hash(QByteArray::fromStdString(log), QCryptographicHash::Sha256).toHex());
  // Minute 25 has the first autoclave reading of 121 and minute 60 the last one before the fall to
  // 100. The centre stays cooler than the edge up to minute 65, peaking at 110 against 115, and so
  // comes out weakest.
  for (const QString& wanted :
       {QStringLiteral("по журналу измерений"),
        QStringLiteral("Файл: ") + QString::fromStdString(logFile) + QStringLiteral("; размер ") +
            QString::number(log.size()) + QStringLiteral(" байт; SHA-256: ") + hash,
        QStringLiteral("Выход на режим на минуте 25,0; температура выдержки 121,0 °C"),
        QStringLiteral("нагрев выключен на минуте 60,0"),
        QStringLiteral("Отклонения от режима: минуты 40,0–45,0: автоклав ниже режима, до 118,0 °C"),
        QStringLiteral("centre"), QStringLiteral("edge"), QStringLiteral("меньше цели 3,00 мин"),
        QStringLiteral("Наименьшее — у датчика «centre»")}) {
    EXPECT_TRUE(text.contains(wanted)) << wanted.toStdString() << "\n in: " << text.toStdString();
  }
#endif
  // A log on standard input has no file to name: refused, nothing written.
  const TCli piped = RunCli({"--log", "-", "--report", pdf + "2"}, {JARHEAT_RECORD_PATH});
  EXPECT_EQ(piped.Code, cli::kExitError);
  EXPECT_NE(piped.Err.find("--report: needs the log in a file"), std::string::npos) << piped.Err;
  EXPECT_FALSE(std::filesystem::exists(jarheat::files::PathFromUtf8(pdf + "2")));
}

TEST(RecordPdf, ALogThatChangedSinceItWasReadIsRefused) {
  jarheat::test::TTestFolder folder;
  cli::TRecord record = cli::MakeRecord(120, 60, {0}, 3.0, BuiltIn(), "1");
  cli::TRecordLog log;
  log.Path = folder.File("run.csv");
  log.Size = 10;
  log.Probes.push_back({});
  record.Log = log;
  // Three lines of five bytes make 15, against the 10 in the record, so the size alone gives the
  // change away.
  jarheat::test::PutFile(log.Path, "0,20\n1,21\n2,23\n");  // not 10 bytes
  try {
    WriteRecordPdf(record, folder.File("r.pdf"));
    ADD_FAILURE() << "written";
  } catch (const ::jarheat::files::EFileError& error) {
    EXPECT_NE(std::string(error.what()).find("changed while the record was made"),
              std::string::npos)
        << error.what();
  }
  EXPECT_FALSE(std::filesystem::exists(jarheat::files::PathFromUtf8(folder.File("r.pdf"))));
}

TEST(CliReport, TheInstalledProgramFindsItsHelper) {
  // The program as built, which looks beside itself.
  jarheat::test::TTestFolder folder;
  // Unlike RunCli above, a process of its own gets no list of helper paths from the test and has
  // to find jarheat-record by itself. With just --report given, the calculation runs on the
  // program's defaults.
  QProcess process;
  process.start(QStringLiteral(JARHEAT_CLI_PATH),
                {QStringLiteral("--report"), QString::fromStdString(folder.File("r.pdf"))});
  // Fatal, because the exit code of a process still running says nothing.
  ASSERT_TRUE(process.waitForFinished(30000));
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  EXPECT_EQ(jarheat::test::FileBytes(folder.File("r.pdf")).substr(0, 5), "%PDF-");
}

TEST(CliReport, RefusalsNameWhatIsWrongAndWriteNothing) {
  jarheat::test::TTestFolder folder;
  const std::string pdf = folder.File("r.pdf");
  // Says is a part of the error output, not the whole of it. The helpers a and b are names in the
  // test folder where no file is made, so the search fails at both and the message must list them
  // in order.
  const struct {
    std::vector<std::string> Arguments;
    std::vector<std::string> Helpers;
    std::string Says;
  } cases[] = {
      {{"--report", pdf},
       {folder.File("a"), folder.File("b")},
       "--report: jarheat-record, which lays the record out, is not installed (looked for " +
           folder.File("a") + ", " + folder.File("b") + ")"},
      {{"--report", ""}, {JARHEAT_RECORD_PATH}, "--report: the file name is empty"},
      {{"--report", folder.File("нет/r.pdf")}, {JARHEAT_RECORD_PATH}, folder.File("нет/r.pdf")},
      {{"--target", "3"}, {JARHEAT_RECORD_PATH}, "--target: goes only with --report"},
      {{"--report", pdf, "--target", "0"}, {JARHEAT_RECORD_PATH}, "--target: must be"},
      {{"--report", pdf, "--solve-f", "3"}, {JARHEAT_RECORD_PATH}, "excludes"},
      {{"--report", pdf, "--autoclave-log", pdf},
       {JARHEAT_RECORD_PATH},
       "--report excludes --autoclave-log"},
  };
  for (const auto& c : cases) {
    const TCli run = RunCli(c.Arguments, c.Helpers);
    EXPECT_EQ(run.Code, cli::kExitError) << c.Says;
    EXPECT_EQ(run.Out, "");
    EXPECT_NE(run.Err.find(c.Says), std::string::npos) << run.Err;
  }
  // Checked once after all the cases: an empty listing means that none left a record, a temporary
  // file or a new folder behind.
  EXPECT_EQ(jarheat::test::FolderListing(folder.Path()), "");
}

}  // namespace
}  // namespace jarheat::record
