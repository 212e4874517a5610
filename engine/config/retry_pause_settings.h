#pragma once
// The settings of the pauses between the attempts of a failing download
// (transfer/retry_pause.h): their defaults, the limits a setting is held to
// and the longest pause they allow.
#include <cstdint>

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
