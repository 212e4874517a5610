/*
 * Builds launcher event records and posts them through a one-thread pool, reusing the work items
 * that carry them. Report derives the salted device key, has sequence_ number and timestamp the
 * record, then takes a task from the free list and prepares it with the endpoint for the event's
 * env. The task goes to the pool, or runs inline when the pool could not be created. Each task's
 * Complete hands it back through ReturnTask, so tasks_ owns every task ever made and free_ lists
 * the idle ones, both guarded by lock_.
 */
#include "stats/report_manager.h"

#include <windows.h>

#include <ctime>

#include "services/device/device_identity.h"
#include "services/threads/queued_thread_pool.h"
#include "services/threads/thread_globals.h"
#include "settings/endpoints.h"
#include "settings/profile_store.h"
#include "stats/stats_device.h"

namespace {

// One worker, so the records are posted strictly one after another in queue order.
constexpr unsigned kStatisticsPoolThreads = 1;
constexpr unsigned kStatisticsPoolStack = 0x8000;

int LocalMilliseconds() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return now.wMilliseconds;
}

}  // namespace

ReportManager& ReportManager::Get() {
  static ReportManager* manager = new ReportManager;  // made once under the runtime's lock, never destroyed
  return *manager;
}

ReportManager::ReportManager() {
  if (!GSynchronizeFactory) InstallWin32ThreadFactories();
  auto pool = std::make_unique<FQueuedThreadPoolWin>();
  // When Create fails, pool_ stays null and Report runs every task on the calling thread.
  if (pool->Create(kStatisticsPoolThreads, 0, kStatisticsPoolStack)) pool_ = std::move(pool);
  // Making one task in advance means the first Report finds one on the free list: with that task
  // idle, TaskCount is 1 and InFlight is 0.
  ReturnTask(TakeFreeTask());  // one task made in advance
}

ReportTask* ReportManager::TakeFreeTask() {
  std::lock_guard<std::mutex> hold(lock_);
  if (free_.empty()) {
    // A new task is owned by tasks_ for the life of the process and is never removed. Its callback
    // puts it back on free_, which holds only borrowed pointers into tasks_.
    tasks_.push_back(std::make_unique<ReportTask>([this](ReportTask* task) { ReturnTask(task); }));
    return tasks_.back().get();
  }
  ReportTask* task = free_.front();
  free_.pop_front();
  return task;
}

void ReportManager::ReturnTask(ReportTask* task) {
  std::lock_guard<std::mutex> hold(lock_);
  free_.push_back(task);
}

void ReportManager::Report(const std::string& compId, const std::string& cardId, const std::string& eventCode, int env,
                           std::int64_t uin, const std::string& channel, const std::array<std::string, 10>& standby) {
  LauncherEvent event{compId, cardId, eventCode, env, uin, channel, standby};
  ProfileStore& store = SystemProfileStore();
  // Only the salted digest reaches the record, never the raw device identifier.
  const std::string deviceKey = StatsDeviceKey(GetDeviceId(), StatsDeviceSalt(store));
  // Build gets wall-clock seconds and the local clock's millisecond part, which become upload_time
  // and time_stamp.
  const std::string body = EventRecordBody(
      sequence_.Build(event, deviceKey, static_cast<std::int64_t>(std::time(nullptr)), LocalMilliseconds()));

  ReportTask* task = TakeFreeTask();
  // The task records pool_ (null when there is no pool) alongside the URL and body.
  task->Prepare(EventEndpoint(store, env), body, pool_.get());
  if (pool_) {
    pool_->QueueWork(task);
  } else {
    // Inline path: Execute blocks while the post runs, then Complete returns the task to free_,
    // just as the pool path does.
    task->Execute();
    task->Complete();
  }
}

std::size_t ReportManager::TaskCount() {
  std::lock_guard<std::mutex> hold(lock_);
  return tasks_.size();
}

std::size_t ReportManager::InFlight() {
  std::lock_guard<std::mutex> hold(lock_);
  // Tasks taken but not yet returned. For example, 3 tasks made with 1 on free_ gives 2 in flight.
  return tasks_.size() - free_.size();
}
