#include "services/threads/queued_thread_pool.h"

#include "services/threads/thread_globals.h"

FQueuedThreadPoolBase::~FQueuedThreadPoolBase() {
  if (lock_ && GSynchronizeFactory) GSynchronizeFactory->Destroy(lock_);
}

// A pool whose Create never made its lock has no workers: QueueWork and
// ReturnThread leave the item with its creator, Destroy has nothing to do.

void FQueuedThreadPoolBase::Destroy() {
  if (!lock_) return;
  {
    ScopedLock hold(lock_);
    for (FQueuedWork* work : queuedWork_) {
      work->Discard();
      delete work;
    }
    queuedWork_.clear();
  }
  {
    // Idle workers leave their loop without the pool lock, so waiting for them
    // here cannot deadlock; a busy worker that finishes meanwhile waits in
    // ReturnThread until this returns.
    ScopedLock hold(lock_);
    for (FQueuedThread* thread : idleThreads_) thread->Kill(true, INFINITE, true);
    idleThreads_.clear();
  }
}

void FQueuedThreadPoolBase::QueueWork(FQueuedWork* work) {
  if (!lock_ || !work) return;
  ScopedLock hold(lock_);
  if (idleThreads_.empty()) {
    queuedWork_.push_back(work);
    return;
  }
  FQueuedThread* thread = idleThreads_.back();
  idleThreads_.pop_back();
  thread->Assign(work);
}

void FQueuedThreadPoolBase::ReturnThread(FQueuedThread* thread) {
  if (!lock_) return;
  ScopedLock hold(lock_);
  if (queuedWork_.empty()) {
    idleThreads_.push_back(thread);
    return;
  }
  FQueuedWork* work = queuedWork_.front();
  queuedWork_.pop_front();
  thread->Assign(work);
}

std::size_t FQueuedThreadPoolBase::QueuedCount() {
  if (!lock_) return 0;
  ScopedLock hold(lock_);
  return queuedWork_.size();
}

std::size_t FQueuedThreadPoolBase::IdleCount() {
  if (!lock_) return 0;
  ScopedLock hold(lock_);
  return idleThreads_.size();
}

bool FQueuedThreadPoolBase::WaitUntilIdle(unsigned timeoutMs) {
  const DWORD start = GetTickCount();
  for (;;) {
    if (QueuedCount() == 0 && IdleCount() == threadCount_) return true;
    if (GetTickCount() - start >= timeoutMs) return false;
    Sleep(5);
  }
}

FQueuedThreadPoolWin::~FQueuedThreadPoolWin() {
  if (!idleThreads_.empty()) Destroy();
}

int FQueuedThreadPoolWin::Create(unsigned threadCount, DWORD_PTR affinityMask, unsigned stackSize) {
  if (lock_) return 0;  // already created
  lock_ = GSynchronizeFactory ? GSynchronizeFactory->CreateCriticalSection() : nullptr;
  if (!lock_) return 0;
  bool failed = false;
  {
    ScopedLock hold(lock_);
    idleThreads_.reserve(threadCount);
    for (unsigned i = 0; i < threadCount; ++i) {
      auto* thread = new FQueuedThreadWin;
      if (!thread->Create(this, affinityMask, stackSize)) {
        delete thread;
        failed = true;
        break;
      }
      idleThreads_.push_back(thread);
    }
    threadCount_ = idleThreads_.size();
  }
  if (failed) {
    Destroy();
    return 0;
  }
  return 1;
}
