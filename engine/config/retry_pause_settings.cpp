/*
 * Clamps a base and cap read from the configuration, and gives the longest pause they allow.
 */
#include "config/retry_pause_settings.h"

#include <algorithm>

RetryPauseSettings ClampRetryPauseSettings(int64_t baseMs, int64_t capMs) {
  RetryPauseSettings settings;
  settings.baseMs = static_cast<uint32_t>(std::clamp<int64_t>(baseMs, kRetryPauseMinBaseMs, kRetryPauseMaxCapMs));
  // The cap's lower bound is the clamped base: base 5000 with cap 2000 gives cap 5000.
  settings.capMs = static_cast<uint32_t>(std::clamp<int64_t>(capMs, settings.baseMs, kRetryPauseMaxCapMs));
  return settings;
}

uint32_t LongestRetryPause(const RetryPauseSettings& settings) {
  // With the default cap of 30000 this is 30000 + 7500 = 37500.
  return settings.capMs + settings.capMs / kRetryJitterDivisor;
}
