/*
 * Checks how tasks and workers end. Stop ends a CTask body that ignores its stop event after
 * kTaskStopWaitMs. A CTaskQueue worker executes and then releases each request in order, and
 * releases queued requests unexecuted when it is destroyed. ReleaseStatus returns within a bound
 * even when a state's worker never returns. The stubborn bodies sleep in 100 ms steps for 60 s, so
 * a finish within a test's time would mean no stop happened. Atomic flags carry what the worker
 * thread did to the test thread.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <string>
#include <vector>

#include "status/unzip_status.h"
#include "transfer/task.h"
#include "transfer/task_queue.h"

namespace {

// A body that ignores its stop event and would run for a minute.
class StubbornTask : public CTask {
 public:
  // Stopping here, before the members are destroyed, keeps the thread from writing to atomics that
  // are already gone.
  ~StubbornTask() override { Stop(); }
  void Run() override {
    started = true;
    for (int i = 0; i < 600; ++i) Sleep(100);
    finished = true;
  }
  std::atomic<bool> started{false};
  std::atomic<bool> finished{false};
};

TEST(Task, StopTerminatesABodyThatIgnoresIt) {
  StubbornTask task;
  ASSERT_TRUE(task.Start());
  for (int i = 0; i < 200 && !task.started; ++i) Sleep(10);
  const DWORD before = GetTickCount();
  task.Stop();
  const DWORD waited = GetTickCount() - before;
  EXPECT_GE(waited, kTaskStopWaitMs - 50);  // it was given its time first
  EXPECT_FALSE(task.finished);
  EXPECT_FALSE(task.HasThread());
}

TEST(Task, StopWithoutThreadAndNullEntry) {
  CTask task;
  task.Stop();
  EXPECT_FALSE(task.HasThread());
  // A null entry argument returns 1 without running any body.
  EXPECT_EQ(CTask::ThreadEntry(nullptr), 1u);
}

class RecordingRequest : public CTaskExecute {
 public:
  RecordingRequest(std::vector<std::string>* log, std::string name) : log_(log), name_(std::move(name)) {}
  void Execute() override { log_->push_back("execute " + name_); }
  void Release() override {
    log_->push_back("release " + name_);
    // Each request frees itself when released, so the test never deletes one. The log shows
    // release right after execute.
    delete this;
  }

 private:
  std::vector<std::string>* log_;
  std::string name_;
};

// Records whether the worker loop ended by itself (a terminated thread never does).
class ObservedQueue : public CTaskQueue {
 public:
  void Run() override {
    CTaskQueue::Run();
    loopEnded = true;
  }
  std::atomic<bool> loopEnded{false};
};

TEST(TaskQueue, RunsRequestsInOrderAndEndsOnStop) {
  std::vector<std::string> log;
  ObservedQueue queue;
  queue.Enqueue(new RecordingRequest(&log, "a"));
  queue.Enqueue(new RecordingRequest(&log, "b"));
  queue.Enqueue(new RecordingRequest(&log, "c"));
  ASSERT_TRUE(queue.StartWorker());
  // Waits at most 300 × 10 ms for the six entries from three requests.
  for (int i = 0; i < 300 && log.size() < 6; ++i) Sleep(10);
  queue.Stop();
  EXPECT_TRUE(queue.loopEnded);
  EXPECT_EQ(log,
            (std::vector<std::string>{"execute a", "release a", "execute b", "release b", "execute c", "release c"}));
}

TEST(TaskQueue, QueuedRequestsAreReleasedUnexecutedAtDestruction) {
  std::vector<std::string> log;
  {
    CTaskQueue queue;
    queue.Enqueue(new RecordingRequest(&log, "x"));
  }
  EXPECT_EQ(log, std::vector<std::string>{"release x"});
}

class StubbornUnzip : public CUnZipStatus {
 public:
  using CUnZipStatus::CUnZipStatus;
  int Work() override {
    running = true;
    for (int i = 0; i < 600; ++i) Sleep(100);
    return 0;
  }
  static std::atomic<bool> running;
};
std::atomic<bool> StubbornUnzip::running{false};

TEST(StateTasks, DestructorTerminatesAWorkerThatNeverEnds) {
  CPatchList list;
  StateContext states;  // no host window
  auto* state = new StubbornUnzip(&states, &list);
  ASSERT_EQ(state->Enter(), 1);
  for (int i = 0; i < 200 && !StubbornUnzip::running; ++i) Sleep(10);
  ASSERT_TRUE(StubbornUnzip::running);
  const DWORD before = GetTickCount();
  ReleaseStatus(state);
  // The bound allows the stop wait, then the terminate wait, plus a second of slack.
  EXPECT_LT(GetTickCount() - before, kTaskStopWaitMs + kTaskTerminateWaitMs + 1000);
}

}  // namespace
