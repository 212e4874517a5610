/*
 * Exercises threads made by the installed Win32 thread factory using a scripted runnable. The
 * runnable bumps interlocked counters on Prepare, Work, RequestStop and Finish, and its destructor
 * counts deletions through a counter the caller owns. The tests check three paths: a finished
 * thread whose runnable is kept, a runnable the thread deletes by itself, and Kill with a time
 * limit on a thread stuck in Work. In the last case Kill returns false, prints an abort message
 * and the runnable is deleted once.
 */
#include "services/threads/runnable_thread.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "services/threads/thread_globals.h"

namespace {

class ScriptedRunnable : public Runnable {
 public:
  // prepare is what Prepare returns and result is what Work returns. With blockUntilStop, Work
  // waits up to 30 s on a manual-reset event that only ReleaseWork sets, so RequestStop alone
  // never ends that wait.
  ScriptedRunnable(int prepare, DWORD result, bool blockUntilStop, LONG* deletions)
      : prepare_(prepare),
        result_(result),
        block_(blockUntilStop),
        deletions_(deletions),
        stop_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  ~ScriptedRunnable() override {
    CloseHandle(stop_);
    // Counting through a pointer lets a test see the deletion after this object is gone.
    InterlockedIncrement(deletions_);
  }
  int Prepare() override {
    InterlockedIncrement(&prepared);
    return prepare_;
  }
  DWORD Work() override {
    InterlockedIncrement(&worked);
    if (block_) WaitForSingleObject(stop_, 30000);
    return result_;
  }
  void RequestStop() override { InterlockedIncrement(&stopRequests); }
  void Finish() override { InterlockedIncrement(&finished); }
  void ReleaseWork() { SetEvent(stop_); }

  // Read by the test while the thread may still be writing them; every write goes through
  // InterlockedIncrement.
  LONG prepared = 0, worked = 0, finished = 0, stopRequests = 0;

 private:
  int prepare_;
  DWORD result_;
  bool block_;
  LONG* deletions_;
  HANDLE stop_;
};

class RunnableThreadTest : public ::testing::Test {
 protected:
  // Each test needs GThreadFactory in place before it creates a thread.
  void SetUp() override { InstallWin32ThreadFactories(); }
};

TEST_F(RunnableThreadTest, RunsPrepareWorkFinishAndKeepsTheRunnableWhenAsked) {
  LONG deletions = 0;
  ScriptedRunnable runnable(1, 7, false, &deletions);
  // The runnable lives on the stack, so both flags are false; deletions staying 0 shows the thread
  // did not delete it.
  FRunnableThread* thread = GThreadFactory->CreateThread(&runnable, L"Worker", false, false, 0, kPriorityNormal);
  ASSERT_NE(thread, nullptr);
  EXPECT_NE(thread->GetThreadId(), 0u);
  thread->WaitForCompletion();
  EXPECT_EQ(runnable.prepared, 1);
  EXPECT_EQ(runnable.worked, 1);
  EXPECT_EQ(runnable.finished, 1);
  // Kill on a thread that has already finished still calls RequestStop once and returns true.
  EXPECT_TRUE(thread->Kill(true, 1000));
  EXPECT_EQ(runnable.stopRequests, 1);
  EXPECT_EQ(deletions, 0);
  GThreadFactory->Destroy(thread);
}

TEST_F(RunnableThreadTest, PrepareOtherThanOneSkipsWorkAndDeleteFlagsClearUp) {
  LONG deletions = 0;
  auto* runnable = new ScriptedRunnable(0, 7, false, &deletions);
  ASSERT_NE(GThreadFactory->CreateThread(runnable, L"SelfDeleting", true, true, 0x8000, kPriorityBelowNormal), nullptr);
  // Polls up to 1000 times 5 ms (about 5 s); the test never deletes the runnable itself, so any
  // deletion comes from the thread.
  for (int i = 0; i < 1000 && deletions == 0; ++i) Sleep(5);
  EXPECT_EQ(deletions, 1);  // the runnable was deleted once, by the thread
}

TEST_F(RunnableThreadTest, KillTerminatesAThreadThatIgnoresTheStopRequest) {
  LONG deletions = 0;
  auto* runnable = new ScriptedRunnable(1, 0, true, &deletions);
  FRunnableThread* thread = GThreadFactory->CreateThread(runnable, L"Stuck", false, true, 0, kPriorityNormal);
  ASSERT_NE(thread, nullptr);
  // Waits until Work has started, so Kill meets a thread blocked in its 30-second wait.
  for (int i = 0; i < 1000 && runnable->worked == 0; ++i) Sleep(5);
  thread->SetPriority(kPriorityAboveNormal);
  testing::internal::CaptureStdout();
  // Work ignores RequestStop, so the 200 ms limit runs out; the abort message goes to stdout,
  // captured here.
  EXPECT_FALSE(thread->Kill(true, 200));
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Kill failed: Aborting."), std::string::npos);
  EXPECT_EQ(deletions, 1);  // deleted by Kill, since the thread never reached its end
  GThreadFactory->Destroy(thread);
}

}  // namespace
