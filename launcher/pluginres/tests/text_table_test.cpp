// The launcher's text table as its own CSV parser reads it: the columns the
// languages select, every text number the launcher uses in every column, and
// texts that stay safe where they are used as formats.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "dialogs/tests/cjk_text.h"
#include "services/text/csv_parser.h"
#include "settings/launcher_settings.h"

namespace {

// Every text number the launcher asks the table for: the window's slots
// (1 to 35), the notice box (36 to 38), the verification dialog (46 to 60),
// the check of the game files (61 and 62), the agreement links' images (63
// to 65), the window's message boxes and notices (66 to 70) and the
// program's About item and box and splash failures (71 to 75).
std::vector<int> LauncherTextNumbers() {
  std::vector<int> numbers;
  for (int n = 1; n <= 38; ++n) numbers.push_back(n);
  for (int n = 46; n <= 75; ++n) numbers.push_back(n);
  return numbers;
}

const char* const kColumns[] = {"Name", "ENName", "TWName"};

class TextTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(parser_.Load(TEXT_TABLE_PATH, 1));
    // Rows 0 and 1 are headings; the texts follow.
    for (int row = 2; row < parser_.RowCount(); ++row) {
      const std::string number = parser_.Cell(row, "No");
      ASSERT_FALSE(number.empty()) << "row " << row;
      ASSERT_EQ(number.find_first_not_of("0123456789"), std::string::npos) << number;
      const int n = std::atoi(number.c_str());
      ASSERT_EQ(rows_.count(n), 0u) << "text " << n << " twice";
      rows_[n] = row;
    }
  }

  std::string Text(int number, const char* column) const {
    auto it = rows_.find(number);
    return it == rows_.end() ? std::string() : parser_.Cell(it->second, column);
  }

  TESSA::CSVParser parser_;
  std::map<int, int> rows_;
};

TEST_F(TextTableTest, HasTheColumnsTheLanguagesSelectAndTwoHeadingRows) {
  for (const char* column : {"No", "Name", "ENName", "TWName"}) EXPECT_TRUE(parser_.HasColumn(column)) << column;
  EXPECT_EQ(parser_.Cell(1, "No"), "编号");
}

// Without its engine the launcher cannot update or repair anything, so a
// start again cannot help: the player is sent to the installer, which keeps
// the game.
TEST_F(TextTableTest, AMissingEngineSendsThePlayerToTheInstaller) {
  const std::map<std::string, std::string> installer = {
      {"Name", "安装程序"}, {"ENName", "installer"}, {"TWName", "安裝程式"}};
  for (const auto& [column, word] : installer) {
    EXPECT_NE(Text(62, column.c_str()).find(word), std::string::npos) << column << ": " << Text(62, column.c_str());
  }
}

TEST_F(TextTableTest, EveryTextTheLauncherUsesIsThereInEveryColumn) {
  for (int number : LauncherTextNumbers()) {
    for (const char* column : kColumns) EXPECT_FALSE(Text(number, column).empty()) << number << " " << column;
  }
}

// An English player (and every language that reads the English column)
// meets no Chinese: no text of the English column holds a CJK character, and
// its images are the English ones.
TEST_F(TextTableTest, TheEnglishColumnHoldsNoChinese) {
  for (const auto& [number, row] : rows_) {
    (void)row;
    const std::string text = Text(number, "ENName");
    EXPECT_EQ(std::string::npos, cjktest::FirstCjkUtf8(text)) << number << ": " << text;
    if (text.rfind("./pluginres/", 0) == 0) EXPECT_NE(std::string::npos, text.find("_en")) << number << ": " << text;
  }
  // The checker itself sees Chinese where there is some.
  EXPECT_EQ(0u, cjktest::FirstCjkUtf8(Text(1, "Name")));
  EXPECT_NE(std::string::npos, cjktest::FirstCjkUtf8(Text(74, "TWName")));
}

TEST_F(TextTableTest, FormatTextsHoldExactlyTheirOnePlaceholderAndOthersNone) {
  // Texts 37 and 51 take the account (one "%s"), text 49 the seconds left
  // (one "%d"); no other text may carry a conversion.
  const std::map<int, std::string> placeholders = {{37, "%s"}, {49, "%d"}, {51, "%s"}};
  for (const auto& [number, row] : rows_) {
    (void)row;
    for (const char* column : kColumns) {
      const std::string text = Text(number, column);
      const auto it = placeholders.find(number);
      if (it == placeholders.end()) {
        EXPECT_EQ(text.find('%'), std::string::npos) << number << " " << column << ": " << text;
        continue;
      }
      const size_t first = text.find('%');
      ASSERT_NE(first, std::string::npos) << number << " " << column;
      EXPECT_EQ(text.compare(first, 2, it->second), 0) << number << " " << column << ": " << text;
      EXPECT_EQ(text.find('%', first + 1), std::string::npos) << number << " " << column << ": " << text;
    }
  }
}

TEST_F(TextTableTest, ChineseMessagesMatchTheBuiltInDefaultsAndTheFontSizeIsANumber) {
  EXPECT_EQ(Text(28, "Name"), "泰萨号格式不正确");
  EXPECT_EQ(Text(29, "Name"), "密码不能为空");
  EXPECT_EQ(Text(30, "Name"), "你还未同意用户协议");
  EXPECT_EQ(Text(31, "Name"), "答案不能为空");
  for (const char* column : kColumns) {
    const int size = std::atoi(Text(35, column).c_str());
    EXPECT_GE(size, 9) << column;
    EXPECT_LE(size, 30) << column;
  }
}

TEST_F(TextTableTest, ImageTextsNamePngFilesInsideTheImageFolder) {
  for (int number : {3, 9, 19, 20, 21, 22, 23, 24, 25, 26, 27, 33, 34}) {
    for (const char* column : kColumns) {
      const std::string path = Text(number, column);
      EXPECT_EQ(path.rfind("./pluginres/", 0), 0u) << number << " " << column << ": " << path;
      EXPECT_EQ(path.find(".."), std::string::npos) << path;
      EXPECT_EQ(path.size() > 4 ? path.substr(path.size() - 4) : "", ".png") << path;
    }
  }
}

TEST(TextTableLoading, EachLanguageReadsItsColumnAndTheOthersEnglish) {
  // Language codes: 0 simplified Chinese, 1 English, 2 traditional Chinese,
  // 6 French (no column of its own: English).
  const struct {
    int language;
    const char* text28;
  } cases[] = {
      {0, "泰萨号格式不正确"}, {1, "Invalid Tessaria ID"}, {2, "泰薩號格式不正確"}, {6, "Invalid Tessaria ID"}};
  for (const auto& c : cases) {
    LauncherSettings settings;
    settings.set_language(c.language);
    ASSERT_TRUE(settings.LoadTexts(TEXT_TABLE_PATH, 1));
    EXPECT_EQ(settings.Text(28), c.text28) << c.language;
    EXPECT_EQ(settings.Text(35), "14") << c.language;
    EXPECT_EQ(settings.Text(39, "none"), "none") << c.language;
  }
}

}  // namespace
