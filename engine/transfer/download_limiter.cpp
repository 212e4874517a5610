/*
 * Implements the shared token bucket. SetRate fixes the rate under the lock; Take refills by
 * elapsed time and charges a block under the lock, then sleeps off any debt outside it, so other
 * threads can charge meanwhile.
 */
#include "transfer/download_limiter.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

int64_t SteadyMicroseconds() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void SleepMicroseconds(int64_t us) { std::this_thread::sleep_for(std::chrono::microseconds(us)); }

}  // namespace

DownloadLimiter::DownloadLimiter() : DownloadLimiter(&SteadyMicroseconds, &SleepMicroseconds) {}

DownloadLimiter::DownloadLimiter(Clock clock, Sleep sleep) : clock_(std::move(clock)), sleep_(std::move(sleep)) {
  last_ = clock_();
}

void DownloadLimiter::SetRate(int64_t bytesPerSecond) {
  const int64_t rate = bytesPerSecond <= 0 ? 0 : std::max(bytesPerSecond, kMinBytesPerSecond);
  std::lock_guard<std::mutex> hold(lock_);
  if (rate == rate_) return;
  if (rate_ == 0) {
    // Limiting starts now with a full bucket.
    tokens_ = static_cast<double>(rate) * kBurstSeconds;
    last_ = clock_();
  }
  rate_ = rate;
}

int64_t DownloadLimiter::Rate() const {
  std::lock_guard<std::mutex> hold(lock_);
  return rate_;
}

bool DownloadLimiter::Take(int64_t bytes, const std::atomic<bool>& stop) {
  int64_t waitUs = 0;
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (rate_ == 0 || bytes <= 0) return !stop;
    const int64_t now = clock_();
    const double rate = static_cast<double>(rate_);
    // Refills by the elapsed microseconds, capped at kBurstSeconds of the rate: at 65536 B/s the
    // cap is 8192 bytes, and 10 ms adds 655.36.
    tokens_ = std::min(rate * kBurstSeconds, tokens_ + rate * static_cast<double>(now - last_) / 1e6);
    last_ = now;
    tokens_ -= static_cast<double>(bytes);
    // Example: a full bucket of 8192 at 65536 B/s, charged a 1 MiB block, drops to -1040384, a
    // wait of 15875000 µs.
    if (tokens_ < 0) waitUs = static_cast<int64_t>(-tokens_ / rate * 1e6);
  }
  // The debt is paid by time alone: wait it out in slices, watching the stop.
  const int64_t end = clock_() + waitUs;
  for (int64_t now = clock_(); now < end; now = clock_()) {
    if (stop) return false;
    // Each sleep lasts at most kStopCheckMs, so a stop is seen within about 10 ms.
    sleep_(std::min(end - now, kStopCheckMs * 1000));
  }
  return !stop;
}

DownloadLimiter& SharedDownloadLimiter() {
  static DownloadLimiter limiter;
  return limiter;
}
