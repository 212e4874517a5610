/*
 * Worker threads hash a fixed list of files in order, ahead of a consumer that takes each result
 * by index. next_ is the next index a worker claims and taken_ is one past the last taken; workers
 * sleep on room_ while next_ is a window ahead of taken_, and Take sleeps on ready_ until its
 * result is done. quit_ ends the workers, set by the destructor or by Take once the owner's stop
 * flag is seen.
 */
#include "digest/scan_ahead.h"

#include <chrono>
#include <utility>

namespace {

// The owner's stop flag is set without a notification: a waiting scan looks
// at it this often.
constexpr auto kStopPoll = std::chrono::milliseconds(20);

}  // namespace

ScanAhead::ScanAhead(std::vector<std::string> paths, const std::atomic<bool>& stop, int threads, size_t window)
    : paths_(std::move(paths)),
      stop_(stop),
      window_(window < 1 ? 1 : window),
      results_(paths_.size()),
      done_(paths_.size(), false) {
  // No more threads than paths, so an empty list starts none.
  for (int i = 0; i < threads && static_cast<size_t>(i) < paths_.size(); ++i)
    threads_.emplace_back(&ScanAhead::Hash, this);
}

ScanAhead::~ScanAhead() {
  {
    std::lock_guard<std::mutex> hold(mutex_);
    quit_ = true;
  }
  room_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void ScanAhead::Hash() {
  FileMd5Reader reader;
  for (;;) {
    size_t index = 0;
    {
      std::unique_lock<std::mutex> hold(mutex_);
      // With window 4 and taken_ 0, indexes 0 to 3 may be claimed; index 4 waits until Take(0)
      // sets taken_ to 1.
      room_.wait(hold, [this] { return quit_ || next_ >= paths_.size() || next_ < taken_ + window_; });
      if (quit_ || next_ >= paths_.size()) return;
      index = next_++;
    }
    // Hashed outside the lock; quit_ lets a long file end at its next block.
    FileMd5 result = reader.Read(paths_[index], &quit_);
    {
      std::lock_guard<std::mutex> hold(mutex_);
      results_[index] = std::move(result);
      done_[index] = true;
    }
    ready_.notify_all();
  }
}

FileMd5 ScanAhead::Take(size_t index) {
  FileMd5 result;
  {
    std::unique_lock<std::mutex> hold(mutex_);
    while (!done_[index] && !stop_) ready_.wait_for(hold, kStopPoll);
    if (stop_) {
      quit_ = true;  // a file being hashed ends at its next block
      result.kind = FileMd5::kStopped;
    } else {
      result = std::move(results_[index]);
      taken_ = index + 1;
    }
  }
  room_.notify_all();
  return result;
}
