#pragma once
#include <windows.h>

#include <deque>
#include <vector>

#include "services/threads/queued_thread.h"
#include "services/threads/queued_work.h"
#include "services/threads/sync_objects.h"

// A pool of worker threads running queued work items.
class FQueuedThreadPool {
 public:
  virtual ~FQueuedThreadPool() = default;
  // Starts threadCount workers; 1 when every worker started, else 0 (and the
  // pool has destroyed what it made).
  virtual int Create(unsigned threadCount, DWORD_PTR affinityMask, unsigned stackSize) = 0;
  // Discards the queued items (Discard, then delete) and stops the idle
  // workers. Busy workers finish their item and return to the empty pool.
  virtual void Destroy() = 0;
  // Hands the item to the most recently idled worker, or queues it (first in,
  // first out) while every worker is busy. Never blocks longer than the pool
  // lock is held.
  virtual void QueueWork(FQueuedWork* work) = 0;
  // Called by a worker that finished an item: gives it the oldest queued item
  // or puts it back in the idle list.
  virtual void ReturnThread(FQueuedThread* thread) = 0;
};

// The queueing logic. The pool lock guards the queue and the idle list; it is
// taken before a worker's lock (Assign), never after.
class FQueuedThreadPoolBase : public FQueuedThreadPool {
 public:
  FQueuedThreadPoolBase() = default;
  ~FQueuedThreadPoolBase() override;
  FQueuedThreadPoolBase(const FQueuedThreadPoolBase&) = delete;
  FQueuedThreadPoolBase& operator=(const FQueuedThreadPoolBase&) = delete;

  void Destroy() override;
  void QueueWork(FQueuedWork* work) override;
  void ReturnThread(FQueuedThread* thread) override;

  // For tests and diagnostics, under the pool lock.
  std::size_t QueuedCount();
  std::size_t IdleCount();

  // Waits (polling, at most timeoutMs) until nothing is queued and every
  // worker is idle, so that no item is still run or held by the pool; true
  // when that happened. Shutdown calls it before the creators of the items
  // delete them.
  bool WaitUntilIdle(unsigned timeoutMs);

 protected:
  std::deque<FQueuedWork*> queuedWork_;
  std::vector<FQueuedThread*> idleThreads_;  // most recently idled last
  std::size_t threadCount_ = 0;              // workers made by Create
  FCriticalSection* lock_ = nullptr;
};

class FQueuedThreadPoolWin : public FQueuedThreadPoolBase {
 public:
  FQueuedThreadPoolWin() = default;
  ~FQueuedThreadPoolWin() override;
  int Create(unsigned threadCount, DWORD_PTR affinityMask, unsigned stackSize) override;
};
