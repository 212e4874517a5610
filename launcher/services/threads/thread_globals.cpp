/*
 * Holds the process-wide factory and pool pointers, all null until start-up sets them.
 */
#include "services/threads/thread_globals.h"

SynchronizeFactory* GSynchronizeFactory = nullptr;
FThreadFactory* GThreadFactory = nullptr;
FQueuedThreadPool* GThreadPool = nullptr;

void InstallWin32ThreadFactories() {
  static FSynchronizeFactoryWin synchronizeFactory;
  static FThreadFactoryWin threadFactory;
  GSynchronizeFactory = &synchronizeFactory;
  GThreadFactory = &threadFactory;
}

void QueueOrRun(FQueuedWork* work) {
  if (!work) return;
  if (GThreadPool) {
    GThreadPool->QueueWork(work);
    return;
  }
  // Without a pool the item runs to completion before QueueOrRun returns.
  work->Execute();
  work->Complete();
}
