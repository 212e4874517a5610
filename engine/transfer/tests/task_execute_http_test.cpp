/*
 * Runs CTaskExecuteHttp requests on a CTaskQueue worker: one posts a tagged body to the statistics
 * collector, the other starts a long transfer that Stop must abort quickly. The tests hand raw
 * pointers to Enqueue and never delete them.
 */
#include "transfer/task_execute_http.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "transfer/task_queue.h"
#include "transfer/tests/transfer_test_support.h"
#include "tests/support/wait_until.h"

namespace {

TEST(TaskExecuteHttp, PostsItsBodyFromTheStatisticsQueue) {
  const std::string tag = transfer_test::NewTag();
  CTaskQueue queue;
  ASSERT_TRUE(queue.StartWorker());
  auto* request = new CTaskExecuteHttp(nullptr, (transfer_test::StatsCollector() + "/tessaria").c_str());
  request->SetPost(true, "json=[{\"vparam_1\":\"" + tag + "\"}]");
  queue.Enqueue(request);

  // The request runs on the worker, so its effect is seen on the collector: its records are polled
  // for the tag for up to 30 s.
  EXPECT_TRUE(tessaria::test::WaitUntil(
      [&] { return transfer_test::CollectedRecordsWith(tag).find(tag) != std::string::npos; }, 30000));
}

TEST(TaskExecuteHttp, StoppingTheQueueAbortsTheRunningRequest) {
  const std::string tag = transfer_test::NewTag();
  auto queue = std::make_unique<CTaskQueue>();
  ASSERT_TRUE(queue->StartWorker());
  queue->Enqueue(
      new CTaskExecuteHttp(nullptr, (transfer_test::FaultServer() + "/slow/2000000/20000?tag=" + tag).c_str()));
  // Waits until the fault server records the request, so the transfer is running when Stop comes.
  tessaria::test::WaitUntil([&] { return !transfer_test::RecordedRanges(tag).empty(); }, 5000);
  ASSERT_EQ(1u, transfer_test::RecordedRanges(tag).size());
  const DWORD start = GetTickCount();
  queue->Stop();  // would wait 3 s and terminate the worker if the abort did not end the transfer
  // The slow answer would take 100 s (2000000 bytes at 20000 per second), so ending within 2.5 s
  // shows Stop aborted it.
  EXPECT_LT(GetTickCount() - start, 2500u);
}

}  // namespace
