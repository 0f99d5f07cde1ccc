/*
 * Checks the path from two text files to a plate: parsePlateTable reads the curves, parseLayout
 * reads what each well holds, and readPlateFiles joins the two by well name. The parsers are first
 * tested alone on strings, with the file name passed in just for the messages; the PlateFiles
 * fixture then writes real files and tests the joining. Each reader returns either its result or a
 * Problem, and the problemOf overloads reduce both to a string that can be compared in one step.
 */
#include "import/plate_files.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace quelt::importing {
namespace {

using plate::Axis;
using plate::Problem;
using plate::SampleType;

// Gives "(read)" for success, so one comparison both proves that a table was read and, if it was
// not, prints the reason.
std::string problemOf(const std::variant<PlateTable, Problem>& result) {
  const auto* problem = std::get_if<Problem>(&result);
  return problem ? problem->text : "(read)";
}

std::string problemOf(const std::variant<std::vector<LayoutRow>, Problem>& result) {
  const auto* problem = std::get_if<Problem>(&result);
  return problem ? problem->text : "(read)";
}

std::string problemOf(const std::variant<plate::Plate, Problem>& result) {
  const auto* problem = std::get_if<Problem>(&result);
  return problem ? problem->text : "(read)";
}

// The cases vary separator, line ending, quoting and number style together. With semicolons
// between fields a comma is a decimal sign, so "0,5" is 0.5 and "+2E1" is 20. The third case
// begins with a UTF-8 byte order mark and has a blank line between readings, and neither may
// disturb the result. Well names come back in one form: "A01" and "a2" become A1 and A2.
TEST(PlateTable, SeparatorsUnitsAndNumbersAsInstrumentsWriteThem) {
  const struct {
    std::string text;
    Axis axis;
    std::vector<double> x;
    std::vector<std::string> wells;
    // The readings of the rightmost column from top to bottom. Fluorescence is stored per well and
    // then per time, so in the first case the last entry is B12 with {2, 2.5}, not the last line
    // of the text.
    std::vector<double> lastWell;
  } cases[] = {
      {"Time (s),A1,B12\n0,1.5,2\n15,1.75,2.5\n", Axis::Second, {0, 15}, {"A1", "B12"}, {2, 2.5}},
      {"Cycle;A01;a2\r\n1;0,5;1e-1\r\n2;0,75;+2E1\r\n",
       Axis::Cycle,
       {1, 2},
       {"A1", "A2"},
       {0.1, 20}},
      {"\xEF\xBB\xBF\"Time [min]\"\t\"P24\"\n0.5\t3\n\n1.0\t4\n",
       Axis::Minute,
       {0.5, 1},
       {"P24"},
       {3, 4}},
      {"time_h , C3 \n 0 , 7 \n", Axis::Hour, {0}, {"C3"}, {7}},
  };
  for (const auto& c : cases) {
    const auto read = parsePlateTable(c.text, "PLATE.csv");
    // Must be an ASSERT: going on after a refusal would make std::get throw and hide the message.
    ASSERT_EQ(problemOf(read), "(read)") << c.text;
    const PlateTable& table = std::get<PlateTable>(read);
    EXPECT_EQ(table.axis, c.axis) << c.text;
    EXPECT_EQ(table.x, c.x) << c.text;
    EXPECT_EQ(table.wells, c.wells) << c.text;
    EXPECT_EQ(table.fluorescence.back(), c.lastWell) << c.text;
  }
}

// The unit decides the axis and the word before it does not matter, so "Zeit (hours)" counts as
// hours and "min" works alone. A header without a known unit gives no axis: "Time (ms)" must not
// pass as minutes or seconds just because it contains those letters.
TEST(PlateTable, TheTimeHeaderNamesItsUnit) {
  const struct {
    const char* header;
    std::optional<Axis> axis;
  } cases[] = {{"Cycle", Axis::Cycle},
               {"cycles", Axis::Cycle},
               {"Time (s)", Axis::Second},
               {"t [sec]", Axis::Second},
               {"Time (Minutes)", Axis::Minute},
               {"min", Axis::Minute},
               {"Time h", Axis::Hour},
               {"Zeit (hours)", Axis::Hour},
               {"Time", std::nullopt},
               {"Time (ms)", std::nullopt},
               {"", std::nullopt},
               {"A1", std::nullopt}};
  for (const auto& c : cases)
    EXPECT_EQ(axisOfHeader(c.header), c.axis) << c.header;
}

TEST(PlateTable, EveryMalformedTableSaysWhereAndWhat) {
  const struct {
    std::string text;
    // Compared in full, so rewording a message in the parser means changing it here too.
    std::string message;
  } cases[] = {
      {"", "PLATE.csv is empty: expected a header line, the time column (for example \"Time (s)\" "
           "or \"Cycle\") and then one column per well"},
      {"\n\n", "PLATE.csv is empty: expected a header line, the time column (for example \"Time "
               "(s)\" or \"Cycle\") and then one column per well"},
      {"Time,A1\n0,1\n", "PLATE.csv, line 1, column 1: the time column's header 'Time' names no "
                         "unit; expected cycle, s, min or h, as in \"Cycle\" or \"Time (s)\""},
      {"Cycle\n1\n", "PLATE.csv, line 1: expected a column per well after the time column"},
      {"Cycle,A1,Sample 3\n1,2,3\n", "PLATE.csv, line 1, column 3: the header 'Sample 3' is not "
                                     "a well name; every column after the time is one well, A1 "
                                     "to P24"},
      {"Cycle,A1,B2,A01\n1,2,3,4\n",
       "PLATE.csv, line 1, column 4: well A1 has a column already (column 2)"},
      {"Cycle,A1,A2\n1,2,3\n2,3\n",
       "PLATE.csv, line 3: expected 3 fields (the time and 2 wells), found 2"},
      {"Cycle,A1,A2\n1,2,3\n\n2,3,4,5\n",
       "PLATE.csv, line 4: expected 3 fields (the time and 2 wells), found 4"},
      {"Cycle,A1,A2\n1,2,OVRFLW\n",
       "PLATE.csv, line 2, column 3: expected the reading of well A2 as a number, found 'OVRFLW'"},
      {"Cycle,A1\n1,nan\n",
       "PLATE.csv, line 2, column 2: expected the reading of well A1 as a number, found 'nan'"},
      {"Cycle,A1\n1,\n", "PLATE.csv, line 2, column 2: expected the reading of well A1 as a "
                         "number, found ''"},
      {"Cycle,A1\n1,0,5\n", "PLATE.csv, line 2: expected 2 fields (the time and 1 well), found 3"},
      {"Cycle,A1\nx,1\n", "PLATE.csv, line 2, column 1: expected the time as a number, found 'x'"},
      {"Cycle,A1\n1,1\n2,1\n2,1\n", "PLATE.csv, line 4, column 1: the time 2 does not come after "
                                    "the line before's; times must rise from line to line"},
      {"Cycle,A1\n", "PLATE.csv: no readings below the header line"},
      {"Cycle,A1\n1,\"2\n2,3\n",
       "PLATE.csv, line 2: the quotes do not pair up (a field in quotes must end with its closing "
       "quote and a separator; a quote inside a field is written twice)"},
      {"Cycle,A1\n1,2\"3\n", "PLATE.csv, line 2: the quotes do not pair up (a field in quotes "
                             "must end with its closing quote and a separator; a quote inside a "
                             "field is written twice)"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(problemOf(parsePlateTable(c.text, "PLATE.csv")), c.message) << c.text;
}

// Columns are matched by header name, whatever their order or case; the extra "Notes" column is
// tolerated and "Unit" may be absent, as in the layouts further down.
TEST(PlateLayout, ColumnsInAnyOrderWithOptionalUnit) {
  const auto read = parseLayout("Target;Well;Sample;Type;Quantity;Notes;Unit\n"
                                ";A1;NTC;NTC;;;\n"
                                "RNase P;b2;STD 1;std;1,5e3;dilution 1;cop\n",
                                "LAYOUT.csv");
  ASSERT_EQ(problemOf(read), "(read)");
  const auto& rows = std::get<std::vector<LayoutRow>>(read);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].well, "A1");
  EXPECT_EQ(rows[0].type, SampleType::Ntc);
  EXPECT_FALSE(rows[0].quantity);
  // An empty quantity field is no quantity rather than zero, and is allowed here because the well
  // is not a standard.
  EXPECT_EQ(rows[0].target, "");
  EXPECT_EQ(rows[1].well, "B2");
  EXPECT_EQ(rows[1].line, 3);
  EXPECT_EQ(rows[1].sample, "STD 1");
  // "1,5e3" is 1.5 times 1000, the comma being decimal because the fields are separated by
  // semicolons.
  EXPECT_EQ(rows[1].quantity->value, 1500);
  EXPECT_EQ(rows[1].quantity->unit, "cop");
  EXPECT_EQ(rows[1].target, "RNase P");
}

TEST(PlateLayout, EveryMalformedLayoutSaysWhereAndWhat) {
  const std::string header = "well,sample,type,quantity,target\n";
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {"", "LAYOUT.csv is empty: expected the header well,sample,type,quantity,target"},
      {"well,sample,type,target\nA1,x,unkn,T\n",
       "LAYOUT.csv, line 1: expected the header well,sample,type,quantity,target; the column "
       "'quantity' is missing"},
      {"well,sample,type,quantity,target,Well\n",
       "LAYOUT.csv, line 1: the column 'Well' is named twice"},
      {header, "LAYOUT.csv: no wells below the header line"},
      {header + "A1,x,unkn,\n", "LAYOUT.csv, line 2: expected 5 fields, as in the header, found 4"},
      {header + "Q1,x,unkn,,\n",
       "LAYOUT.csv, line 2: the well 'Q1' is not a well name (A1 to P24)"},
      {header + "A1,,unkn,,\n", "LAYOUT.csv, line 2: well A1 has no sample name"},
      {header + "A1,x,sample,,\n", "LAYOUT.csv, line 2: the type 'sample' is not one of std, "
                                   "unkn, ntc, nac, ntp, nrt, pos, opt"},
      {header + "A1,x,std,ten,\n",
       "LAYOUT.csv, line 2: the quantity 'ten' is not a number above 0"},
      {header + "A1,x,std,-5,\n", "LAYOUT.csv, line 2: the quantity '-5' is not a number above 0"},
      {header + "A1,x,std,0,\n", "LAYOUT.csv, line 2: the quantity '0' is not a number above 0"},
      {header + "A1,x,std,,\n", "LAYOUT.csv, line 2: well A1 is a standard (std) but has no "
                                "quantity"},
      {header + "A1,x,unkn,,\nB1,y,unkn,,\na01,z,unkn,,\n",
       "LAYOUT.csv, line 4: well A1 is listed already (line 2)"},
      {header + "A1,\"x,unkn,,\n", "LAYOUT.csv, line 2: the quotes do not pair up (a field in "
                                   "quotes must end with its closing quote and a separator; a "
                                   "quote inside a field is written twice)"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(problemOf(parseLayout(c.text, "LAYOUT.csv")), c.message) << c.text;
}

// Gives each test its own temporary directory, in which read() writes a table and a layout before
// reading them back as a plate.
class PlateFiles : public testing::Test {
protected:
  // Uses the same two names each time, so a second call within a test replaces the files of the
  // first. The name run7.csv matters: wells without a target are named after it.
  std::variant<plate::Plate, Problem> read(const std::string& table, const std::string& layout) {
    test::writeFile(dir / "run7.csv", table);
    test::writeFile(dir / "layout.csv", layout);
    return readPlateFiles(dir / "run7.csv", dir / "layout.csv");
  }
  // The full path, since messages from readPlateFiles name files by the path they were given.
  std::string name(const std::string& file) const { return (dir / file).string(); }
  test::TempDir dir;
};

// The layout lists A3 before A1, but the plate follows the table's columns: A1 first, then A3.
// Each well must keep its own curve through that reordering, so A3 has {3, 3.5} and not the
// readings of the second column.
TEST_F(PlateFiles, LayoutWellsTakeTheirCurvesInTheTablesOrder) {
  const auto result =
      read("Time (s),A1,A2,A3\n0,1,2,3\n30,1.5,2.5,3.5\n", "well,sample,type,quantity,target\n"
                                                           "A3,STD,std,100,gene\nA1,U,unkn,,\n");
  ASSERT_EQ(problemOf(result), "(read)");
  const plate::Plate& plate = std::get<plate::Plate>(result);
  EXPECT_EQ(plate.axis, Axis::Second);
  ASSERT_EQ(plate.wells.size(), 2u);
  EXPECT_EQ(plate.wells[0].well, "A1");
  EXPECT_EQ(plate.wells[0].target, "run7"); // the table's file name without extension
  EXPECT_EQ(plate.wells[0].curve.x, (std::vector<double>{0, 30}));
  EXPECT_EQ(plate.wells[0].curve.fluorescence, (std::vector<double>{1, 1.5}));
  EXPECT_EQ(plate.wells[1].well, "A3");
  EXPECT_EQ(plate.wells[1].target, "gene");
  EXPECT_EQ(plate.wells[1].type, SampleType::Std);
  EXPECT_EQ(plate.wells[1].quantity->value, 100);
  EXPECT_EQ(plate.wells[1].curve.fluorescence, (std::vector<double>{3, 3.5}));
  // A2 has a column but no layout row; it is left out of the wells and reported here instead of
  // failing the read.
  EXPECT_EQ(plate.undescribed, std::vector<std::string>{"A2"});
}

// One bad line in either file refuses the whole plate, even when the other wells are complete. The
// reverse of an undescribed column is an error: a layout well without a column has no curve to
// take.
TEST_F(PlateFiles, NothingIsReadHalf) {
  const std::string table = "Cycle,A1,A2\n1,1,2\n2,2,3\n";
  const std::string layout = "well,sample,type,quantity,target\nA1,U,unkn,,\n";
  EXPECT_EQ(problemOf(read(table, layout + "B7,V,unkn,,\n")),
            name("layout.csv") + ", line 3: well B7 has no column in " + name("run7.csv"));
  EXPECT_EQ(problemOf(read(table + "3,x,4\n", layout)),
            name("run7.csv") +
                ", line 4, column 2: expected the reading of well A1 as a number, found 'x'");
  EXPECT_EQ(problemOf(read(table, layout + "A2,V,std,,\n")),
            name("layout.csv") + ", line 3: well A2 is a standard (std) but has no quantity");
}

TEST_F(PlateFiles, OnlyRegularFilesAreRead) {
  // A valid layout, so that the first two refusals below can come from the table's path alone.
  test::writeFile(dir / "layout.csv", "well,sample,type,quantity,target\nA1,U,unkn,,\n");
  EXPECT_EQ(problemOf(readPlateFiles(dir / "none.csv", dir / "layout.csv")),
            name("none.csv") + " could not be read");
  std::filesystem::create_directory(dir / "folder.csv");
  EXPECT_EQ(problemOf(readPlateFiles(dir / "folder.csv", dir / "layout.csv")),
            name("folder.csv") + " is not a regular file; it is not read");
  // Opening a pipe for reading normally waits until something opens it for writing, so a reader
  // that did not check the kind of file first could hang this test.
  ASSERT_EQ(mkfifo(name("pipe.csv").c_str(), 0600), 0);
  // The layout file stands in as the table, and its header "well" names no time unit. The expected
  // message is nevertheless about the pipe, so the kind of both files has to be checked before the
  // table's text is judged.
  EXPECT_EQ(problemOf(readPlateFiles(dir / "layout.csv", dir / "pipe.csv")),
            name("pipe.csv") + " is not a regular file; it is not read");
}

} // namespace
} // namespace quelt::importing
