/*
 * Checks DefaultLogger's file output: the banner, the line shape, the level tags, the threshold,
 * and truncating versus appending. A logger is the process-wide instance while it lives. Lines
 * logged before Open are held and written after the banner if their level is within the threshold.
 * Lines logged after Open are written as they come, again only up to the threshold, and a final
 * line is written on destruction.
 */
#include "services/log/logger.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

#include "tests/support/scratch_folder.h"

namespace {

class LoggerTest : public ::testing::Test {
 protected:
  std::vector<std::string> Lines() const {
    // Read in binary, so getline splits on LF only.
    std::ifstream in(path_, std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
  }
  // The text after the time stamp and tag of a line.
  static std::string TextOf(const std::string& line) { return line.substr(line.find('\t') + 1); }

  // Each case in a folder of its own: cases run as parallel processes.
  tessaria::test::ScratchFolder folder_;
  // Initialised after folder_, by declaration order, so the folder exists when Path is called.
  std::string path_ = folder_.Path("logger_test.log");
};

TEST_F(LoggerTest, BannerHeldLinesAndThreshold) {
  {
    DefaultLogger logger;
    EXPECT_EQ(Logger::Instance(), &logger);
    // Levels up to 2 pass: 0 error, 1 warn and 2 std are written, 3 info is dropped.
    logger.set_threshold(2);
    logger.Log("held error", 0);
    logger.Log("held info", 3);  // above the threshold: dropped at Open
    logger.Open(path_, false);
    logger.Log("after std", 2);
    logger.Log("after info", 3);
    logger.Log("after warn", 1);
  }
  EXPECT_EQ(Logger::Instance(), nullptr);

  const std::vector<std::string> lines = Lines();
  // 3 banner lines, the empty line, the created line, 3 kept messages and the destroyed line.
  ASSERT_EQ(lines.size(), 9u);
  const std::string border = "+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+-+";
  ASSERT_EQ(border.size(), 79u);
  EXPECT_EQ(TextOf(lines[0]), border);
  const std::string title = TextOf(lines[1]);
  EXPECT_EQ(title.size(), 79u);
  EXPECT_EQ(title.front(), '+');
  EXPECT_EQ(title.back(), '+');
  const std::size_t at = title.find("Tessaria Micro Ruzuduzu - Event log");
  ASSERT_NE(at, std::string::npos);
  // 35 is the length of the title text, so this counts the spaces between its end and the final
  // '+'. The left side has at - 1, after the first '+'. A difference of at most 1 counts as
  // centred.
  const std::size_t right = 79 - 1 - (at + 35);
  EXPECT_LE((at - 1 > right ? at - 1 - right : right - (at - 1)), 1u);  // centred
  EXPECT_EQ(TextOf(lines[2]), border);
  EXPECT_EQ(lines[3], "");  // the third banner line ends in its own line feed
  EXPECT_EQ(TextOf(lines[4]).rfind("Logger singleton created. (", 0), 0u);
  EXPECT_EQ(TextOf(lines[5]), "held error");
  EXPECT_EQ(TextOf(lines[6]), "after std");
  EXPECT_EQ(TextOf(lines[7]), "after warn");
  EXPECT_EQ(TextOf(lines[8]).rfind("Logger singleton destroyed. (", 0), 0u);
}

TEST_F(LoggerTest, LineShapeAndTags) {
  const std::pair<int, const char*> tags[] = {{0, "(Error)\t"}, {1, "(Warn)\t"},  {2, "(Std) \t"},  {3, "(Info) \t"},
                                              {4, "(Insan)\t"}, {7, "(Unkwn)\t"}, {-1, "(Unkwn)\t"}};
  {
    DefaultLogger logger;
    // A threshold of 100 lets every level through, the unknown 7 and -1 included.
    logger.set_threshold(100);
    logger.Open(path_, false);
    for (const auto& tag : tags) logger.Log("x", tag.first);
  }
  const std::vector<std::string> lines = Lines();
  // The first 5 lines are the banner, the empty line and the created line.
  ASSERT_GE(lines.size(), 5u + 7u);
  const std::regex shape(R"(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d \(.*)");
  for (std::size_t i = 0; i < 7; ++i) {
    const std::string& line = lines[5 + i];
    EXPECT_TRUE(std::regex_match(line, shape)) << line;
    // The stamp "dd/dd/yyyy hh:mm:ss " takes 20 characters; the tag, with its padding and tab,
    // follows.
    EXPECT_EQ(line.substr(20), std::string(tags[i].second) + "x");
  }
}

TEST_F(LoggerTest, OpenTruncatesOrAppends) {
  {
    std::ofstream old(path_, std::ios::binary);
    old << "old run\n";
  }
  {
    DefaultLogger logger;
    logger.set_threshold(0);
    // Appending keeps the old text. At threshold 0 neither the banner nor the created and
    // destroyed lines appear, so only 2 lines remain.
    logger.Open(path_, true);
    logger.Log("appended", 0);
  }
  std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "old run");
  {
    DefaultLogger logger;
    logger.set_threshold(0);
    logger.Open(path_, false);
    logger.Log("fresh", 0);
  }
  lines = Lines();
  // Truncation leaves only the new error line.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(TextOf(lines[0]), "fresh");
}

TEST_F(LoggerTest, UnopenableFileIsReportedAndLinesAreLost) {
  testing::internal::CaptureStdout();
  {
    DefaultLogger logger;
    // The folder does not exist, so the open fails; the failure goes to stdout and the later line
    // is lost.
    logger.Open(::testing::TempDir() + "no-such-folder/x.log", false);
    logger.Log("lost", 0);
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Failed to open file '" + ::testing::TempDir() + "no-such-folder/x.log' for writing\n");
}

}  // namespace
