/*
 * Keeps waiting record texts in a mutex-guarded deque; Append adds below the cap, and TakeBatch
 * drains them all into one body when a posting rule holds.
 */
#include "stats/stat_record_list.h"

bool StatRecordList::Append(const std::string& text) {
  std::lock_guard<std::mutex> hold(lock_);
  if (text.empty() || records_.size() >= kMaxWaitingStatRecords) return false;
  records_.push_back(text);
  return true;
}

bool StatRecordList::TakeBatch(bool timed, bool forced, int64_t now, std::string* body) {
  std::lock_guard<std::mutex> hold(lock_);
  const size_t waiting = records_.size();
  // Example: lastPost_ 1000000, now 1000121, timed gives 121 > 120, due; at exactly 120 it is not
  // due.
  const bool due = forced || waiting > kStatRecordsPostAbove || (timed && now - lastPost_ > kStatPostIntervalSeconds);
  if (waiting == 0 || !due) return false;
  std::string text = "json=[";
  for (bool first = true; !records_.empty(); first = false) {
    if (!first) text += ',';
    text += records_.front();
    records_.pop_front();
  }
  text += ']';
  *body = std::move(text);
  // Only a real post restarts the interval; a declined call leaves lastPost_ unchanged.
  lastPost_ = now;
  return true;
}

size_t StatRecordList::Waiting() {
  std::lock_guard<std::mutex> hold(lock_);
  return records_.size();
}
