// Progress values of the update states: truncation, unknown totals, the caps
// and the block rule of files above 10 MiB.
#include <gtest/gtest.h>

#include <cstdint>

#include "report/progress_values.h"

namespace {

using namespace progress_values;

TEST(ProgressValues, TransfersAndFiles) {
  EXPECT_EQ(ReceivedFraction(0, 0), -1);  // total unknown: fraction unchanged
  EXPECT_EQ(ReceivedFraction(1, 3), 3333);
  EXPECT_EQ(TransferValue(5, 0), -1);
  EXPECT_EQ(TransferValue(0, 100), 3000);
  EXPECT_EQ(TransferValue(1, 3), 5333);  // 3000 + 2333.33, truncated
  EXPECT_EQ(TransferValue(100, 100), 10000);
  EXPECT_EQ(TransferValue(150, 100), 10000);  // never beyond the whole bar
  EXPECT_EQ(FilesValue(0, 4), 3000);
  EXPECT_EQ(FilesValue(1, 3), 5333);
  EXPECT_EQ(FilesValue(3, 3), 10000);
  EXPECT_EQ(Fraction(2, 3), 6666);
  EXPECT_EQ(Fraction(1, 0), 0);
}

TEST(ProgressValues, TheLargeFileRuleStartsAbove10MiB) {
  EXPECT_FALSE(IsLargeFile(10485760));
  EXPECT_TRUE(IsLargeFile(10485761));
  EXPECT_FALSE(IsLargeFile(0));
}

TEST(ProgressValues, LargeFilesShowTheirCurrentBlock) {
  constexpr int64_t kBlock = 125829;
  constexpr int64_t kTotal = 90 * kBlock + 1000;  // 11325610 bytes: 90 whole blocks and a short last one
  static_assert(kTotal > 10 * 1024 * 1024, "a large file");
  struct Case {
    int64_t received;
    int done, toFetch;
    int overall, block;
  } cases[] = {
      {0, 0, 1, 0, 0},
      {kBlock / 2, 0, 1, 55, 4999},           // half of the first block
      {kBlock, 0, 1, 111, 0},                 // a new block starts at 0
      {45 * kBlock, 1, 4, 3749, 0},           // one file of four done, this one about half
      {90 * kBlock + 500, 0, 1, 9999, 5000},  // the short last block against its own length
      {kTotal, 1, 2, 10000, 10000},           // the last of two files at its end
      {kTotal, 0, 0, -1, 10000},              // nothing counted to fetch: no overall value
  };
  for (const Case& c : cases) {
    const LargeFileProgress values = LargeFileValues(c.received, kTotal, c.done, c.toFetch);
    EXPECT_EQ(values.overall, c.overall) << c.received;
    EXPECT_EQ(values.block, c.block) << c.received;
  }
  // A file that ends on a block boundary has no short block: its end shows 0.
  EXPECT_EQ(LargeFileValues(84 * kBlock, 84 * kBlock, 0, 1).block, 0);
}

}  // namespace
