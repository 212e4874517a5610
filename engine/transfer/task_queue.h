#pragma once
// A task whose worker executes queued requests one after another.
#include <deque>

#include "task.h"
#include "task_execute.h"

constexpr DWORD kTaskQueuePollMs = 100;

class CTaskQueue : public CTask {
 public:
  CTaskQueue() = default;
  // Stop; requests still queued are released without being executed.
  ~CTaskQueue() override;

  // The worker loop: take the front request, Execute and Release it, wait
  // 100 ms, repeat. It waits on the stop event instead of sleeping, so Stop
  // ends it at once rather than after the terminate timeout.
  void Run() override;

  // Starts the queue's own worker thread.
  bool StartWorker();
  // Appends a request; the queue takes ownership. Any thread.
  void Enqueue(CTaskExecute* request);
  // Aborts the request being executed, then stops the worker like CTask::Stop.
  void Stop();
  // Waits until every queued request has been executed, at most limitMs.
  // True when the queue ran empty. Used before Stop where queued requests
  // carry data that would otherwise be lost.
  bool Drain(DWORD limitMs);

  int PendingCount();

 private:
  CriticalSection lock_;
  std::deque<CTaskExecute*> requests_;
  CTaskExecute* volatile current_ = nullptr;
  ScopedHandle worker_;
};
