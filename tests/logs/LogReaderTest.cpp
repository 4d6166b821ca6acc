/*
 * Feeds short logs written out as strings through ReadLog and checks what comes back: the samples,
 * columns, gaps and warnings, or the ELogError thrown. Two parameterised suites hold most of the
 * rules, one table of logs that must read and one of logs that must be refused with an exact
 * message. The single tests after them cover what a table cannot hold, such as choosing a probe
 * after reading, skipping bad lines, sources that deliver bytes in pieces, and size limits. The
 * expected messages are compared whole, so a change of wording in the reader has to be made here
 * too. The tests share no state, and their order does not matter.
 */
#include "logs/LogReader.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace jarheat::logs {
namespace {

struct TExpectedSample {
  double Minute;
  double Jar;
  // Stays 0 in the cases whose log has no autoclave column.
  double Autoclave;
  std::size_t Line;
};

// The cases fill this struct by position, so a new field belongs at the end with a default. One
// put in the middle would shift the values of the existing cases. A case may stop after Samples
// and take the defaults: a comma, no header, no autoclave.
struct TGoodCase {
  const char* Name;
  std::string Text;
  TReadOptions Options;
  std::vector<TExpectedSample> Samples;
  char Separator = ',';
  // 0 stands for no header, which cannot be mistaken for a real line because lines count from 1.
  std::size_t HeaderLine = 0;
  bool HasAutoclave = false;
  // The role of every column, "time probe autoclave other …"; empty: not checked.
  std::string Roles = {};
  // With more than one probe: every probe's numbers, sample by sample.
  std::vector<std::vector<double>> Probes = {};
};

// Joins the role names with single blanks and none in front, in the order of the columns, which
// gives a text such as "time probe autoclave" that one comparison can check.
std::string RolesOf(const TLog& log) {
  std::string roles;
  for (const TLogColumn& column : log.Columns) {
    roles += (roles.empty() ? "" : " ") + std::string(RoleName(column.Role));
  }
  return roles;
}

// Parameterised tests name their case instead of dumping its bytes.
void PrintTo(const TGoodCase& c, std::ostream* os) { *os << c.Name; }

// Goes through the parser of the option itself, so a text may mix column numbers, counted from 1,
// with header names. The order is time, jar, then autoclave if wanted. A text the parser refuses
// would throw while the table of cases is being built, before a test body runs.
TReadOptions WithColumns(const char* text) {
  TReadOptions options;
  options.Columns = ParseColumnsOption(text);
  return options;
}

TReadOptions Seconds() {
  TReadOptions options;
  options.TimeUnit = TTimeUnit::Seconds;
  return options;
}

// The text has to be of the same form as the times of the log: a number for numbers, a clock time
// for clock times, a date and time for dates. The suite of bad logs shows each mismatch being
// refused.
TReadOptions StartAt(const char* start) {
  TReadOptions options;
  options.Start = ParseStartOption(start);
  return options;
}

// Applies to the jar and the autoclave alike, and to the limits of the range check, which are then
// worded in °F.
TReadOptions Fahrenheit() {
  TReadOptions options;
  options.Unit = TTempUnit::Fahrenheit;
  return options;
}

// Carries no state of its own. Each TGoodCase runs as a separate test, so one log that fails does
// not hide the others.
class LogReaderGood : public testing::TestWithParam<TGoodCase> {};

TEST_P(LogReaderGood, ReadsTheSamples) {
  const TGoodCase& c = GetParam();
  // The name serves as the label in messages; the content is the string, and no file is opened.
  const TLog log = ReadLog(c.Text, "run.csv", c.Options);
  EXPECT_EQ(log.Separator, c.Separator);
  EXPECT_EQ(log.HeaderLine, c.HeaderLine);
  EXPECT_EQ(log.HasAutoclave(), c.HasAutoclave);
  // None of these cases asks for bad lines to be skipped, so a log that reads has lost nothing.
  EXPECT_EQ(log.SkippedCount, 0u);
  // Has to stop the test on a mismatch, since the loop below indexes both lists by the same i.
  ASSERT_EQ(log.Samples.size(), c.Samples.size());
  for (std::size_t i = 0; i < c.Samples.size(); ++i) {
    SCOPED_TRACE("sample " + std::to_string(i));
    // Conversions divide by 60 or scale by 5/9, which may round in the last bits, hence a
    // tolerance instead of equality. The line numbers are whole and are compared exactly.
    EXPECT_NEAR(log.Samples[i].Minute, c.Samples[i].Minute, 1e-12);
    EXPECT_NEAR(log.Samples[i].Jar, c.Samples[i].Jar, 1e-12);
    EXPECT_NEAR(log.Samples[i].Autoclave, c.Samples[i].Autoclave, 1e-12);
    EXPECT_EQ(log.Samples[i].Line, c.Samples[i].Line);
  }
  if (!c.Roles.empty()) {
    EXPECT_EQ(RolesOf(log), c.Roles);
  }
  if (!c.Probes.empty()) {
    // The first row of the case tells how many probes are expected. The size check on the next
    // line then guards the flat indexing in the loop.
    ASSERT_EQ(log.ProbeCount(), c.Probes.front().size());
    ASSERT_EQ(log.ProbeValues.size(), c.Probes.size() * log.ProbeCount());
    for (std::size_t i = 0; i < c.Probes.size(); ++i) {
      for (std::size_t k = 0; k < log.ProbeCount(); ++k) {
        // ProbeValues is one flat list, sample after sample: probe k of sample i sits at i *
        // ProbeCount() + k. In the case with three probes, sample 1 and probe 2 give 1 * 3 + 2 =
        // 5, the sixth number, which is 32.
        EXPECT_EQ(log.ProbeValues[i * log.ProbeCount() + k], c.Probes[i][k]) << i << " " << k;
      }
    }
  }
}

// Some numbers worked through. In seconds, 90 becomes 90 / 60 = 1.5 minutes. A start of "4,5"
// turns the minutes 5, 6 and 8 into 0.5, 1.5 and 3.5, while without a start plain numbers are kept
// as they stand. Clock times without a start count from the first sample, so 10:15 is 0 and 10:20
// is 5. A clock that falls from 23:59 to 00:01 has passed midnight and moved on by 2 minutes. In
// °F, 212 is (212 - 32) * 5 / 9 = 100 °C and -58 is -50 °C.
INSTANTIATE_TEST_SUITE_P(
    Forms, LogReaderGood,
    testing::Values(
        TGoodCase{"comma_two_columns",
                  "0,20\n1,30\n2,40\n",
                  {},
                  {{0, 20, 0, 1}, {1, 30, 0, 2}, {2, 40, 0, 3}}},
        // Without a header every column after the time is a probe.
        TGoodCase{"no_header_two_probes",
                  "0,20,25\n1,30,60\n2,40,90\n",
                  {},
                  {{0, 20, 0, 1}, {1, 30, 0, 2}, {2, 40, 0, 3}},
                  ',',
                  0,
                  false,
                  "time probe probe",
                  {{20, 25}, {30, 60}, {40, 90}}},
        TGoodCase{"comma_three_columns_chosen",
                  "0,20,25\n1,30,60\n2,40,90\n",
                  WithColumns("1,2,3"),
                  {{0, 20, 25, 1}, {1, 30, 60, 2}, {2, 40, 90, 3}},
                  ',',
                  0,
                  true},
        TGoodCase{"semicolon_decimal_comma",
                  "0;20,5\n1,5;30,25\n2;40\n",
                  {},
                  {{0, 20.5, 0, 1}, {1.5, 30.25, 0, 2}, {2, 40, 0, 3}},
                  ';'},
        TGoodCase{"tab_decimal_comma",
                  "min\tjar\tautoclave\n0\t20,5\t21\n1\t30\t22,5\n2\t40\t23\n",
                  {},
                  {{0, 20.5, 21, 2}, {1, 30, 22.5, 3}, {2, 40, 23, 4}},
                  '\t',
                  1,
                  true},
        // A semicolon missing from one line: the comma separates, and the
        // decimal symbol is the point.
        TGoodCase{"semicolon_not_everywhere",
                  "0,20.5,x\n1,30,y;z\n2,40,w\n",
                  WithColumns("1,2"),
                  {{0, 20.5, 0, 1}, {1, 30, 0, 2}, {2, 40, 0, 3}}},
        TGoodCase{"spaces_around_fields",
                  " 0 ; 20 \n1 ;30\n 2; 40\n",
                  {},
                  {{0, 20, 0, 1}, {1, 30, 0, 2}, {2, 40, 0, 3}},
                  ';'},
        TGoodCase{
            "header_and_comments",
            "# probe 1\ntime;jar;retort\n# heater on\n0;20;25\n\n1;30;60\n  # note\n2;40;90\n",
            {},
            {{0, 20, 25, 4}, {1, 30, 60, 6}, {2, 40, 90, 8}},
            ';',
            2,
            true},
        TGoodCase{"bom_and_crlf",
                  "\xEF\xBB\xBFminute,jar\r\n0,20\r\n1,30\r\n2,40\r\n",
                  {},
                  {{0, 20, 0, 2}, {1, 30, 0, 3}, {2, 40, 0, 4}},
                  ',',
                  1},
        TGoodCase{"bom_without_header",
                  "\xEF\xBB\xBF"
                  "0,20\n1,30\n2,40",
                  {},
                  {{0, 20, 0, 1}, {1, 30, 0, 2}, {2, 40, 0, 3}}},
        TGoodCase{"columns_by_number",
                  "x,0.5,20,99\ny,1.5,30,98\nz,2.5,40,97\n",
                  WithColumns("2,4,3"),
                  {{0.5, 99, 20, 1}, {1.5, 98, 30, 2}, {2.5, 97, 40, 3}},
                  ',',
                  0,
                  true},
        TGoodCase{"columns_by_name",
                  "probe,t,retort\n20,0,25\n30,1,60\n40,2,90\n",
                  WithColumns("t,probe,retort"),
                  {{0, 20, 25, 2}, {1, 30, 60, 3}, {2, 40, 90, 4}},
                  ',',
                  1,
                  true},
        TGoodCase{"seconds",
                  "0,20\n30,30\n90,40\n",
                  Seconds(),
                  {{0, 20, 0, 1}, {0.5, 30, 0, 2}, {1.5, 40, 0, 3}}},
        TGoodCase{"numbers_as_they_stand",
                  "5,20\n6,30\n8,40\n",
                  {},
                  {{5, 20, 0, 1}, {6, 30, 0, 2}, {8, 40, 0, 3}}},
        TGoodCase{"numbers_less_start",
                  "5,20\n6,30\n8,40\n",
                  StartAt("4,5"),
                  {{0.5, 20, 0, 1}, {1.5, 30, 0, 2}, {3.5, 40, 0, 3}}},
        TGoodCase{"clock_hh_mm",
                  "10:15;20\n10:16;30\n10:20;40\n",
                  {},
                  {{0, 20, 0, 1}, {1, 30, 0, 2}, {5, 40, 0, 3}},
                  ';'},
        TGoodCase{"clock_h_mm_ss",
                  "9:59:30,20\n10:00:00,30\n10:01:15,40\n",
                  {},
                  {{0, 20, 0, 1}, {0.5, 30, 0, 2}, {1.75, 40, 0, 3}}},
        TGoodCase{"clock_past_midnight",
                  "23:58,20\n23:59,30\n00:01,40\n00:02,50\n",
                  {},
                  {{0, 20, 0, 1}, {1, 30, 0, 2}, {3, 40, 0, 3}, {4, 50, 0, 4}}},
        TGoodCase{"clock_two_midnights",
                  "23:20,20\n23:50,30\n00:20,40\n00:50,50\n",
                  {},
                  {{0, 20, 0, 1}, {30, 30, 0, 2}, {60, 40, 0, 3}, {90, 50, 0, 4}}},
        TGoodCase{"clock_with_start",
                  "10:15,20\n10:16,30\n10:20,40\n",
                  StartAt("10:05"),
                  {{10, 20, 0, 1}, {11, 30, 0, 2}, {15, 40, 0, 3}}},
        TGoodCase{"clock_start_before_midnight",
                  "00:02,20\n00:03,30\n00:05,40\n",
                  StartAt("23:55"),
                  {{7, 20, 0, 1}, {8, 30, 0, 2}, {10, 40, 0, 3}}},
        TGoodCase{"date_time_space",
                  "2025-03-01 10:00,20\n2025-03-01 10:02:30,30\n"
                  "2025-03-01 10:05,40\n",
                  {},
                  {{0, 20, 0, 1}, {2.5, 30, 0, 2}, {5, 40, 0, 3}}},
        TGoodCase{"date_time_t_over_midnight_and_leap_day",
                  "2024-02-28T23:59;20\n2024-02-29T00:01;30\n2024-02-29T00:03;40\n",
                  StartAt("2024-02-28 23:50"),
                  {{9, 20, 0, 1}, {11, 30, 0, 2}, {13, 40, 0, 3}},
                  ';'},
        TGoodCase{"fahrenheit",
                  "t,jar,retort\n0,212,50\n1,230,59\n2,248,-58\n",
                  Fahrenheit(),
                  {{0, 100, 10, 2}, {1, 110, 15, 3}, {2, 120, -50, 4}},
                  ',',
                  1,
                  true},
        TGoodCase{"exponent_and_sign",
                  "-1e0,+2.5e1\n0,3E1\n.5,40.\n",
                  {},
                  {{-1, 25, 0, 1}, {0, 30, 0, 2}, {0.5, 40, 0, 3}}},
        TGoodCase{"temperature_limits",
                  "0;-50\n1;400\n2;399,5\n",
                  {},
                  {{0, -50, 0, 1}, {1, 400, 0, 2}, {2, 399.5, 0, 3}},
                  ';'},
        // A logger's export: a title line, a counter, quoted names with the
        // separator inside, a 12-hour clock with month-first dates, °F from
        // the header and a humidity column left out.
        TGoodCase{
            "title_counter_am_pm_fahrenheit_humidity",
            "\"Plot Title: run 7\"\n"
            "\"#\",\"Date Time, GMT+03:00\",\"Temp, °F (LGR S/N: 1)\",\"RH, % (LGR S/N: 1)\"\n"
            "1,01/02/27 11:59:00 AM,68.0,55\n"
            "2,01/02/27 12:00:00 PM,86.0,55\n"
            "3,01/02/27 12:01:00 PM,104.0,56\n",
            {},
            {{0, 20, 0, 3}, {1, 30, 0, 4}, {2, 40, 0, 5}},
            ',',
            2,
            false,
            "other time probe other"},
        TGoodCase{"quoted_decimal_commas_in_a_comma_log",
                  "time,jar\n0,\"20,5\"\n1,\"30,25\"\n2,\"40\"\n",
                  {},
                  {{0, 20.5, 0, 2}, {1, 30.25, 0, 3}, {2, 40, 0, 4}},
                  ',',
                  1},
        TGoodCase{"pm_past_noon_without_header",
                  "11:59:00 AM;20\n12:00:00 PM;30\n12:01:30 pm;40\n",
                  {},
                  {{0, 20, 0, 1}, {1, 30, 0, 2}, {2.5, 40, 0, 3}},
                  ';'},
        TGoodCase{"date_and_time_columns_russian_autoclave",
                  "Дата;Время;Т продукта;Т автоклава\n02.01.2027;09:00:00;20,0;25,0\n"
                  "02.01.2027;09:01:00;30,0;60,0\n02.01.2027;09:02:00;40,0;90,0\n",
                  {},
                  {{0, 20, 25, 2}, {1, 30, 60, 3}, {2, 40, 90, 4}},
                  ';',
                  1,
                  true,
                  "date time probe autoclave"},
        TGoodCase{"date_column_two_digit_year_over_midnight",
                  "01.01.27;23:59:30;20\n02.01.27;00:00:00;30\n02.01.27;00:00:30;40\n",
                  {},
                  {{0, 20, 0, 1}, {0.5, 30, 0, 2}, {1, 40, 0, 3}},
                  ';',
                  0,
                  false,
                  "date time probe"},
        TGoodCase{"iso_fractions_and_z",
                  "timestamp,probe_c\n2027-01-02T09:00:00.000Z,20\n2027-01-02T09:00:30.500Z,30\n"
                  "2027-01-02T09:01:00.250Z,40\n",
                  {},
                  {{0, 20, 0, 2}, {30.5 / 60.0, 30, 0, 3}, {60.25 / 60.0, 40, 0, 4}},
                  ',',
                  1,
                  false,
                  "time probe"},
        // Summer time begins between the first two samples: one real minute.
        TGoodCase{"iso_offsets_that_change",
                  "2027-03-28T01:59:00+01:00;20\n2027-03-28T03:00:00+02:00;30\n"
                  "2027-03-28T03:01:00+0200;40\n",
                  {},
                  {{0, 20, 0, 1}, {1, 30, 0, 2}, {2, 40, 0, 3}},
                  ';'},
        TGoodCase{"clock_with_fractional_seconds",
                  "09:00:00.500;20\n09:00:30,500;30\n09:01:00.5;40\n",
                  {},
                  {{0, 20, 0, 1}, {0.5, 30, 0, 2}, {1, 40, 0, 3}},
                  ';'},
        TGoodCase{"thermo_hygrometer_export",
                  "Timestamp,Temperature_Celsius,Relative_Humidity\n2027-01-02 09:00:00,20.5,55\n"
                  "2027-01-02 09:01:00,30,55\n2027-01-02 09:02:00,40,56\n",
                  {},
                  {{0, 20.5, 0, 2}, {1, 30, 0, 3}, {2, 40, 0, 4}},
                  ',',
                  1,
                  false,
                  "time probe other"},
        TGoodCase{"three_probes_and_an_autoclave",
                  "time;probe1;probe2;probe3;autoclave\n0;20;21;22;25\n1;30;31;32;60\n"
                  "2;40;41;42;90\n",
                  {},
                  {{0, 20, 25, 2}, {1, 30, 60, 3}, {2, 40, 90, 4}},
                  ';',
                  1,
                  true,
                  "time probe probe probe autoclave",
                  {{20, 21, 22}, {30, 31, 32}, {40, 41, 42}}},
        TGoodCase{"seconds_by_the_header",
                  "время, сек;T\n0;20\n30;30\n90;40\n",
                  {},
                  {{0, 20, 0, 2}, {0.5, 30, 0, 3}, {1.5, 40, 0, 4}},
                  ';',
                  1},
        // A day above 12 tells the order of slashed dates.
        TGoodCase{"day_first_slashed_dates_by_their_days",
                  "13/01/2027 10:00,20\n13/01/2027 10:01,30\n13/01/2027 10:02,40\n",
                  {},
                  {{0, 20, 0, 1}, {1, 30, 0, 2}, {2, 40, 0, 3}}},
        TGoodCase{"probes_and_autoclave_chosen",
                  "t,a,b,c\n0,20,90,21\n1,30,95,31\n2,40,99,41\n",
                  [] {
                    TReadOptions options;
                    // Names and numbers mix here as well: "c" is column 4 and "2" is column 2. The
                    // probes come out in the order of the columns, not of the option, so column 2
                    // with 20, 30, 40 becomes the jar although "c" is given first.
                    options.Probes = ParseColumnListOption("c,2", "--probes");
                    options.Autoclave = ParseColumnOption("b", "--autoclave");
                    return options;
                  }(),
                  {{0, 20, 90, 2}, {1, 30, 95, 3}, {2, 40, 99, 4}},
                  ',',
                  1,
                  true,
                  "time probe autoclave probe",
                  {{20, 21}, {30, 31}, {40, 41}}}),
    [](const testing::TestParamInfo<TGoodCase>& param) { return std::string(param.param.Name); });

// Several probes in °F keep every number as read, the autoclave's too,
// whichever probe is the jar.
TEST(LogReader, KeepsFahrenheitNumbersOfSeveralProbesAsRead) {
  TLog log = ReadLog(
      "t,p1,p2,autoclave\n0,212.3,213.1,250.1\n1,230.7,231.9,251.3\n"
      "2,248.9,249.5,252.9\n",
      "f.csv", Fahrenheit());
  // The time and the autoclave are not counted as probes, so four columns give two.
  ASSERT_EQ(log.ProbeCount(), 2u);
  EXPECT_TRUE(log.AsRead.empty());
  // Compared exactly: 230.7 must be the number read from the text, since going to Celsius and back
  // could change its last digits. The argument is the index of the sample, counted from 0, so 1
  // means the line "1,230.7,231.9,251.3".
  EXPECT_EQ(log.JarAsRead(1), 230.7);
  EXPECT_EQ(log.AutoclaveAsRead(2), 252.9);
  // Probes are indexed from 0, so this makes p2 the jar. The jar's numbers change with it, both as
  // read and converted, while the autoclave's stay as they were.
  log.SelectProbe(1);
  EXPECT_EQ(log.JarAsRead(1), 231.9);
  EXPECT_EQ(log.AutoclaveAsRead(2), 252.9);
  // The sample itself is in Celsius: 231.9 °F is 199.9 * 5 / 9, about 111.06 °C.
  EXPECT_NEAR(log.Samples[1].Jar, (231.9 - 32.0) * 5.0 / 9.0, 1e-12);
}

TEST(LogReader, KeepsFahrenheitNumbersAsRead) {
  const TLog log = ReadLog("0,212.3,250.1\n1,230\n2,248.9,251\n", "f.csv", [] {
    TReadOptions options = Fahrenheit();
    // Naming the columns is what lets this log read. Its second line has two fields and the others
    // three, which is refused when no columns are chosen. With "1,2" the third field is not
    // needed, so its absence does no harm.
    options.Columns = ParseColumnsOption("1,2");
    return options;
  }());
  EXPECT_EQ(log.Unit, TTempUnit::Fahrenheit);
  EXPECT_EQ(log.JarAsRead(0), 212.3);
  EXPECT_EQ(log.JarAsRead(2), 248.9);
}

// One log that must be refused. Line is 0 when the problem belongs to the log as a whole, such as
// too few samples, and the message then starts with "run.csv: " and carries no line number.
struct TBadCase {
  const char* Name;
  std::string Text;
  TReadOptions Options;
  std::size_t Line;
  std::string Message;  // the whole message
};

// googletest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// TBadCase.
void PrintTo(const TBadCase& c, std::ostream* os) { *os << c.Name; }

class LogReaderBad : public testing::TestWithParam<TBadCase> {};

TEST_P(LogReaderBad, NamesTheLine) {
  const TBadCase& c = GetParam();
  try {
    ReadLog(c.Text, "run.csv", c.Options);
    // Reached only when the log was accepted. FAIL records the failure and returns from the test,
    // so the handler below does not run for it.
    FAIL() << "no error";
  } catch (const ELogError& error) {
    // The line is checked as a field of the error as well as inside the message, because a caller
    // may use the field without parsing the text.
    EXPECT_EQ(error.Line, c.Line);
    EXPECT_EQ(std::string(error.what()), c.Message);
  }
}

// Steps between samples are held to two limits. The steps 1, 1, 1, 197, 1 have a median of 1, and
// 197 is more than 10 times that. The steps 30, 30, 90, 30 have a median of 30, so 90 passes the
// first limit but not the one of 60 minutes. When a step breaks both, as 197 does, the message
// names the ratio. A clock going from 10:02 to 08:00 could only mean the next day, 1440 - 122 =
// 1318 minutes on, far over 60, so it is refused and not read as a midnight.
INSTANTIATE_TEST_SUITE_P(
    Errors, LogReaderBad,
    testing::Values(
        TBadCase{"missing_field",
                 "0,20,25\n1,30,60\n2,40\n3,50,90\n",
                 {},
                 3,
                 "run.csv:3: 2 fields where line 1 has 3: give --columns to choose the columns"},
        TBadCase{"missing_field_with_columns", "0,20,25\n1,30,60\n2,40\n3,50,90\n",
                 WithColumns("1,2,3"), 3,
                 "run.csv:3: autoclave temperature (column 3): missing, the line has 2 fields"},
        TBadCase{"missing_against_header",
                 "t;jar;retort\n0;20;25\n1;30\n2;40;90\n",
                 {},
                 3,
                 "run.csv:3: 2 fields where the header (line 1) has 3: give --columns to choose "
                 "the columns"},
        TBadCase{"text_for_temperature",
                 "0,20\n1,30\n# c\n2,9x\n",
                 {},
                 4,
                 "run.csv:4: jar temperature (column 2): \"9x\" is not a number"},
        TBadCase{"empty_temperature",
                 "0;20\n1; \n2;30\n",
                 {},
                 2,
                 "run.csv:2: jar temperature (column 2): empty"},
        TBadCase{"text_for_time",
                 "0,20\n1,30\nabc,40\n",
                 {},
                 3,
                 "run.csv:3: time (column 1): \"abc\" is not a number like line 1"},
        TBadCase{"clock_among_numbers",
                 "0,20\n10:00,30\n2,40\n",
                 {},
                 2,
                 "run.csv:2: time (column 1): \"10:00\" is not a number like line 1"},
        TBadCase{"time_going_back",
                 "0,20\n2,30\n1,40\n",
                 {},
                 3,
                 "run.csv:3: time (column 1): \"1\" is not after \"2\" on line 2"},
        TBadCase{"time_standing_still",
                 "0,20\n1,30\n1,40\n",
                 {},
                 3,
                 "run.csv:3: time (column 1): \"1\" is not after \"1\" on line 2"},
        TBadCase{"date_time_going_back",
                 "2025-01-01 10:00,20\n2025-01-01 09:00,30\n2025-01-01 11:00,40\n",
                 {},
                 2,
                 "run.csv:2: time (column 1): \"2025-01-01 09:00\" is not after "
                 "\"2025-01-01 10:00\" on line 1"},
        TBadCase{"same_clock_time",
                 "10:00,20\n10:01,30\n10:01,40\n",
                 {},
                 3,
                 "run.csv:3: time (column 1): \"10:01\" is the same clock time as on line 2"},
        TBadCase{"impossible_date",
                 "2025-02-28 10:00,20\n2025-02-29 10:00,30\n2025-03-01 10:00,40\n",
                 {},
                 2,
                 "run.csv:2: time (column 1): \"2025-02-29 10:00\" is not a date and time "
                 "YYYY-MM-DD HH:MM[:SS] like line 1"},
        TBadCase{"too_hot",
                 "0,20\n1,400.5\n2,40\n",
                 {},
                 2,
                 "run.csv:2: jar temperature (column 2): \"400.5\" is outside -50 to 400 °C"},
        TBadCase{"too_cold_autoclave",
                 "t,jar,autoclave\n0,20,20\n1,30,-51\n2,40,40\n",
                 {},
                 3,
                 "run.csv:3: autoclave temperature (column 3): \"-51\" is outside -50 to 400 °C"},
        TBadCase{"too_hot_fahrenheit", "0,20\n1,753\n2,40\n", Fahrenheit(), 2,
                 "run.csv:2: jar temperature (column 2): \"753\" is outside -58 to 752 °F"},
        TBadCase{"beyond_the_double_range",
                 "0;20\n1;1e400\n2;40\n",
                 {},
                 2,
                 "run.csv:2: jar temperature (column 2): \"1e400\" is outside -50 to 400 °C"},
        TBadCase{"beyond_the_double_range_comma",
                 "t;jar;autoclave\n0;20;20\n1;30;-1,5e999\n2;40;40\n",
                 {},
                 3,
                 "run.csv:3: autoclave temperature (column 3): \"-1,5e999\" is outside -50 to "
                 "400 °C"},
        TBadCase{"one_field",
                 "0\n1\n2\n",
                 {},
                 1,
                 "run.csv:1: only one field (separator \",\"): a time and a jar temperature are "
                 "needed"},
        TBadCase{"too_few_samples",
                 "t,jar\n0,20\n1,30\n",
                 {},
                 0,
                 "run.csv: only 2 samples: a log needs at least 3"},
        TBadCase{
            "only_comments", "# nothing\n\n", {}, 0, "run.csv: no samples: a log needs at least 3"},
        TBadCase{"header_only_one_column",
                 "time\n0\n1\n",
                 {},
                 1,
                 "run.csv:1: the header has only one column (separator \",\"): a log needs a "
                 "time and a jar temperature"},
        TBadCase{"column_name_unknown", "t,jar\n0,20\n1,30\n2,40\n", WithColumns("t,probe"), 1,
                 "run.csv:1: --columns: no column of the header is named \"probe\""},
        TBadCase{"column_beyond_header", "t,jar\n0,20\n1,30\n2,40\n", WithColumns("1,2,3"), 1,
                 "run.csv:1: --columns: the autoclave temperature column 3 is not in the "
                 "header, which has 2 fields"},
        TBadCase{"seconds_with_clock_times", "10:00,20\n10:01,30\n10:02,40\n", Seconds(), 1,
                 "run.csv:1: --time-unit: the times are clock times, not numbers of seconds"},
        TBadCase{"start_of_other_form", "10:00,20\n10:01,30\n10:02,40\n", StartAt("5"), 1,
                 "run.csv:1: --start: \"5\" is not a clock time H:MM or HH:MM[:SS] like the "
                 "log's times"},
        TBadCase{"clock_start_for_dates",
                 "# c\n2025-01-01 10:00,20\n2025-01-01 10:01,30\n"
                 "2025-01-01 10:02,40\n",
                 StartAt("09:00"), 2,
                 "run.csv:2: --start: \"09:00\" is not a date and time YYYY-MM-DD HH:MM[:SS] "
                 "like the log's times"},
        TBadCase{"column_name_twice_in_header", "t,jar,jar\n0,20,21\n1,30,31\n2,40,41\n",
                 WithColumns("t,jar"), 1,
                 "run.csv:1: --columns: \"jar\" names two columns of the header, 2 and 3"},
        TBadCase{"name_and_number_of_one_column", "t,jar\n0,20\n1,30\n2,40\n", WithColumns("t,1"),
                 1, "run.csv:1: --columns: the time and the jar temperature are both column 1"},
        TBadCase{"time_beyond_range",
                 "0,20\n1,30\n2e10,40\n",
                 {},
                 3,
                 "run.csv:3: time (column 1): \"2e10\" is more than 10000000000 minutes from the "
                 "switch-on"},
        TBadCase{"empty_time", "0,20\n,30\n2,40\n", {}, 2, "run.csv:2: time (column 1): empty"},
        // A first line whose time does not read is the header, not a bad
        // sample: what is left is too short.
        TBadCase{"comma_as_decimal_and_separator",
                 "time,jar\n0,20,5\n1,30,25\n2,40,0\n",
                 {},
                 2,
                 "run.csv:2: 3 fields where line 1 has 2: a comma cannot be both the separator "
                 "and the decimal symbol"},
        TBadCase{"mixed_separators",
                 "t;jar\n0;20\n1,30\n2;40\n",
                 {},
                 3,
                 "run.csv:3: mixed separators: this line separates its fields with \",\", line 4 "
                 "with \";\": a log uses one separator"},
        TBadCase{"quote_that_does_not_close",
                 "t,jar\n0,\"20\n1,30\n2,40\n",
                 {},
                 2,
                 "run.csv:2: column 2: a quote that does not close, or text after a closing "
                 "quote"},
        TBadCase{"text_after_a_closing_quote",
                 "t;jar;autoclave\n0;20;25\n1;\"30\"x;60\n2;40;90\n",
                 {},
                 3,
                 "run.csv:3: column 2: a quote that does not close, or text after a closing "
                 "quote"},
        TBadCase{
            "clock_back_is_not_the_next_day",
            "10:00,20\n10:01,30\n10:02,31\n08:00,32\n10:04,33\n",
            {},
            4,
            "run.csv:4: time (column 1): \"08:00\" is earlier than \"10:02\" on line 3: on the "
            "next day it would be a step of 1318 minutes, more than 60"},
        TBadCase{"gap_of_ten_median_steps",
                 "0,20\n1,21\n2,22\n3,23\n200,24\n201,25\n",
                 {},
                 5,
                 "run.csv:5: a gap of 197 minutes after line 4, more than 10 times the median step "
                 "of 1 minutes: give --allow-gaps to accept it"},
        TBadCase{"gap_of_more_than_an_hour",
                 "0,20\n30,21\n60,22\n150,23\n180,24\n",
                 {},
                 4,
                 "run.csv:4: a gap of 90 minutes after line 3, more than 60 minutes: give "
                 "--allow-gaps to accept it"},
        TBadCase{"spike",
                 "t;jar;autoclave\n29;99,5;121\n30;100;121\n31;399;121\n32;100,5;121\n",
                 {},
                 4,
                 "run.csv:4: jar temperature (column 2): 399 °C is a spike, more than 10 °C above "
                 "both lines 3 and 5"},
        TBadCase{"far_future_sample",
                 "2027-01-02 10:00,20\n2027-01-02 10:01,21\n2027-01-02 10:02,22\n"
                 "9999-01-01 00:00,23\n",
                 {},
                 4,
                 "run.csv:4: a gap of 4192864678 minutes after line 3, more than 10 times the "
                 "median step of 1 minutes: give --allow-gaps to accept it"},
        TBadCase{"start_after_the_first_sample", "10:00,20\n10:01,30\n10:02,40\n", StartAt("10:05"),
                 1,
                 "run.csv:1: --start: \"10:05\" is after the first sample (\"10:00\"): the "
                 "switch-on comes before the log's samples"},
        TBadCase{"start_long_before_the_first_sample", "10:00,20\n10:01,30\n10:02,40\n",
                 StartAt("08:30"), 1,
                 "run.csv:1: --start: \"08:30\" is 90 minutes before the first sample (\"10:00\"), "
                 "more than 60: the log must start with the run"},
        TBadCase{"start_after_the_first_number", "5,20\n6,30\n7,40\n", StartAt("6"), 1,
                 "run.csv:1: --start: \"6\" is after the first sample (\"5\"): the switch-on "
                 "comes before the log's samples"},
        TBadCase{"humidity_is_no_probe",
                 "time,RH %\n0,55\n1,56\n2,57\n",
                 {},
                 1,
                 "run.csv:1: no column holds a jar temperature: give --probes"},
        // A first line is the header only when none of its fields reads as
        // its column's data: a bad time there is a bad sample.
        TBadCase{"bad_first_line_is_no_header",
                 "abc,20\n1,30\n2,40\n",
                 {},
                 1,
                 "run.csv:1: time (column 1): \"abc\" is not a time: a number of minutes, H:MM, "
                 "HH:MM[:SS] or YYYY-MM-DD HH:MM[:SS]"}),
    [](const testing::TestParamInfo<TBadCase>& param) { return std::string(param.param.Name); });

// A front end that words the problems its own way gets them piece by piece:
// each figure the message is made of, the same as the message says.
TEST(LogReader, TheProblemComesPieceByPiece) {
  // Reads a log that must be refused and hands back the line with the structured problem, so each
  // block below can check single fields. If the log is read after all, the failure is recorded
  // here.
  const auto problem = [](const std::string& text, const TReadOptions& options = {}) {
    try {
      ReadLog(text, "run.csv", options);
    } catch (const ELogError& error) {
      return std::make_pair(error.Line, error.Problem);
    }
    // ADD_FAILURE and not FAIL: FAIL returns without a value, which does not compile in a lambda
    // that returns a pair.
    ADD_FAILURE() << "no error: " << text;
    return std::make_pair(std::size_t{0}, TLogProblem{});
  };
  {
    const auto [line, p] = problem("0;20;90\n1;9x;90\n2;22;90\n");
    EXPECT_EQ(line, 2u);
    EXPECT_EQ(p.Kind, TLogProblemKind::NotANumber);
    EXPECT_EQ(p.Role, TColumnRole::Probe);
    EXPECT_EQ(p.Column, 2u);
    EXPECT_EQ(p.Text, "9x");
  }
  {
    TReadOptions options;
    // Chooses the column by number. Without this the third column of a log with no header would be
    // one more probe, and the role reported below would be Probe.
    options.Autoclave = TColumnRef{3, ""};
    const auto [line, p] = problem("0;20;90\n1;21;600\n2;22;90\n", options);
    EXPECT_EQ(line, 2u);
    EXPECT_EQ(p.Kind, TLogProblemKind::OutOfRange);
    EXPECT_EQ(p.Role, TColumnRole::Autoclave);
    EXPECT_EQ(p.Column, 3u);
    EXPECT_EQ(p.Text, "600");
    // The limits travel with the problem, in the unit of the log, so a front end can state them
    // without knowing the constants. Here 600 is above the upper one.
    EXPECT_EQ(p.Low, -50.0);
    EXPECT_EQ(p.High, 400.0);
  }
  {
    const auto [line, p] = problem("0;20\n1;21\n2;22\n100;50\n101;51\n");
    EXPECT_EQ(line, 4u);
    EXPECT_EQ(p.Kind, TLogProblemKind::Gap);
    EXPECT_EQ(p.Value, 98.0);
    // Other is the line before the gap, while the error's own line is the one after it.
    EXPECT_EQ(p.Other, 3u);
    EXPECT_EQ(p.Ratio, kMaxStepRatio);
    EXPECT_EQ(p.Median, 1.0);
  }
  {
    const auto [line, p] = problem("0;20\n1;21\n2;60\n3;22\n4;23\n");
    EXPECT_EQ(line, 3u);
    EXPECT_EQ(p.Kind, TLogProblemKind::Spike);
    EXPECT_EQ(p.Value, 60.0);
    // Tells the direction: true because the value lies above its neighbours.
    EXPECT_TRUE(p.Above);
    // Other and Other2 are the lines before and after the spike, the two it was compared with.
    EXPECT_EQ(p.Other, 2u);
    EXPECT_EQ(p.Other2, 4u);
  }
  {
    // From 08:01 to 07:00 on the next day would be 1440 - 61 = 1379 minutes, more than the 60
    // allowed for a step. Value holds that imagined step, not the 61 minutes back.
    const auto [line, p] = problem("08:00;20\n08:01;21\n07:00;22\n07:01;23\n");
    EXPECT_EQ(line, 3u);
    EXPECT_EQ(p.Kind, TLogProblemKind::ClockBack);
    EXPECT_EQ(p.Text, "07:00");
    // Both times are given as written in the log, so a message can quote them.
    EXPECT_EQ(p.Previous, "08:01");
    EXPECT_EQ(p.Other, 2u);
    EXPECT_EQ(p.Value, 1379.0);
  }
  {
    // Both samples are good and only their number is wrong, so there is no line to point at and
    // the line is 0.
    const auto [line, p] = problem("0;20\n1;21\n");
    EXPECT_EQ(line, 0u);
    EXPECT_EQ(p.Kind, TLogProblemKind::TooFewSamples);
    EXPECT_EQ(p.Count, 2u);
    EXPECT_EQ(p.Expected, kMinSamples);
  }
  {
    const auto [line, p] = problem("0;20;30\n1;21;31\n2;22\n3;23;33\n");
    EXPECT_EQ(line, 3u);
    EXPECT_EQ(p.Kind, TLogProblemKind::FieldCount);
    EXPECT_EQ(p.Count, 2u);
    EXPECT_EQ(p.Expected, 3u);
    EXPECT_EQ(p.Other, 1u);
  }
  {
    const auto [line, p] = problem("0;20\n1;\"21\n2;22\n3;23\n");
    EXPECT_EQ(line, 2u);
    EXPECT_EQ(p.Kind, TLogProblemKind::OpenQuote);
  }
  // The message is the command line's, as it always was.
  try {
    ReadLog(std::string("0;20\n1;21\n2;22\n100;50\n101;51\n"), "run.csv", {});
    FAIL();
  } catch (const ELogError& error) {
    EXPECT_EQ(std::string(error.what()),
              "run.csv:4: a gap of 98 minutes after line 3, more than 10 times the median step of "
              "1 minutes: give --allow-gaps to accept it");
  }
}

TEST(LogReader, GapsAndSpikesAcceptedAreListed) {
  TReadOptions options;
  options.AllowGaps = true;
  options.SkipBadLines = true;
  const TLog log = ReadLog("0,20\n1,21\n2,80\n3,23\n4,24\n100,25\n101,26\n", "run.csv", options);
  ASSERT_EQ(log.Samples.size(), 6u);
  EXPECT_EQ(log.Samples[2].Line, 4u);
  ASSERT_EQ(log.Gaps.size(), 2u);
  EXPECT_EQ(log.Gaps[0].Line, 3u);  // the spike, left out
  // A dropped spike is listed as the stretch between the good samples around it, minutes 1 to 3.
  EXPECT_EQ(log.Gaps[0].FromMinute, 1.0);
  EXPECT_EQ(log.Gaps[0].ToMinute, 3.0);
  EXPECT_EQ(log.Gaps[1].Line, 6u);  // the gap, accepted
  EXPECT_EQ(log.Gaps[1].FromMinute, 4.0);
  EXPECT_EQ(log.Gaps[1].ToMinute, 100.0);
  // Counts the spike only. An accepted gap loses no line.
  EXPECT_EQ(log.SkippedCount, 1u);
}

// In 01/02/27 neither of the first two numbers is above 12, so the dates alone cannot settle the
// order. The reader then takes the month first and sets DateOrderAssumed, which lets a caller tell
// the user about it.
TEST(LogReader, SaysHowItReadAmbiguousDates) {
  const TLog assumed =
      ReadLog("01/02/27 10:00,20\n01/02/27 10:01,30\n01/02/27 10:02,40\n", "run.csv", {});
  // DateOrder may be unset, so this has to stop the test before the next line dereferences it.
  ASSERT_TRUE(assumed.DateOrder);
  EXPECT_EQ(*assumed.DateOrder, TDateOrder::MDY);
  EXPECT_TRUE(assumed.DateOrderAssumed);
  TReadOptions dmy;
  dmy.DateOrder = TDateOrder::DMY;
  // 31 January and 1 February one minute apart, read day first.
  const TLog given =
      ReadLog("31/01/27 23:59,20\n01/02/27 00:00,30\n01/02/27 00:01,40\n", "run.csv", dmy);
  // Read day first, 31 January 23:59 to 1 February 00:01 is 2 minutes. If the given order were
  // ignored, the second date would be 2 January.
  EXPECT_EQ(given.Samples[2].Minute, 2.0);
  // An order given in the options is not an assumption, even though the later dates could be read
  // either way.
  EXPECT_FALSE(given.DateOrderAssumed);
}

// Three ways to find the one column: a header that names it, no header at all, and a header with a
// humidity column, which must be passed over.
TEST(LogReader, AnAutoclaveLogAloneReadsItsOneColumnAsBoth) {
  TReadOptions options;
  options.AutoclaveOnly = true;
  for (const char* text : {"time;retort\n0;20\n1;60\n2;121\n", "0;20\n1;60\n2;121\n",
                           "time;RH %;chamber\n0;55;20\n1;55;60\n2;55;121\n"}) {
    SCOPED_TRACE(text);
    const TLog log = ReadLog(text, "run.csv", options);
    ASSERT_TRUE(log.HasAutoclave());
    EXPECT_EQ(log.ProbeCount(), 1u);
    // The last temperature shows up both as the autoclave and as the jar, so code that needs a jar
    // value works on such a log too.
    EXPECT_EQ(log.Samples[2].Autoclave, 121.0);
    EXPECT_EQ(log.Samples[2].Jar, 121.0);
    // AutoclaveColumn counts from 1 and Columns from 0, hence the minus one. HasAutoclave has to
    // be true first, which the ASSERT above makes sure of.
    EXPECT_EQ(log.Columns[log.AutoclaveColumn - 1].Role, TColumnRole::Autoclave);
  }
  // --columns TIME,AUTOCLAVE: the second column named is the autoclave.
  options.Columns = ParseColumnsOption("1,3");
  // AutoclaveOnly is still set from above. Column 2, with 1, 2 and 3, is passed over, and the 60
  // of the second sample comes from column 3.
  const TLog chosen = ReadLog("0,1,20\n1,2,60\n2,3,121\n", "run.csv", options);
  EXPECT_EQ(chosen.AutoclaveColumn, 3u);
  EXPECT_EQ(chosen.Samples[1].Autoclave, 60.0);
}

// A clock log that spans more than two days says so.
TEST(LogReader, WarnsOfAClockLogOfMoreThanTwoDays) {
  std::string text;
  // Makes 51 samples one hour apart. The hour falls back to 0 at i = 24 and i = 48, so the reader
  // has to count two midnights to reach 50 hours. A step of exactly 60 minutes is still allowed,
  // as only more than 60 is refused, and temperatures switching between 20 and 21 stay clear of
  // the spike rule.
  for (int i = 0; i <= 50; ++i) {
    text += std::to_string(i % 24) + ":00," + std::to_string(20 + i % 2) + "\n";
  }
  const TLog log = ReadLog(text, "run.csv", {});
  // The log is read in spite of the long span: this is a warning and not an error. The ASSERT also
  // guards the index 0 below.
  ASSERT_EQ(log.Warnings.size(), 1u);
  EXPECT_EQ(log.Warnings[0],
            "run.csv: the clock times span 50 hours: check the log's clock and "
            "--start");
}

// GuessTimeUnit looks at a log already read. A unit named in the header decides. Otherwise the
// spacing and the length of the log do, so the same 0, 30, 60 is seconds under "t" and minutes
// under "мин".
TEST(LogReader, GuessesSecondsFromTheHeaderOrTheSpacing) {
  const struct {
    const char* Text;
    TTimeUnit Guess;
  } cases[] = {
      {"t;jar\n0;20\n1;21\n2;22\n", TTimeUnit::Minutes},       // a step of 1
      {"t;jar\n0;20\n30;21\n60;22\n", TTimeUnit::Seconds},     // a step of 30
      {"t;jar\n0;20\n5;21\n800;22\n", TTimeUnit::Seconds},     // 800 "minutes" is no run
      {"мин;jar\n0;20\n30;21\n60;22\n", TTimeUnit::Minutes},   // the header says minutes
      {"сек;jar\n0;20\n1;21\n2;22\n", TTimeUnit::Seconds},     // and seconds
      {"10:00;20\n10:01;21\n10:02;22\n", TTimeUnit::Minutes},  // clock times have no unit
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    TReadOptions options;
    // Needed for the log that jumps from 5 to 800: read as minutes, that is a gap far over 60, and
    // ReadLog would throw before there is anything to guess from.
    options.AllowGaps = true;
    EXPECT_EQ(GuessTimeUnit(ReadLog(c.Text, "run.csv", options)), c.Guess);
  }
}

// One field "0" and kMaxFields times ";1" make kMaxFields + 1 fields, 10001 against a limit of
// 10000, so the refusal is tested right at its edge.
TEST(LogReader, RefusesATableOfTooManyColumns) {
  std::string line = "0";
  for (std::size_t i = 0; i < kMaxFields; ++i) {
    line += ";1";
  }
  try {
    ReadLog(line + "\n" + line + "\n" + line + "\n", "run.csv", {});
    FAIL() << "no error";
  } catch (const ELogError& error) {
    EXPECT_EQ(error.Line, 1u);
    EXPECT_EQ(std::string(error.what()),
              "run.csv:1: 10001 fields (separator \";\"): a log has at most 10000 columns");
  }
}

TEST(LogReader, ProbesCanBeSelected) {
  TLog log = ReadLog("t,p1,p2\n0,20,25\n1,30,35\n2,40,45\n", "run.csv", {});
  ASSERT_EQ(log.ProbeCount(), 2u);
  // Probe indexes count from 0 among the probes only: p2 is probe 1 although it is column 3 of the
  // log.
  EXPECT_EQ(log.ProbeName(1), "p2");
  // FindProbe turns a column, by name or number, into the index that SelectProbe takes. For "p2"
  // that is 1. Passing the column number 3 to SelectProbe instead would be a different thing.
  log.SelectProbe(log.FindProbe(ParseColumnOption("p2", "--probe"), "--probe"));
  EXPECT_EQ(log.JarColumn, 3u);
  // Choosing a probe rewrites the jar temperature of the samples already read: sample 1 goes from
  // 30 to 35 without a second reading.
  EXPECT_EQ(log.Samples[1].Jar, 35.0);
  // The column "t" exists, but it is the time and not a probe, so it is refused like an unknown
  // one.
  EXPECT_THROW(log.FindProbe(ParseColumnOption("t", "--probe"), "--probe"), ELogError);
}

// A source handed out a few bytes at a time reads as the same bytes do,
// also across the lines the layout is decided on.
TEST(LogReader, ReadsASourcePieceByPiece) {
  // Gives at most 7 bytes a call, so fields and line ends get cut at places that shift from line
  // to line. The first call returns the three bytes of the byte order mark and "minu", and the
  // reader has to put the header together from two pieces.
  class TSlowSource : public TLogSource {
   public:
    explicit TSlowSource(std::string text) : Text(std::move(text)) {}
    std::size_t Read(char* buffer, std::size_t size) override {
      // Takes the least of the room in the buffer, the bytes left and 7. Pos never passes the size
      // of Text, so the unsigned subtraction cannot wrap. At the end it gives 0, which tells the
      // reader that the source is finished.
      const std::size_t n = std::min({size, Text.size() - Pos, std::size_t{7}});
      std::copy_n(Text.data() + Pos, n, buffer);
      Pos += n;
      return n;
    }
    std::string Text;
    std::size_t Pos = 0;
  };
  std::string text = "\xEF\xBB\xBFminute;jar\r\n";
  for (int i = 0; i < 200; ++i) {
    // The temperatures run from 20.5 to 26.5 and start over. The fall of 6 degrees is under the 10
    // of the spike rule, so all 200 samples are kept.
    text += std::to_string(i) + ";" + std::to_string(20 + i % 7) + ",5\r\n";
  }
  TSlowSource source(text);
  // The two calls take different overloads, one with a source and one with the whole text. The
  // same bytes must give the same numbers, so the loop below compares with plain equality and no
  // tolerance.
  const TLog streamed = ReadLog(source, "run.csv", {});
  const TLog whole = ReadLog(text, "run.csv", {});
  ASSERT_EQ(streamed.Samples.size(), 200u);
  ASSERT_EQ(whole.Samples.size(), 200u);
  for (std::size_t i = 0; i < 200; ++i) {
    EXPECT_EQ(streamed.Samples[i].Minute, whole.Samples[i].Minute);
    EXPECT_EQ(streamed.Samples[i].Jar, whole.Samples[i].Jar);
    EXPECT_EQ(streamed.Samples[i].Line, whole.Samples[i].Line);
  }
}

TEST(LogReader, SkipsBadLinesAndReportsThem) {
  std::string text = "t,jar\n0,20\n";
  // Twelve bad lines among good ones: all counted, the first ten listed.
  for (int i = 1; i <= 12; ++i) {
    text += std::to_string(i) + ",x\n";
  }
  text += "13,30\n12,35\n14,40\n";
  TReadOptions options;
  options.SkipBadLines = true;
  const TLog log = ReadLog(text, "run.csv", options);
  ASSERT_EQ(log.Samples.size(), 3u);
  EXPECT_EQ(log.Samples[1].Minute, 13.0);
  EXPECT_EQ(log.Samples[2].Minute, 14.0);
  EXPECT_EQ(log.Samples[2].Line, 17u);
  // Twelve temperatures and one time. The count goes on past the end of the list, which stops at
  // kSkippedListed, so a log full of bad lines does not grow the report.
  EXPECT_EQ(log.SkippedCount, 13u);
  ASSERT_EQ(log.Skipped.size(), kSkippedListed);
  for (std::size_t i = 0; i < kSkippedListed; ++i) {
    EXPECT_EQ(log.Skipped[i].Line, i + 3);
  }
  // The reason is the full message, file and line included, that would have been thrown without
  // skipping.
  EXPECT_EQ(log.Skipped[0].Reason, "run.csv:3: jar temperature (column 2): \"x\" is not a number");
}

// Skipping does not loosen the minimum: four lines less two bad ones leave two samples, below
// three. The message adds the number of skipped lines so that the user sees why so few are left.
TEST(LogReader, SkippingCanLeaveTooFewSamples) {
  TReadOptions options;
  options.SkipBadLines = true;
  try {
    ReadLog("0,20\n1,x\n2,y\n3,30\n", "run.csv", options);
    FAIL() << "no error";
  } catch (const ELogError& error) {
    EXPECT_EQ(std::string(error.what()),
              "run.csv: only 2 samples: a log needs at least 3 (2 lines skipped)");
  }
}

// If the time 9 of the skipped line were remembered, 6 on the next line would count as going back
// and be lost too. Compared with 5, the time of the last sample kept, it is good.
TEST(LogReader, SkippedTimeGoingBackComparesWithTheLastGoodSample) {
  TReadOptions options;
  options.SkipBadLines = true;
  // Line 3 is skipped for its temperature; line 4 must come after line 2.
  const TLog log = ReadLog("0,20\n5,30\n9,x\n6,40\n7,50\n", "run.csv", options);
  ASSERT_EQ(log.Samples.size(), 4u);
  EXPECT_EQ(log.SkippedCount, 1u);
  EXPECT_EQ(log.Samples[2].Minute, 6.0);
}

// An option text that must be refused and the whole message for it, which starts with the name of
// the option and has no file or line.
struct TOptionCase {
  const char* Text;
  std::string Message;
};

TEST(LogOptions, RefuseBadTextsNamingTheOption) {
  // In turn: too few parts, too many parts, an empty part, a number below 1, and one column used
  // for two roles.
  const TOptionCase columns[] = {
      {"1", "--columns: expected TIME,JAR or TIME,JAR,AUTOCLAVE, got \"1\""},
      {"1,2,3,4", "--columns: expected TIME,JAR or TIME,JAR,AUTOCLAVE, got \"1,2,3,4\""},
      {"1,,3", "--columns: the jar column is empty in \"1,,3\""},
      {"0,2", "--columns: the time column \"0\" is not a number from 1 to 10000"},
      {"2,2", "--columns: the time and the jar are the same column \"2\""},
  };
  for (const TOptionCase& c : columns) {
    try {
      ParseColumnsOption(c.Text);
      // Records the failure and goes on, so one text accepted by mistake does not hide the results
      // of the others.
      ADD_FAILURE() << c.Text;
    } catch (const ELogError& error) {
      EXPECT_EQ(std::string(error.what()), c.Message);
    }
  }
  EXPECT_THROW(ParseTimeUnitOption("m"), ELogError);
  EXPECT_THROW(ParseUnitOption("K"), ELogError);
  EXPECT_THROW(ParseStartOption("noon"), ELogError);
  EXPECT_EQ(ParseTimeUnitOption("s"), TTimeUnit::Seconds);
  EXPECT_EQ(ParseUnitOption("F"), TTempUnit::Fahrenheit);
  // Blanks around a part are dropped. A part made of digits becomes a Number, other text becomes a
  // Name to be looked up in the header later, so "3" is column 3 here.
  const TColumnChoice choice = ParseColumnsOption(" time , 3 ,retort");
  EXPECT_EQ(choice.Time.Name, "time");
  EXPECT_EQ(choice.Jar.Number, 3u);
  // The autoclave is optional and has to be there before it is dereferenced below.
  ASSERT_TRUE(choice.Autoclave);
  EXPECT_EQ(choice.Autoclave->Name, "retort");
}

TEST(LogReader, ReadsAMillionSamplesWithMemoryForThemOnly) {
  std::string text;
  // The longest line, "999999;119,5" with its line end, has 13 bytes, so a million lines fit in
  // the room reserved and the text is not moved while it grows.
  text.reserve(20'000'000);
  for (int i = 0; i < 1'000'000; ++i) {
    text += std::to_string(i);
    text += ";";
    // The temperature climbs from 20.5 to 119.5 and then drops by 99. That is no spike: 119.5 is
    // only 1 above the sample before it, and the 20.5 after the drop is only 1 below the next.
    text += std::to_string(20 + i % 100);
    text += ",5\n";
  }
  const TLog log = ReadLog(text, "big.csv", {});
  ASSERT_EQ(log.Samples.size(), 1'000'000u);
  EXPECT_EQ(log.Samples.back().Jar, 119.5);
  // The capacity cannot be less than the size, so this asks for exactly one million. Spare room
  // left over from a growing vector would fail here.
  EXPECT_LE(log.Samples.capacity(), 1'000'000u);
}

// A log that never ends is refused at its first sample past the limit,
// having read hardly more than the samples it may hold.
TEST(LogReader, RefusesTheFirstSamplePastTheLimitWithoutReadingOn) {
  // Never returns 0, so ReadLog can end only by refusing. The text is made as it is asked for and
  // no more than one line is held at a time.
  class TEndlessSource : public TLogSource {
   public:
    std::size_t Read(char* buffer, std::size_t size) override {
      std::size_t n = 0;
      while (n < size) {
        // A new line is made only once the last one is used up. The first is the header. After it,
        // Lines - 1 is the minute, so the second line made is "0;50" and the times rise by 1
        // without a gap.
        if (Pending.empty()) {
          Pending = Lines == 0 ? "minute;jar\n" : std::to_string(Lines - 1) + ";50\n";
          ++Lines;
        }
        const std::size_t k = std::min(size - n, Pending.size());
        std::copy_n(Pending.data(), k, buffer + n);
        // What did not fit in the buffer stays in Pending and opens the next call, so a line cut
        // by the end of the buffer goes on where it stopped.
        Pending.erase(0, k);
        n += k;
      }
      return n;
    }
    std::size_t Lines = 0;  // made so far, the header among them
    std::string Pending;
  };
  TEndlessSource source;
  try {
    ReadLog(source, "big.csv", {});
    FAIL() << "no error";
  } catch (const ELogError& error) {
    // The header is line 1: sample k is on line k + 2.
    EXPECT_EQ(error.Line, kMaxSamples + 2);
    EXPECT_EQ(std::string(error.what()), "big.csv:" + std::to_string(kMaxSamples + 2) +
                                             ": more than " + std::to_string(kMaxSamples) +
                                             " samples");
  }
  // Lines counts what was handed out, not what was used. Since a reader may take in a block ahead
  // of the sample it is at, some lines more than the limit are allowed, but reading on without end
  // would go past this bound.
  EXPECT_LT(source.Lines, kMaxSamples + 100'000);
}

}  // namespace
}  // namespace jarheat::logs
