#pragma once
#include <windows.h>

#include "handles/win_handles.h"

#include "services/threads/queued_work.h"
#include "services/threads/sync_objects.h"

class FQueuedThreadPool;

// A worker of a queued thread pool.
class FQueuedThread {
 public:
  virtual ~FQueuedThread() = default;
  // Starts the worker for pool; 1 on success, 0 on failure.
  virtual int Create(FQueuedThreadPool* pool, DWORD_PTR affinityMask, unsigned stackSize) = 0;
  // Stops the worker; true when its thread ended within the time.
  virtual bool Kill(bool wait, DWORD milliseconds, bool deleteSelf) = 0;
  // Hands an item to an idle worker and wakes it.
  virtual void Assign(FQueuedWork* work) = 0;
};

// A pool worker on a Win32 thread: waits on its wake-up event, runs the
// assigned item (Execute, then Complete) under its own lock, and returns to its
// pool for the next item.
class FQueuedThreadWin : public FQueuedThread {
 public:
  FQueuedThreadWin() = default;
  ~FQueuedThreadWin() override;
  FQueuedThreadWin(const FQueuedThreadWin&) = delete;
  FQueuedThreadWin& operator=(const FQueuedThreadWin&) = delete;

  int Create(FQueuedThreadPool* pool, DWORD_PTR affinityMask, unsigned stackSize) override;
  bool Kill(bool wait, DWORD milliseconds, bool deleteSelf) override;
  void Assign(FQueuedWork* work) override;

  DWORD thread_id() const { return threadId_; }

 private:
  static unsigned __stdcall ThreadMain(void* self);
  void Run();

  TEvent* wakeEvent_ = nullptr;
  ScopedHandle thread_;
  DWORD threadId_ = 0;
  volatile LONG stop_ = 0;
  FQueuedWork* work_ = nullptr;
  FCriticalSection* lock_ = nullptr;
  FQueuedThreadPool* pool_ = nullptr;
};
