// The shared download budget on a clock of the test's own: the rate of one
// download and of two sharing it, no limit, and a stop that ends a long wait.
#include "transfer/download_limiter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace {

constexpr int64_t kKiB = 1024;
constexpr int64_t kMiB = 1024 * 1024;

// A clock that moves only when the limiter sleeps.
struct FakeTime {
  int64_t now = 0;
  int64_t slept = 0;
  DownloadLimiter Limiter() {
    return DownloadLimiter([this] { return now; },
                           [this](int64_t us) {
                             now += us;
                             slept += us;
                           });
  }
};

double Seconds(int64_t us) { return static_cast<double>(us) / 1e6; }

TEST(DownloadLimiter, OneDownloadKeepsToTheRate) {
  FakeTime time;
  DownloadLimiter limiter = time.Limiter();
  limiter.SetRate(2048 * kKiB);
  const std::atomic<bool> stop{false};
  // 64 MiB in blocks of 100 KiB (the last one shorter).
  int64_t left = 64 * kMiB;
  while (left > 0) {
    const int64_t block = left < 100 * kKiB ? left : 100 * kKiB;
    ASSERT_TRUE(limiter.Take(block, stop));
    left -= block;
  }
  // 32 s, less the first burst the bucket allows.
  EXPECT_NEAR(Seconds(time.now), 32.0 - DownloadLimiter::kBurstSeconds, 0.01);
}

TEST(DownloadLimiter, TwoDownloadsShareOneBudget) {
  FakeTime time;
  DownloadLimiter limiter = time.Limiter();
  limiter.SetRate(1 * kMiB);
  const std::atomic<bool> stop{false};
  // Blocks of two downloads arriving in turn: together they keep to the rate
  // (each alone would get about half of it). That the update's downloads
  // charge this one budget, from the setting, download_limit_test.cpp shows
  // with two real downloads.
  for (int i = 0; i < 40; ++i) {
    ASSERT_TRUE(limiter.Take(64 * kKiB, stop));
    ASSERT_TRUE(limiter.Take(32 * kKiB, stop));
  }
  EXPECT_NEAR(Seconds(time.now), 40.0 * 96 / 1024 - DownloadLimiter::kBurstSeconds, 0.01);
}

TEST(DownloadLimiter, NoLimitAndTheLowestRate) {
  FakeTime time;
  DownloadLimiter limiter = time.Limiter();
  const std::atomic<bool> stop{false};
  for (int64_t rate : {int64_t{0}, int64_t{-5}}) {
    limiter.SetRate(rate);
    EXPECT_EQ(limiter.Rate(), 0);
    for (int i = 0; i < 100; ++i) EXPECT_TRUE(limiter.Take(100 * kKiB, stop));
    EXPECT_EQ(time.slept, 0) << "no limit never waits";
  }
  limiter.SetRate(1);
  EXPECT_EQ(limiter.Rate(), DownloadLimiter::kMinBytesPerSecond);
  // A rate change takes effect with the next block; the bucket still holds
  // only the old rate's burst (8 KiB), so hardly a burst of the new one.
  limiter.SetRate(1 * kMiB);
  const int64_t before = time.now;
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(limiter.Take(100 * kKiB, stop));
  EXPECT_NEAR(Seconds(time.now - before), 1000.0 / 1024 - 8.0 / 1024, 0.001);
}

TEST(DownloadLimiter, AStopEndsTheWaitAtOnce) {
  DownloadLimiter limiter;  // the real clock
  limiter.SetRate(DownloadLimiter::kMinBytesPerSecond);
  std::atomic<bool> stop{false};
  // A debt of about 1600 s at the lowest rate.
  auto taken = std::async(std::launch::async, [&] { return limiter.Take(100 * kMiB, stop); });
  EXPECT_EQ(taken.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout) << "it waits";
  stop = true;
  ASSERT_EQ(taken.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "the stop ended the wait";
  EXPECT_FALSE(taken.get());
  EXPECT_FALSE(limiter.Take(1, stop)) << "a stopped download is told so without waiting";
}

}  // namespace
