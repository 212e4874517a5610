#pragma once
// The launcher's statistics: event records of the login window, posted one at
// a time by a pool of their own. One manager per process, made on first use
// and never destroyed (a record still in flight at exit is lost: shutdown's
// cancellation of the launcher's transfers ends its post).
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "stats/event_record.h"
#include "stats/report_task.h"

class FQueuedThreadPool;

class ReportManager {
 public:
  static ReportManager& Get();

  // Builds the record of the event and hands it to the pool (or posts it at
  // once when the pool could not be made). Window thread only.
  void Report(const std::string& compId, const std::string& cardId, const std::string& eventCode, int env,
              std::int64_t uin, const std::string& channel, const std::array<std::string, 10>& standby = {});

  // Tasks made so far and tasks not yet back from the pool (for tests and
  // diagnostics).
  std::size_t TaskCount();
  std::size_t InFlight();

 private:
  ReportManager();
  ReportTask* TakeFreeTask();
  void ReturnTask(ReportTask* task);

  std::unique_ptr<FQueuedThreadPool> pool_;  // null when it could not be made
  std::mutex lock_;                          // guards the two lists
  std::vector<std::unique_ptr<ReportTask>> tasks_;
  std::deque<ReportTask*> free_;
  EventRecordSequence sequence_;
};
