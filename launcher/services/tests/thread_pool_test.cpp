/*
 * Tests the queued thread pool and its workers on Windows. JournalWork writes "E", "D" or "C" plus
 * its name into a locked journal on Execute, Discard and Complete. A Gate can hold it inside
 * Execute, and it opens its own done gate on Complete. Tests wait on these gates or poll IdleCount
 * with a time bound rather than sleeping fixed times. The cases cover order on one worker, worker
 * reuse, Destroy with queued items, WaitUntilIdle, Kill of a stuck worker, QueueOrRun, factory
 * failures and a multi-producer stress run.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "services/threads/queued_thread_pool.h"
#include "services/threads/thread_globals.h"
#include "tests/support/wait_until.h"

namespace {

// Shared record of what the items did, in order.
struct Journal {
  std::mutex mutex;
  std::vector<std::string> entries;
  void Add(const std::string& entry) {
    std::lock_guard<std::mutex> hold(mutex);
    entries.push_back(entry);
  }
  // Returns a copy taken under the lock, so comparisons see a consistent snapshot while workers
  // keep adding.
  std::vector<std::string> Get() {
    std::lock_guard<std::mutex> hold(mutex);
    return entries;
  }
};

// A manual-reset event owned by the test.
struct Gate {
  // Manual reset: once opened it stays open, so a wait that starts late still succeeds.
  Gate() : handle(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  ~Gate() { CloseHandle(handle); }
  void Open() { SetEvent(handle); }
  bool WaitOpen(DWORD ms) { return WaitForSingleObject(handle, ms) == WAIT_OBJECT_0; }
  HANDLE handle;
};

class JournalWork : public FQueuedWork {
 public:
  // hold, when given, keeps Execute waiting up to 30 s for the test to open it. deletions counts
  // destruction of heap-allocated items that the pool frees.
  JournalWork(std::string name, Journal* journal, Gate* hold = nullptr, LONG* deletions = nullptr)
      : name_(std::move(name)), journal_(journal), hold_(hold), deletions_(deletions) {}
  ~JournalWork() override {
    if (deletions_) InterlockedIncrement(deletions_);
  }
  void Execute() override {
    // Recorded so a test can tell whether the item ran on a worker or on the calling thread.
    threadId = GetCurrentThreadId();
    journal_->Add("E" + name_);
    if (hold_) hold_->WaitOpen(30000);
  }
  void Discard() override { journal_->Add("D" + name_); }
  void Complete() override {
    journal_->Add("C" + name_);
    // Opened after the "C" entry is added, so a test woken by done already finds that entry in the
    // journal.
    done.Open();
  }

  DWORD threadId = 0;
  Gate done;

 private:
  std::string name_;
  Journal* journal_;
  Gate* hold_;
  LONG* deletions_;
};

class ThreadPoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallWin32ThreadFactories();
    // Cleared so that QueueOrRun runs items inline unless a test installs a pool.
    GThreadPool = nullptr;
  }
  // Polls (bounded) until the pool holds `count` idle workers.
  static bool WaitIdle(FQueuedThreadPoolBase& pool, std::size_t count) {
    // Gives up after 10 s and returns false if the count never matches.
    return tessaria::test::WaitUntil([&] { return pool.IdleCount() == count; }, 10000);
  }
  Journal journal_;
};

TEST_F(ThreadPoolTest, RunsQueuedWorkInOrderEachAfterThePreviousComplete) {
  FQueuedThreadPoolWin pool;
  ASSERT_EQ(pool.Create(1, 0, kApplicationPoolStack), 1);
  Gate release;
  JournalWork first("1", &journal_, &release), second("2", &journal_), third("3", &journal_);
  pool.QueueWork(&first);
  // The single idle worker takes the first item directly, so the queue stays empty; the next two
  // queue behind it while it is held.
  EXPECT_EQ(pool.QueuedCount(), 0u);  // the idle worker took it at once
  pool.QueueWork(&second);
  pool.QueueWork(&third);
  EXPECT_EQ(pool.QueuedCount(), 2u);
  release.Open();
  ASSERT_TRUE(third.done.WaitOpen(10000));
  // With one worker each Complete comes before the next Execute, giving strict order.
  EXPECT_EQ(journal_.Get(), (std::vector<std::string>{"E1", "C1", "E2", "C2", "E3", "C3"}));
  EXPECT_NE(first.threadId, GetCurrentThreadId());
  EXPECT_TRUE(WaitIdle(pool, 1));
}

TEST_F(ThreadPoolTest, ReusesTheMostRecentlyIdledWorker) {
  FQueuedThreadPoolWin pool;
  ASSERT_EQ(pool.Create(3, 0, kApplicationPoolStack), 1);
  EXPECT_EQ(pool.IdleCount(), 3u);
  std::vector<DWORD> threads;
  for (int i = 0; i < 4; ++i) {
    JournalWork work(std::to_string(i), &journal_);
    pool.QueueWork(&work);
    ASSERT_TRUE(work.done.WaitOpen(10000));
    // Waiting for all three workers to be idle before the next item makes every round start from
    // the same state. All four items then landing on one thread shows that the last worker to go
    // idle is picked first.
    ASSERT_TRUE(WaitIdle(pool, 3));
    threads.push_back(work.threadId);
  }
  for (DWORD id : threads) EXPECT_EQ(id, threads.front());
}

TEST_F(ThreadPoolTest, DestroyDiscardsWaitingItemsAndDoesNotWaitForTheBusyWorker) {
  LONG deletions = 0;
  Gate release;
  JournalWork running("R", &journal_, &release);
  {
    FQueuedThreadPoolWin pool;
    ASSERT_EQ(pool.Create(1, 0, kApplicationPoolStack), 1);
    pool.QueueWork(&running);
    // Polls up to about 5 s for R's "E" entry, so R is surely running and A and B stay queued.
    for (int i = 0; i < 1000 && journal_.Get().empty(); ++i) Sleep(5);  // "R" has started
    pool.QueueWork(new JournalWork("A", &journal_, nullptr, &deletions));
    pool.QueueWork(new JournalWork("B", &journal_, nullptr, &deletions));
    // Destroy discards and deletes the queued A and B (their "D" entries and deletions of 2) but
    // does not wait for R.
    pool.Destroy();  // returns while "R" still runs
    EXPECT_EQ(deletions, 2);
    EXPECT_EQ(pool.QueuedCount(), 0u);
    EXPECT_FALSE(running.done.WaitOpen(0));
    release.Open();
    ASSERT_TRUE(running.done.WaitOpen(10000));
    // After release, the busy worker still returns to the pool even though Destroy already ran.
    EXPECT_TRUE(WaitIdle(pool, 1));  // the busy worker came back to the emptied pool
  }                                  // the pool's destructor stops it
  EXPECT_EQ(journal_.Get(), (std::vector<std::string>{"ER", "DA", "DB", "CR"}));
}

TEST_F(ThreadPoolTest, WaitUntilIdleReturnsOnceTheRunningAndQueuedItemsAreDone) {
  FQueuedThreadPoolWin pool;
  ASSERT_EQ(pool.Create(1, 0, kApplicationPoolStack), 1);
  // With nothing running or queued, a zero wait succeeds at once.
  EXPECT_TRUE(pool.WaitUntilIdle(0));
  Gate release;
  JournalWork running("R", &journal_, &release), queued("Q", &journal_);
  pool.QueueWork(&running);
  pool.QueueWork(&queued);
  // R is held, so the 50 ms wait runs out.
  EXPECT_FALSE(pool.WaitUntilIdle(50));  // "R" is held: the wait gives up
  release.Open();
  ASSERT_TRUE(pool.WaitUntilIdle(10000));
  // Both items are through: nothing of the pool touches them any more.
  EXPECT_EQ(journal_.Get(), (std::vector<std::string>{"ER", "CR", "EQ", "CQ"}));
  pool.Destroy();
}

// Stands in for the pool of a worker tested on its own.
class NullPool : public FQueuedThreadPool {
 public:
  int Create(unsigned, DWORD_PTR, unsigned) override { return 1; }
  void Destroy() override {}
  void QueueWork(FQueuedWork*) override {}
  // Only counts, so a test can check whether a worker handed itself back to its pool.
  void ReturnThread(FQueuedThread*) override { InterlockedIncrement(&returns); }
  LONG returns = 0;
};

TEST_F(ThreadPoolTest, KillTerminatesAWorkerThatDoesNotStopInTime) {
  NullPool pool;
  auto* worker = new FQueuedThreadWin;
  // Created against the dummy pool; Assign hands the worker an item directly, with no queue
  // involved.
  ASSERT_EQ(worker->Create(&pool, 0, kApplicationPoolStack), 1);
  Gate never;
  JournalWork stuck("S", &journal_, &never);
  worker->Assign(&stuck);
  for (int i = 0; i < 1000 && journal_.Get().empty(); ++i) Sleep(5);
  testing::internal::CaptureStdout();
  // S waits on a gate that is never opened, so the 200 ms limit runs out; Kill returns false and
  // prints the abort message.
  EXPECT_FALSE(worker->Kill(true, 200, true));
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("still alive. Kill failed: Aborting."), std::string::npos) << out;
  EXPECT_EQ(journal_.Get(), std::vector<std::string>{"ES"});  // never completed

  // An idle worker stops in time.
  auto* idle = new FQueuedThreadWin;
  ASSERT_EQ(idle->Create(&pool, 0, kApplicationPoolStack), 1);
  EXPECT_TRUE(idle->Kill(true, 10000, true));
  // Killing the idle worker did not count as a return to the pool.
  EXPECT_EQ(pool.returns, 0);
}

TEST_F(ThreadPoolTest, QueueOrRunWithoutAPoolRunsOnTheCallingThread) {
  JournalWork work("Q", &journal_);
  // GThreadPool is null (see SetUp), so the item executes and completes on this thread before
  // QueueOrRun returns.
  QueueOrRun(&work);
  EXPECT_EQ(journal_.Get(), (std::vector<std::string>{"EQ", "CQ"}));
  EXPECT_EQ(work.threadId, GetCurrentThreadId());

  FQueuedThreadPoolWin pool;
  ASSERT_EQ(pool.Create(1, 0, kApplicationPoolStack), 1);
  GThreadPool = &pool;
  JournalWork pooled("P", &journal_);
  QueueOrRun(&pooled);
  ASSERT_TRUE(pooled.done.WaitOpen(10000));
  EXPECT_NE(pooled.threadId, GetCurrentThreadId());
  EXPECT_TRUE(WaitIdle(pool, 1));
  // Reset before the stack pool goes out of scope.
  GThreadPool = nullptr;
}

// A factory that cannot make events: workers cannot start.
class NoEventFactory : public FSynchronizeFactoryWin {
 public:
  // Returning null from the factory makes every event creation fail.
  TEvent* CreateEvent(bool, const wchar_t*) override { return nullptr; }
};

class NoLockFactory : public FSynchronizeFactoryWin {
 public:
  FCriticalSection* CreateCriticalSection() override { return nullptr; }
};

TEST_F(ThreadPoolTest, CreateFailsWhenTheFactoryFails) {
  NoEventFactory noEvents;
  // Swapping the global factory affects each pool made until InstallWin32ThreadFactories restores
  // it at the end of the test.
  GSynchronizeFactory = &noEvents;
  {
    FQueuedThreadPoolWin pool;
    // Create reports failure with 0 and leaves no idle workers behind.
    EXPECT_EQ(pool.Create(2, 0, kApplicationPoolStack), 0);
    EXPECT_EQ(pool.IdleCount(), 0u);
  }
  NoLockFactory noLocks;
  GSynchronizeFactory = &noLocks;
  {
    FQueuedThreadPoolWin pool;
    EXPECT_EQ(pool.Create(1, 0, kApplicationPoolStack), 0);
    JournalWork work("X", &journal_);
    pool.QueueWork(&work);  // no pool lock: nothing runs, nothing crashes
    EXPECT_TRUE(journal_.Get().empty());
  }
  InstallWin32ThreadFactories();
}

// Many items from several threads: every item runs exactly once.
class CountingWork : public FQueuedWork {
 public:
  CountingWork(LONG* executed) : executed_(executed) {}
  // runs counts Execute calls per item; executed_ counts completions across all items.
  void Execute() override { InterlockedIncrement(&runs); }
  void Discard() override {}
  void Complete() override { InterlockedIncrement(executed_); }
  LONG runs = 0;

 private:
  LONG* executed_;
};

TEST_F(ThreadPoolTest, StressManyItemsFromSeveralThreadsRunExactlyOnce) {
  for (unsigned workers : {1u, 3u}) {
    SCOPED_TRACE(workers);
    FQueuedThreadPoolWin pool;
    ASSERT_EQ(pool.Create(workers, 0, kApplicationPoolStack), 1);
    constexpr int kProducers = 4;
    constexpr int kPerProducer = 500;
    LONG completed = 0;
    std::vector<std::unique_ptr<CountingWork>> items;
    // All 2000 items are made up front and owned by the vector, so the pool only gets raw pointers
    // that stay valid.
    for (int i = 0; i < kProducers * kPerProducer; ++i) items.push_back(std::make_unique<CountingWork>(&completed));
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p) {
      // Each producer queues its own slice of items, p*500 to p*500+499, concurrently with the
      // others.
      producers.emplace_back([&, p] {
        for (int i = 0; i < kPerProducer; ++i)
          pool.QueueWork(items[static_cast<std::size_t>(p * kPerProducer + i)].get());
      });
    }
    for (auto& producer : producers) producer.join();
    // Bounded wait: at most 6000 times 10 ms (60 s) for all 2000 completions.
    for (int i = 0; i < 6000 && completed < kProducers * kPerProducer; ++i) Sleep(10);
    ASSERT_EQ(completed, kProducers * kPerProducer);
    // Each item executed exactly once: none ran twice or was lost.
    for (const auto& item : items) ASSERT_EQ(item->runs, 1);
    EXPECT_TRUE(WaitIdle(pool, workers));
  }
}

}  // namespace
