#pragma once
// Reads and hashes the files of the resource scan ahead of it, on two
// threads, so that both cores work while the scan posts its reports and makes
// its decisions one file after another in the list's order.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "digest/file_md5_reader.h"

class ScanAhead {
 public:
  // Starts hashing at once: at most `window` files beyond the one the scan
  // takes next. `stop` is the owner's stop flag (set from another thread).
  ScanAhead(std::vector<std::string> paths, const std::atomic<bool>& stop, int threads = 2, size_t window = 32);
  // Ends the threads: a file being hashed is left at its next block.
  ~ScanAhead();
  ScanAhead(const ScanAhead&) = delete;
  ScanAhead& operator=(const ScanAhead&) = delete;

  // The result for paths[index]; indices are taken in increasing order.
  // Waits for it; FileMd5::kStopped once the stop flag is set.
  FileMd5 Take(size_t index);

 private:
  void Hash();

  const std::vector<std::string> paths_;
  const std::atomic<bool>& stop_;
  const size_t window_;
  std::atomic<bool> quit_{false};  // the threads' own stop: set at a stop or at the end
  std::mutex mutex_;
  std::condition_variable ready_;  // a result is in, or a thread ended
  std::condition_variable room_;   // the scan took a result, or quit
  std::vector<FileMd5> results_;   // under mutex_
  std::vector<bool> done_;         // under mutex_
  size_t next_ = 0;                // the next index a thread claims (under mutex_)
  size_t taken_ = 0;               // the next index the scan takes (under mutex_)
  std::vector<std::thread> threads_;
};
