/*
 * Pins how CSVParser splits text into rows and cells and how it looks cells up by row index and
 * header name. Row 0 is the header row itself, so reading a table back through Cell(r, name) from
 * r = 0 gives the header names first, and every expected table below starts with them. The cases
 * cover quoting, line breaks, empty lines, ragged rows, lookups outside the table, Clear, and Load
 * with its encoding argument.
 */
#include "services/text/csv_parser.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/scratch_folder.h"

namespace {

using TESSA::CSVParser;

// Every row's cells under the header names, "<missing>" where a row lacks one.
std::vector<std::vector<std::string>> Table(const CSVParser& csv, const std::vector<std::string>& names) {
  std::vector<std::vector<std::string>> rows;
  for (int r = 0; r < csv.RowCount(); ++r) {
    std::vector<std::string> cells;
    // Each name is looked up in the header on every row; the expected tables show an empty string
    // where a row is too short or the name is not a header cell.
    for (const auto& name : names) cells.push_back(csv.Cell(r, name));
    rows.push_back(cells);
  }
  return rows;
}

TEST(CsvParserTest, SplitsQuotedCellsAndLineBreakPairs) {
  struct Case {
    const char* name;
    std::string text;
    // Counts the header row too, so "id,text\n1,one\n2,two\n" gives 3.
    int rows;
    // The widest row sets the count: in "long row" the header has 2 cells but the data row has 4,
    // so the count is 4.
    int columns;
    std::vector<std::vector<std::string>> cells;  // by header names id,text
  };
  // In the break cases, CR and LF side by side, in either order, make one break. With LF alone, a
  // single empty line adds no row but two add one empty row, while with CRLF a single empty line
  // already adds one. A quote opened inside an unquoted cell still groups text up to the next
  // quote, and an unclosed quote runs to the end of the input.
  const Case cases[] = {
      {"plain", "id,text\n1,one\n2,two\n", 3, 2, {{"id", "text"}, {"1", "one"}, {"2", "two"}}},
      {"no final break", "id,text\n1,one", 2, 2, {{"id", "text"}, {"1", "one"}}},
      {"quoted comma and break", "id,text\n1,\"a,b\r\nc\"\n", 2, 2, {{"id", "text"}, {"1", "a,b\r\nc"}}},
      {"doubled quotes", "id,text\n1,\"say \"\"hi\"\"\"\n", 2, 2, {{"id", "text"}, {"1", "say \"hi\""}}},
      {"quote inside a cell", "id,text\n1,ab\"c,d\"e\n", 2, 2, {{"id", "text"}, {"1", "abc,de"}}},
      {"LF: one empty line adds no row", "id,text\n1,a\n\n2,b\n", 3, 2, {{"id", "text"}, {"1", "a"}, {"2", "b"}}},
      {"LF: two empty lines add one",
       "id,text\n1,a\n\n\n2,b\n",
       4,
       2,
       {{"id", "text"}, {"1", "a"}, {"", ""}, {"2", "b"}}},
      {"CRLF: one empty line adds one",
       "id,text\r\n1,a\r\n\r\n2,b\r\n",
       4,
       2,
       {{"id", "text"}, {"1", "a"}, {"", ""}, {"2", "b"}}},
      {"LF CR is one break", "id,text\n\r1,a", 2, 2, {{"id", "text"}, {"1", "a"}}},
      {"short row", "id,text,extra\n1\n", 2, 3, {{"id", "text"}, {"1", ""}}},
      {"long row", "id,text\n1,a,b,c\n", 2, 4, {{"id", "text"}, {"1", "a"}}},
      {"unterminated quote", "id,text\n1,\"open,\n", 2, 2, {{"id", "text"}, {"1", "open,\n"}}},
      {"empty", "", 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSVParser csv;
    csv.LoadText(c.text);
    EXPECT_EQ(csv.RowCount(), c.rows);
    // RowCount and columnCount are both 0 for empty input, and Table then yields no rows.
    EXPECT_EQ(csv.columnCount(), c.columns);
    EXPECT_EQ(Table(csv, {"id", "text"}), c.cells);
  }
}

TEST(CsvParserTest, LooksUpByHeaderNameAndRowHandle) {
  CSVParser csv;
  // The header repeats "en", and row 2 leaves "zh" empty and has no fourth cell.
  csv.LoadText("id,zh,en,en\n101,\xe5\xbc\x80\xe5\xa7\x8b,Start,Other\n102,,Quit\n");
  EXPECT_TRUE(csv.HasColumn("en"));
  EXPECT_FALSE(csv.HasColumn("EN"));  // case-sensitive
  EXPECT_FALSE(csv.HasColumn("fr"));
  EXPECT_EQ(csv.Cell(1, "en"), "Start");  // the first of two equal header cells
  EXPECT_EQ(csv.Cell(1, "zh"), "\xe5\xbc\x80\xe5\xa7\x8b");
  EXPECT_EQ(csv.Cell(2, "zh"), "");
  EXPECT_EQ(csv.Cell(1, "fr"), "");
  // Rows below 0 or at RowCount and beyond read as empty instead of failing.
  EXPECT_EQ(csv.Cell(-1, "en"), "");
  EXPECT_EQ(csv.Cell(3, "en"), "");
  // Row gives a handle only for rows 0 to RowCount - 1 and nullptr outside that range, so it is
  // checked before use.
  ASSERT_NE(csv.Row(2), nullptr);
  EXPECT_EQ(csv.Row(2)->Cell("en"), "Quit");
  EXPECT_EQ(csv.Row(3), nullptr);
  EXPECT_EQ(csv.Row(-1), nullptr);
  // Clear drops the header along with the rows, so name lookups fail afterwards too.
  csv.Clear();
  EXPECT_EQ(csv.RowCount(), 0);
  EXPECT_EQ(csv.Cell(1, "en"), "");
  EXPECT_FALSE(csv.HasColumn("en"));
}

// Each case in a folder of its own: cases run as parallel processes.
class CsvFileTest : public ::testing::Test {
 protected:
  void Write(const std::string& bytes) { tessaria::test::WriteFile(path_, bytes); }
  tessaria::test::ScratchFolder folder_;
  // Initialised after folder_ because it is declared after it, so the folder exists when Path is
  // called.
  std::string path_ = folder_.Path("csv_parser_test.csv");
};

TEST_F(CsvFileTest, LoadsGbkAndUtf8Files) {
  Write("id,text\n1,\xd6\xd0\xce\xc4\n");  // 中文 in GBK
  CSVParser csv;
  // Encoding 0 converts the file's GBK bytes, so the cell reads back as UTF-8 bytes.
  ASSERT_TRUE(csv.Load(path_, 0));
  EXPECT_EQ(csv.Cell(1, "text"), "\xe4\xb8\xad\xe6\x96\x87");
  // Loading again replaces the earlier table; with encoding 1 the bytes are not converted.
  ASSERT_TRUE(csv.Load(path_, 1));  // the same bytes taken as UTF-8 stay as they are
  EXPECT_EQ(csv.Cell(1, "text"), "\xd6\xd0\xce\xc4");
}

TEST_F(CsvFileTest, MissingFileLeavesTheParserEmpty) {
  Write("id\n1\n");
  CSVParser csv;
  ASSERT_TRUE(csv.Load(path_, 1));
  EXPECT_EQ(csv.Cell(1, "id"), "1");
  // A failed Load returns false and also discards the table loaded before it.
  EXPECT_FALSE(csv.Load(path_ + ".missing", 1));
  EXPECT_EQ(csv.RowCount(), 0);
  EXPECT_EQ(csv.Cell(1, "id"), "");
}

}  // namespace
