/*
 * Tests the retry pause schedule: no pause after the first failure, then the base doubling per
 * further failure up to the cap, each pause plus a seed-dependent jitter of at most a quarter, and
 * the clamping of base and cap to their limits.
 */
#include "transfer/retry_pause.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(RetryPauses, FirstRetryAtOnceThenDoublingUpToTheCapWithJitter) {
  const RetryPauseSettings settings = ClampRetryPauseSettings(1000, 30000);
  // failures in a row -> the pause without its jitter
  const struct {
    int failures;
    uint32_t step;
  } cases[] = {{1, 0}, {2, 1000}, {3, 2000}, {4, 4000}, {5, 8000}, {6, 16000}, {7, 30000}, {8, 30000}, {500, 30000}};
  for (uint32_t seed = 1; seed <= 50; ++seed) {
    RetryPauses pauses(seed);
    for (const auto& c : cases) {
      const uint32_t pause = pauses.PauseAfter(c.failures, settings);
      EXPECT_GE(pause, c.step) << c.failures;
      // Jitter adds at most a quarter: at the cap 30000 + 7500 = 37500, which LongestRetryPause
      // reports.
      EXPECT_LE(pause, c.step + c.step / 4) << c.failures;
      EXPECT_LE(pause, LongestRetryPause(settings));
    }
  }
  EXPECT_EQ(LongestRetryPause(settings), 37500u);
}

TEST(RetryPauses, ClientsThatFailedTogetherDoNotComeBackTogether) {
  const RetryPauseSettings settings = ClampRetryPauseSettings(1000, 30000);
  std::set<uint32_t> pauses;
  // At 9 failures every pause starts from 30000, so more than 15 distinct values among 20 seeds
  // shows the jitter varies with the seed.
  for (uint32_t seed = 1; seed <= 20; ++seed) pauses.insert(RetryPauses(seed).PauseAfter(9, settings));
  EXPECT_GT(pauses.size(), 15u);
}

TEST(RetryPauses, SettingsAreHeldToTheirLimits) {
  const struct {
    int64_t base, cap;
    uint32_t wantBase, wantCap;
  } cases[] = {
      {200, 1600, 200, 1600},  // a quick schedule
      {0, 0, 10, 10},          // no pause at all is not allowed
      {-5, 100, 10, 100},
      {5000, 1000, 5000, 5000},        // the cap is at least the base
      {1000, 99999999, 1000, 600000},  // and at most ten minutes
      {99999999, 99999999, 600000, 600000},
  };
  // Both values are held to 10..600000 ms, and the cap is raised to at least the base.
  for (const auto& c : cases) {
    const RetryPauseSettings settings = ClampRetryPauseSettings(c.base, c.cap);
    EXPECT_EQ(settings.baseMs, c.wantBase) << c.base << " " << c.cap;
    EXPECT_EQ(settings.capMs, c.wantCap) << c.base << " " << c.cap;
  }
}

}  // namespace
