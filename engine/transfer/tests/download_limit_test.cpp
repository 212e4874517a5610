// The bandwidth limit of the update's downloads (DOWNLOAD_LIMIT_KIB in the
// game folder's gameconfig.ini): two download tasks running at once take
// from one budget, so together they keep to the limit.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>

#include "transfer/tests/download_test_sink.h"
#include "transfer/task_download.h"
#include "transfer/tests/transfer_test_support.h"

namespace {

using transfer_test::Pattern;

TEST(DownloadLimit, TwoDownloadsAtOnceShareTheConfiguredBudget) {
  tessaria::test::ScratchFolder game(tessaria::test::ScratchFolder::Current::Enter, "tessaria-limit");
  constexpr int kLimitKib = 64;  // the lowest rate the limiter allows
  constexpr size_t kFileBytes = 96 * 1024;
  transfer_test::WriteFile("gameconfig.ini", "[OPTION]\r\nDOWNLOAD_LIMIT_KIB=" + std::to_string(kLimitKib) + "\r\n");
  const std::string urlA = transfer_test::PutNginxFile("limited-a.bin", Pattern(0, kFileBytes));
  const std::string urlB = transfer_test::PutNginxFile("limited-b.bin", Pattern(3, 3 + kFileBytes));
  const std::string targetA = transfer_test::WorkFile("limited-a.bin");
  const std::string targetB = transfer_test::WorkFile("limited-b.bin");
  RecordingDownloadSink sinkA, sinkB;
  ReportOrder order;
  order.Watch(&sinkA, 'a');
  order.Watch(&sinkB, 'b');
  const auto started = std::chrono::steady_clock::now();
  {
    CTaskDownload a(urlA.c_str(), targetA.c_str(), &sinkA, 0, "", "a");
    CTaskDownload b(urlB.c_str(), targetB.c_str(), &sinkB, 0, "", "b");
    ASSERT_TRUE(a.Start());
    ASSERT_TRUE(b.Start());
    ASSERT_TRUE(sinkA.WaitFinished());
    ASSERT_TRUE(sinkB.WaitFinished());
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  ASSERT_EQ(kDownloadDone, sinkA.Kinds().back());
  ASSERT_EQ(kDownloadDone, sinkB.Kinds().back());
  EXPECT_TRUE(Pattern(0, kFileBytes) == transfer_test::ReadFile(targetA));
  EXPECT_TRUE(Pattern(3, 3 + kFileBytes) == transfer_test::ReadFile(targetB));
  EXPECT_TRUE(order.AllProgressedBeforeAnyFinished()) << order.Text();
  // Together 192 KiB at 64 KiB/s: 3 s less the bucket's first burst. A budget
  // of each download's own would end both in half of that; no limit at once.
  EXPECT_GE(seconds, 0.8 * 2 * kFileBytes / (kLimitKib * 1024.0)) << seconds << " s";
}

}  // namespace
