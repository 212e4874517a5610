#pragma once
// A task whose worker executes queued requests one after another.
#include <deque>
#include <memory>

#include "transfer/task.h"
#include "transfer/task_execute.h"

constexpr DWORD kTaskQueuePollMs = 100;

class CTaskQueue : public CTask {
 public:
  CTaskQueue() = default;
  // Stop; requests still queued are released without being executed.
  ~CTaskQueue() override;

  // The worker loop: take the front request, Execute and Release it, wait
  // 100 ms, repeat. It waits on the stop event instead of sleeping, so Stop
  // ends it at once rather than after the terminate timeout, and it takes no
  // further request once a stop was asked for.
  void Run() override;

  // Starts the queue's own worker thread.
  bool StartWorker();
  // Appends a request; the queue takes ownership. Any thread.
  void Enqueue(CTaskExecute* request);
  // Asks the worker to take no further request, aborts the request being
  // executed, then stops the worker like CTask::Stop. False when the worker
  // had to be terminated.
  bool Stop();
  // Waits until every queued request has been executed, at most limitMs.
  // True when the queue ran empty. Used before Stop where queued requests
  // carry data that would otherwise be lost.
  bool Drain(DWORD limitMs);

  int PendingCount();

 private:
  // The request being executed is shared between the worker and Stop: Stop
  // takes a reference under the lock and aborts through it, so the request
  // outlives an Abort that races with the end of its Execute. Whichever of
  // the two lets go last releases it.
  using RequestRef = std::shared_ptr<CTaskExecute>;

  CriticalSection lock_;
  std::deque<CTaskExecute*> requests_;  // owned; released when taken or at destruction
  RequestRef current_;                  // guarded by lock_
  ScopedHandle worker_;
};
