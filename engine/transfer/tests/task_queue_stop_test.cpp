// Stopping the statistics queue while its requests run: the request being
// executed is aborted safely whatever the worker does with it at that
// moment, and the worker ends by itself (it is never terminated), even when
// the stop comes before the request has started its transfer.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <random>
#include <set>
#include <string>

#include "transfer/task_execute_http.h"
#include "transfer/task_queue.h"
#include "transfer/tests/transfer_test_support.h"

namespace {

// The requests of this kind that exist (not yet released), by address.
class LiveRequests {
 public:
  void Add(const void* request) {
    std::lock_guard<std::mutex> hold(lock_);
    live_.insert(request);
  }
  void Remove(const void* request) {
    std::lock_guard<std::mutex> hold(lock_);
    live_.erase(request);
  }
  bool Contains(const void* request) {
    std::lock_guard<std::mutex> hold(lock_);
    return live_.count(request) != 0;
  }

 private:
  std::mutex lock_;
  std::set<const void*> live_;
};

LiveRequests g_live;
std::atomic<int> g_abortsOnReleased{0};

// Its Execute runs until it is aborted. Its Abort lets Execute go first and
// only then finishes its own work on the object, as a request that cleans up
// after waking its transfer does: the worker may release the object right
// in between, unless the queue keeps it alive for the Abort.
class LingeringAbortRequest : public CTaskExecute {
 public:
  LingeringAbortRequest() : aborted_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) { g_live.Add(this); }
  ~LingeringAbortRequest() override { CloseHandle(aborted_); }
  void Execute() override {
    started = true;
    WaitForSingleObject(aborted_, 10000);
  }
  void Abort() override {
    SetEvent(aborted_);
    Sleep(50);                                         // widens the window in which the worker may release this object
    if (!g_live.Contains(this)) ++g_abortsOnReleased;  // compares the address only
  }
  void Release() override {
    g_live.Remove(this);
    delete this;
  }
  static std::atomic<bool> started;

 private:
  HANDLE aborted_;
};
std::atomic<bool> LingeringAbortRequest::started{false};

TEST(TaskQueueStop, AbortRacingTheEndOfExecuteTouchesNoReleasedRequest) {
  for (int round = 0; round < 5; ++round) {
    LingeringAbortRequest::started = false;
    CTaskQueue queue;
    queue.Enqueue(new LingeringAbortRequest());
    ASSERT_TRUE(queue.StartWorker());
    for (int i = 0; i < 500 && !LingeringAbortRequest::started; ++i) Sleep(10);
    ASSERT_TRUE(LingeringAbortRequest::started);
    EXPECT_TRUE(queue.Stop()) << "round " << round << ": the worker had to be terminated";
    EXPECT_EQ(g_abortsOnReleased, 0) << "round " << round << ": Abort ran on a released request";
  }
}

// Many stops during statistics posts to a stand-in that takes every post
// and never answers: sometimes right after the worker started (the request
// may be taken but its transfer not yet begun), sometimes once the post has
// reached the stand-in. The seed of the order is printed.
TEST(TaskQueueStop, ManyStopsDuringPostsToASlowServiceNeverTerminateTheWorker) {
  const unsigned seed = GetTickCount();
  std::printf("stop order seed: %u\n", seed);
  std::mt19937 random(seed);
  constexpr int kRounds = 40;
  for (int round = 0; round < kRounds; ++round) {
    const std::string tag = transfer_test::NewTag();
    const std::string url = transfer_test::FaultServer() + "/stall/1000/0?tag=" + tag;
    CTaskQueue queue;
    for (int i = 0; i < 3; ++i) {
      auto* post = new CTaskExecuteHttp(nullptr, url.c_str());
      post->SetPost(true, "json=[{\"round\":" + std::to_string(round) + "}]");
      queue.Enqueue(post);
    }
    ASSERT_TRUE(queue.StartWorker());
    const bool whileTransferring = random() % 2 == 0;
    if (whileTransferring) {
      for (int i = 0; i < 500 && transfer_test::RecordedRanges(tag).empty(); ++i) Sleep(10);
      ASSERT_EQ(transfer_test::RecordedRanges(tag).size(), 1u) << "round " << round;
    }
    EXPECT_TRUE(queue.Stop()) << "round " << round << (whileTransferring ? " (during the post)" : " (at once)")
                              << ": the worker had to be terminated";
    // The stop also kept the worker from taking the next post.
    EXPECT_LE(transfer_test::RecordedRanges(tag).size(), 1u) << "round " << round;
  }
}

}  // namespace
