/*
 * Runs one pool worker on a Win32 thread. Create makes the worker's auto-reset wake event and its
 * lock through GSynchronizeFactory, then starts ThreadMain, which enters Run. Assign stores an
 * item under the lock and signals the event; Run executes the item and hands the worker back
 * through ReturnThread. Kill raises stop_, wakes the thread and releases the thread handle and
 * both objects.
 */
#include "services/threads/queued_thread.h"

#include <process.h>

#include <cstdio>

#include "services/threads/queued_thread_pool.h"
#include "services/threads/thread_globals.h"
#include "services/threads/thread_naming.h"

FQueuedThreadWin::~FQueuedThreadWin() {
  if (thread_) Kill(true, INFINITE, false);
}

int FQueuedThreadWin::Create(FQueuedThreadPool* pool, DWORD_PTR affinityMask, unsigned stackSize) {
  pool_ = pool;
  SynchronizeFactory* factory = GSynchronizeFactory;
  if (factory) {
    wakeEvent_ = factory->CreateEvent(false, nullptr);
    lock_ = factory->CreateCriticalSection();
  }
  // Without both objects no thread is started, and the code below undoes whatever was made.
  if (wakeEvent_ && lock_) {
    unsigned id = 0;
    thread_.reset(reinterpret_cast<HANDLE>(_beginthreadex(nullptr, stackSize, &ThreadMain, this, 0, &id)));
    threadId_ = id;
    if (thread_ && affinityMask != 0) SetThreadAffinityMask(thread_.get(), affinityMask);
  }
  if (thread_) {
    NameThreadForDebugger(thread_.get(), L"PoolThread");
    return 1;
  }
  pool_ = nullptr;
  if (factory) {
    factory->Destroy(wakeEvent_);
    factory->Destroy(lock_);
  }
  wakeEvent_ = nullptr;
  lock_ = nullptr;
  return 0;
}

unsigned __stdcall FQueuedThreadWin::ThreadMain(void* self) {
  static_cast<FQueuedThreadWin*>(self)->Run();
  return 0;
}

void FQueuedThreadWin::Run() {
  while (stop_ == 0) {
    wakeEvent_->Wait(INFINITE);
    {
      // The block ends before ReturnThread, so the worker's lock is free when the pool, holding
      // its own lock, calls Assign on this worker.
      ScopedLock hold(lock_);
      if (work_) {
        work_->Execute();
        work_->Complete();  // the item may be deleted by its creator from here on
        work_ = nullptr;
      }
    }
    // A Kill that arrives during the item stops the worker here instead of returning it to the
    // pool.
    if (stop_ != 0) break;
    pool_->ReturnThread(this);
  }
}

void FQueuedThreadWin::Assign(FQueuedWork* work) {
  {
    ScopedLock hold(lock_);
    work_ = work;
  }
  wakeEvent_->Trigger();
}

bool FQueuedThreadWin::Kill(bool wait, DWORD milliseconds, bool deleteSelf) {
  if (!thread_) {  // never started, or already killed: nothing runs
    if (deleteSelf) delete this;
    return true;
  }
  InterlockedExchange(&stop_, 1);
  wakeEvent_->Trigger();
  bool ended = true;
  // With wait unset the thread is only signalled; its handle and objects are released without
  // waiting for it.
  if (wait && WaitForSingleObject(thread_.get(), milliseconds) == WAIT_TIMEOUT) {
    TerminateThread(thread_.get(), static_cast<DWORD>(-1));
    std::printf("Thread %p still alive. Kill failed: Aborting.\n", static_cast<void*>(thread_.get()));
    std::fflush(stdout);
    ended = false;
  }
  thread_.reset();
  if (SynchronizeFactory* factory = GSynchronizeFactory) {
    factory->Destroy(wakeEvent_);
    factory->Destroy(lock_);
  }
  wakeEvent_ = nullptr;
  lock_ = nullptr;
  InterlockedExchange(&stop_, 0);
  if (deleteSelf) delete this;
  return ended;
}
