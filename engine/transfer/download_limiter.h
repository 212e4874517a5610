#pragma once
// One budget of bytes per second shared by every update download of the
// engine (DOWNLOAD_LIMIT_KIB): the two resource files fetched at once share
// it, which libcurl's own limit (per handle) cannot do. Portable.
//
// A token bucket that may go into debt: each block received is charged when
// it arrives, and the thread that received it waits until the budget has
// paid for it, so libcurl reads no further and the server's sending slows to
// the rate (TCP flow control). The bucket holds at most kBurstSeconds of the
// rate, so a pause does not buy a burst later. A wait ends early when the
// download's stop flag is set (checked every kStopCheckMs): a stop never
// waits on the budget.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

class DownloadLimiter {
 public:
  using Clock = std::function<int64_t()>;      // microseconds, steady
  using Sleep = std::function<void(int64_t)>;  // microseconds

  static constexpr int64_t kMinBytesPerSecond = 64 * 1024;
  static constexpr double kBurstSeconds = 0.125;
  static constexpr int64_t kStopCheckMs = 10;

  DownloadLimiter();  // the steady clock and real sleeps
  DownloadLimiter(Clock clock, Sleep sleep);

  // Bytes per second for the blocks charged from now on; 0 or less: none.
  // A rate below kMinBytesPerSecond is raised to it: a slower one would hold
  // a block of the downloader's size (up to 1 MiB) so long that the server,
  // unable to send meanwhile, gives up on the connection (nginx after 60 s).
  void SetRate(int64_t bytesPerSecond);
  int64_t Rate() const;

  // Charges `bytes` just received and waits until the budget covers them.
  // False when the wait ended because stop was set.
  bool Take(int64_t bytes, const std::atomic<bool>& stop);

 private:
  Clock clock_;
  Sleep sleep_;
  mutable std::mutex lock_;
  int64_t rate_ = 0;
  double tokens_ = 0;  // bytes; below 0: the debt the takers wait out
  int64_t last_ = 0;   // microseconds of the last refill
};

// The engine's one limiter.
DownloadLimiter& SharedDownloadLimiter();
