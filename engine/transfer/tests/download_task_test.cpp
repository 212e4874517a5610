/*
 * Runs whole download tasks against a local nginx and a fault server and judges them by the
 * reports their sinks record. A task writes into the target's ".tmp" file, reports progress blocks
 * and then exactly one final report, and on success the temporary file is gone and the target
 * holds the bytes. A failed transfer leaves the temporary file and no target, and destroying a
 * running task ends it with a failure report. Each transfer's outcome also reaches a receiver set
 * through SetTransferOutcomeReceiver.
 */
#include "transfer/task_download.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>

#include "transfer/tests/download_test_sink.h"
#include "transfer/transfer_outcome.h"
#include "transfer/tests/transfer_test_support.h"
#include "tests/support/wait_until.h"

namespace {

using transfer_test::Pattern;
using transfer_test::ReadFile;

constexpr uint32_t kPatternCrc = 0x2a7d47f3;                         // Pattern(0, 300000)
const char* const kPatternMd5 = "29f03fb9f0c343d73d817b1823dd3486";  // Pattern(0, 300000)

// Any path the attribute query finds counts, whether a file or a folder.
bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

TEST(DownloadTask, ReportsEveryBlockThenOneDoneAndMovesTheFileIntoPlace) {
  const std::string url = transfer_test::PutNginxFile("pattern.bin", Pattern(0, 300000));
  const std::string target = transfer_test::WorkFile("pattern.bin");
  RecordingDownloadSink sink;
  {
    // The last argument is the tag that Tag() returns, and both checksums are asked for.
    CTaskDownload task(url.c_str(), target.c_str(), &sink, kPatternCrc, kPatternMd5, "key/pattern.bin");
    ASSERT_TRUE(task.Start());
    ASSERT_TRUE(sink.WaitFinished());
    EXPECT_EQ("key/pattern.bin", task.Tag());
  }
  const std::vector<DownloadReport> reports = sink.Reports();
  ASSERT_GE(reports.size(), 2u);
  int64_t last = 0;
  // Every report but the last is progress with a strictly rising received count and no message;
  // the last one alone is Done.
  for (size_t i = 0; i + 1 < reports.size(); ++i) {
    EXPECT_EQ(kDownloadProgress, reports[i].kind);
    EXPECT_GT(reports[i].received, last);
    last = reports[i].received;
    EXPECT_TRUE(reports[i].message.empty());
  }
  EXPECT_EQ(kDownloadDone, reports.back().kind);
  EXPECT_EQ(300000, reports.back().received);
  EXPECT_EQ(300000, reports.back().total);
  EXPECT_TRUE(Pattern(0, 300000) == ReadFile(target));
  EXPECT_FALSE(Exists(target + ".tmp"));
}

TEST(DownloadTask, FailedTransferReportsOnceAndKeepsTheTemporaryFile) {
  const std::string target = transfer_test::WorkFile("missing.bin");
  RecordingDownloadSink sink;
  {
    // No checks are asked for (CRC 0, empty MD5), so the failure comes from the fault server's
    // short route and not from a checksum.
    CTaskDownload task((transfer_test::FaultServer() + "/short/100000/5000").c_str(), target.c_str(), &sink, 0, "", "");
    ASSERT_TRUE(task.Start());
    ASSERT_TRUE(sink.WaitFinished());
  }
  const std::vector<int> kinds = sink.Kinds();
  ASSERT_FALSE(kinds.empty());
  EXPECT_EQ(kDownloadFailed, kinds.back());
  for (size_t i = 0; i + 1 < kinds.size(); ++i) EXPECT_EQ(kDownloadProgress, kinds[i]);
  EXPECT_TRUE(Exists(target + ".tmp"));  // the next attempt overwrites it
  EXPECT_FALSE(Exists(target));
}

TEST(DownloadTask, EmptyFileWithoutChecksSucceeds) {
  const std::string url = transfer_test::PutNginxFile("empty.bin", "");
  const std::string target = transfer_test::WorkFile("empty.bin");
  RecordingDownloadSink sink;
  {
    CTaskDownload task(url.c_str(), target.c_str(), &sink, 0, "", "");
    ASSERT_TRUE(task.Start());
    ASSERT_TRUE(sink.WaitFinished());
  }
  // No block arrives for an empty file, so the only report is Done, with no progress before it.
  EXPECT_EQ(std::vector<int>{kDownloadDone}, sink.Kinds());
  EXPECT_TRUE(Exists(target));
  EXPECT_TRUE(ReadFile(target).empty());
}

TEST(DownloadTask, DestroyingARunningTaskAbortsItsTransfer) {
  const std::string target = transfer_test::WorkFile("slow.bin");
  RecordingDownloadSink sink;
  auto task = std::make_unique<CTaskDownload>((transfer_test::FaultServer() + "/slow/2000000/20000").c_str(),
                                              target.c_str(), &sink, 0, "", "");
  ASSERT_TRUE(task->Start());
  // The task is destroyed only once a first report shows the transfer under way, so the abort
  // falls in the middle of a transfer.
  tessaria::test::WaitUntil([&] { return !sink.Reports().empty(); }, 10000);
  const DWORD start = GetTickCount();
  // The destructor has to end the transfer, not wait for it: it must return within 2 s and leave
  // Failed as the last report.
  task.reset();
  const DWORD destroyedIn = GetTickCount() - start;
  EXPECT_LT(destroyedIn, 2000u);
  EXPECT_EQ(kDownloadFailed, sink.Kinds().back());
}

TEST(DownloadTask, TwoDownloadsRunInParallel) {
  // Served at 300000 bytes a second in tenths: each takes about a second, so
  // that one after the other would end the first before the second begins.
  const std::string urlA = transfer_test::FaultServer() + "/slow/300000/300000/parallel-a.bin";
  const std::string urlB = transfer_test::FaultServer() + "/slow/200000/300000/parallel-b.bin";
  const std::string targetA = transfer_test::WorkFile("parallel-a.bin");
  const std::string targetB = transfer_test::WorkFile("parallel-b.bin");
  RecordingDownloadSink sinkA, sinkB;
  ReportOrder order;
  order.Watch(&sinkA, 'a');
  order.Watch(&sinkB, 'b');
  {
    // Task a checks its CRC only and task b checks nothing, so both end Done only if each file
    // arrives whole.
    CTaskDownload a(urlA.c_str(), targetA.c_str(), &sinkA, kPatternCrc, "", "a");
    CTaskDownload b(urlB.c_str(), targetB.c_str(), &sinkB, 0, "", "b");
    ASSERT_TRUE(a.Start());
    ASSERT_TRUE(b.Start());
    ASSERT_TRUE(sinkA.WaitFinished());
    ASSERT_TRUE(sinkB.WaitFinished());
  }
  // Both tasks report progress before either finishes only if their transfers overlap.
  EXPECT_TRUE(order.AllProgressedBeforeAnyFinished()) << order.Text();
  EXPECT_EQ(kDownloadDone, sinkA.Kinds().back());
  EXPECT_EQ(kDownloadDone, sinkB.Kinds().back());
  EXPECT_TRUE(Pattern(0, 300000) == ReadFile(targetA));
  EXPECT_TRUE(Pattern(0, 200000) == ReadFile(targetB));
}

// The lock guards the list both in the receiver and in the test's read at the end.
std::mutex g_outcomesLock;
std::vector<std::string> g_outcomes;

// Each outcome becomes its URL's last path segment, then ok or failed, the response code and, when
// flagged, "firstpatch"; for example "gone.bin failed 404".
void RecordOutcome(const TransferOutcome& outcome) {
  std::lock_guard<std::mutex> hold(g_outcomesLock);
  const std::string url = outcome.url;
  g_outcomes.push_back(url.substr(url.rfind('/') + 1) + (outcome.succeeded ? " ok " : " failed ") +
                       std::to_string(outcome.responseCode) + (outcome.firstPatch ? " firstpatch" : ""));
}

TEST(DownloadTask, EveryTransferOutcomeGoesToTheStatistics) {
  const std::string url = transfer_test::PutNginxFile("firstpatch-1.bin", Pattern(0, 10));
  // The receiver is set before the tasks and cleared afterwards, so transfers of other tests are
  // not recorded here.
  SetTransferOutcomeReceiver(&RecordOutcome);
  for (const std::string& source : {url, transfer_test::Nginx() + "/gone.bin"}) {
    RecordingDownloadSink sink;
    CTaskDownload task(source.c_str(), transfer_test::WorkFile("outcome.bin").c_str(), &sink, 0, "", "");
    ASSERT_TRUE(task.Start());
    ASSERT_TRUE(sink.WaitFinished());
  }
  SetTransferOutcomeReceiver(nullptr);
  std::lock_guard<std::mutex> hold(g_outcomesLock);
  // Each task is destroyed before the next one starts, so the outcomes are listed in the loop's
  // order.
  const std::vector<std::string> expected = {"firstpatch-1.bin ok 206 firstpatch", "gone.bin failed 404"};
  EXPECT_EQ(expected, g_outcomes);
}

}  // namespace
