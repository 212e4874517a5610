#pragma once
#include "services/threads/queued_thread_pool.h"
#include "services/threads/queued_work.h"
#include "services/threads/runnable_thread.h"
#include "services/threads/sync_objects.h"

// Process-wide threading objects, installed by start-up in this order before
// the application pool is created: the synchronisation factory, the thread
// factory, the application pool (its one worker runs the asynchronous
// requests).
extern SynchronizeFactory* GSynchronizeFactory;
extern FThreadFactory* GThreadFactory;
extern FQueuedThreadPool* GThreadPool;

// Points the two factory pointers at the static Win32 factories.
void InstallWin32ThreadFactories();

// The application pool's arguments: one worker, no affinity, 32 KB stack.
constexpr unsigned kApplicationPoolThreads = 1;
constexpr unsigned kApplicationPoolStack = 0x8000;

// Queues the item on the application pool; without a pool runs Execute and
// then Complete at once on the calling thread.
void QueueOrRun(FQueuedWork* work);
