#pragma once
// How long a failed download waits before its next attempt. Downloads of the
// update are retried without limit; to keep an outage from turning every
// running client into a tight loop against the servers, the first retry goes
// at once (to the other mirror), then the pauses double from a base up to a
// cap, each with a random extra of up to a quarter of it, so that clients
// that failed together do not come back together.
#include <cstdint>
#include <random>

#include "config/retry_pause_settings.h"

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
