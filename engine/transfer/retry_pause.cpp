/*
 * Turns a count of failures into a pause: a capped doubling of the base plus a random extra drawn
 * from random_.
 */
#include "transfer/retry_pause.h"

#include <algorithm>

uint32_t RetryPauses::PauseAfter(int failuresInARow, const RetryPauseSettings& settings) {
  if (failuresInARow <= 1) return 0;  // the first retry goes at once, to the other mirror
  uint64_t step = settings.baseMs;
  // With base 1000 and cap 8000, four failures double twice to 4000; doubling stops once the cap
  // is reached.
  for (int i = 2; i < failuresInARow && step < settings.capMs; ++i) step *= 2;
  step = std::min<uint64_t>(step, settings.capMs);
  const uint32_t jitterRange = static_cast<uint32_t>(step / kRetryJitterDivisor);
  const uint32_t jitter = std::uniform_int_distribution<uint32_t>(0, jitterRange)(random_);
  return static_cast<uint32_t>(step) + jitter;
}
