#include "tools/progress-text/progress_text.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

struct BytesCase {
  uint64_t bytes;
  const char* text;
};

TEST(ProgressText, BytesInBinaryUnits) {
  const BytesCase cases[] = {
      {0, "0 B"},
      {1023, "1023 B"},
      {1024, "1.0 KiB"},
      {66ULL << 20, "66.0 MiB"},
      {(1ULL << 30) - 1, "1024.0 MiB"},
      {1ULL << 30, "1.00 GiB"},
      // Past 4 GiB and 32 bits.
      {(9ULL << 30) / 2, "4.50 GiB"},
      {100ULL << 30, "100.00 GiB"},
  };
  for (const BytesCase& c : cases) EXPECT_EQ(progress_text::Bytes(c.bytes), c.text) << c.bytes;
}

TEST(ProgressText, RateAndDuration) {
  EXPECT_EQ(progress_text::Rate(10ULL << 20, 2000), "5.0 MiB/s");
  EXPECT_EQ(progress_text::Rate(6ULL << 30, 1000), "6.00 GiB/s");
  EXPECT_EQ(progress_text::Rate(0, 1000), "0 B/s");
  EXPECT_EQ(progress_text::Rate(1000, 0), "0 B/s");
  EXPECT_EQ(progress_text::Duration(0), "0:00");
  EXPECT_EQ(progress_text::Duration(7), "0:07");
  EXPECT_EQ(progress_text::Duration(12 * 60 + 3), "12:03");
  EXPECT_EQ(progress_text::Duration(3600 + 2 * 60 + 3), "1:02:03");
}

TEST(ProgressText, TimeLeftAtTheRateSoFar) {
  // A quarter in 10 s: 30 s left.
  EXPECT_EQ(progress_text::TimeLeft(25, 100, 10000), "0:30 left");
  EXPECT_EQ(progress_text::TimeLeft(100, 100, 10000), "0:00 left");
  // Done past the total (a file grew): nothing left, not a wrapped count.
  EXPECT_EQ(progress_text::TimeLeft(120, 100, 10000), "0:00 left");
  // No rate yet.
  EXPECT_EQ(progress_text::TimeLeft(0, 100, 10000), "time left unknown");
  EXPECT_EQ(progress_text::TimeLeft(10, 100, 0), "time left unknown");
  // 1 GiB of 100 GiB in an hour: 99 hours more, no overflow on the way.
  uint64_t seconds = 0;
  ASSERT_TRUE(progress_text::SecondsLeft(1ULL << 30, 100ULL << 30, 3600000, &seconds));
  EXPECT_EQ(seconds, 99ULL * 3600);
}

TEST(ProgressText, Percent) {
  EXPECT_EQ(progress_text::Percent(0, 0), 0);
  EXPECT_EQ(progress_text::Percent(1, 3), 33);
  EXPECT_EQ(progress_text::Percent(5ULL << 30, 10ULL << 30), 50);
  EXPECT_EQ(progress_text::Percent(11, 10), 100);
}

}  // namespace
