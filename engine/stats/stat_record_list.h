#pragma once
// The engine's statistics records waiting to be posted, and the rules for
// posting them in batches. Safe to use from several threads. Portable.
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

constexpr size_t kMaxWaitingStatRecords = 200;  // new records are dropped beyond this
constexpr size_t kStatRecordsPostAbove = 20;    // more than this many are posted at once
constexpr int64_t kStatPostIntervalSeconds = 120;

class StatRecordList {
 public:
  explicit StatRecordList(int64_t startTime) : lastPost_(startTime) {}

  // Appends the text; false (dropped) when it is empty or the list is full.
  bool Append(const std::string& text);

  // When something waits and the flush is forced, or more than 20 records
  // wait, or the flush is timed and more than 120 seconds passed since the
  // last post: takes every waiting record into *body ("json=[" + records
  // joined by "," + "]"), makes now the time of the last post, and returns
  // true. Otherwise false and nothing changes.
  bool TakeBatch(bool timed, bool forced, int64_t now, std::string* body);

  size_t Waiting();

 private:
  std::mutex lock_;
  std::deque<std::string> records_;
  int64_t lastPost_;
};
