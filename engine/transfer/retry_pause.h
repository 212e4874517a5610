#pragma once
// How long a failed download waits before its next attempt. Downloads of the
// update are retried without limit; to keep an outage from turning every
// running client into a tight loop against the servers, the first retry goes
// at once (to the other mirror), then the pauses double from a base up to a
// cap, each with a random extra of up to a quarter of it, so that clients
// that failed together do not come back together.
#include <cstdint>
#include <random>

// Defaults of the schedule; the game folder's "./gameconfig.ini" may set
// [OPTION] RETRY_PAUSE_MS (the base) and RETRY_PAUSE_MAX_MS (the cap).
constexpr uint32_t kRetryPauseBaseMs = 1000;
constexpr uint32_t kRetryPauseCapMs = 30000;
constexpr uint32_t kRetryJitterDivisor = 4;  // random extra: up to a quarter of the pause
// Limits a setting is held to.
constexpr uint32_t kRetryPauseMinBaseMs = 10;
constexpr uint32_t kRetryPauseMaxCapMs = 600000;

struct RetryPauseSettings {
  uint32_t baseMs = kRetryPauseBaseMs;
  uint32_t capMs = kRetryPauseCapMs;
};

// Holds base and cap to their limits (base at least kRetryPauseMinBaseMs, the
// cap between base and kRetryPauseMaxCapMs).
RetryPauseSettings ClampRetryPauseSettings(int64_t baseMs, int64_t capMs);

// The longest pause the schedule gives with these settings: cap + its jitter.
uint32_t LongestRetryPause(const RetryPauseSettings& settings);

class RetryPauses {
 public:
  explicit RetryPauses(uint32_t seed) : random_(seed) {}

  // The pause before the next attempt after `failuresInARow` failed attempts
  // of the same download: 0 after the first, then base, 2 x base, ... up to
  // the cap, each plus a random extra of up to a quarter of it.
  uint32_t PauseAfter(int failuresInARow, const RetryPauseSettings& settings);

 private:
  std::mt19937 random_;
};
