// The statistics of real transfers, posted to the collector through a real
// statistics queue.
#include "stats/engine_transfer_stats.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>

#include "json/jsonv.h"
#include "transfer/tests/download_test_sink.h"
#include "transfer/task_download.h"
#include "transfer/task_queue.h"
#include "transfer/transfer_outcome.h"
#include "transfer/tests/transfer_test_support.h"

namespace {

// Downloads url with a download task and waits for it to end.
void Transfer(const std::string& url) {
  RecordingDownloadSink sink;
  CTaskDownload task(url.c_str(), transfer_test::WorkFile("stats.bin").c_str(), &sink, 0, "", "");
  ASSERT_TRUE(task.Start());
  ASSERT_TRUE(sink.WaitFinished());
}

// The collected record whose URL member is url (an empty object when none came).
jsonv::Object CollectedRecord(const std::string& url) {
  jsonv::Object all;
  all.parse("{\"records\": " + transfer_test::CollectedRecordsWith(url) + "}");
  const jsonv::Array& records = all.get<jsonv::Array>("records");
  for (size_t i = 0; i < records.size(); ++i) {
    const auto& entry = records.get<jsonv::Object>(i).members();
    const auto found = entry.find("record");
    if (found == entry.end() || !found->second.is<jsonv::Object>()) continue;
    const jsonv::Object& record = found->second.get<jsonv::Object>();
    if (record.has<jsonv::String>("vparam_1") && record.get<jsonv::String>("vparam_1") == url) return record;
  }
  return jsonv::Object();
}

// The collector's records whose URL member contains marker.
int CollectedWith(const std::string& marker) {
  const std::string records = transfer_test::CollectedRecordsWith(marker);
  int count = 0;
  for (size_t at = records.find(marker); at != std::string::npos; at = records.find(marker, at + 1)) ++count;
  return count;
}

class EngineTransferStatsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(queue_.StartWorker()); }
  void TearDown() override { InstallEngineTransferStatistics(nullptr); }

  EngineStatsSources Sources() {
    EngineStatsSources sources;
    sources.gameEnv = [this] { return gameEnv_.load(); };
    sources.domain = [] { return 1001; };
    sources.now = [this] { return now_.load(); };
    sources.post = PostThroughQueue(&queue_);
    return sources;
  }

  StatEndpoints Endpoints() {
    const std::string collector = transfer_test::StatsCollector() + "/tessaria";
    return StatEndpoints{collector + "?env=domestic", collector + "?env=internal", collector + "?env=overseas"};
  }

  CTaskQueue queue_;
  std::atomic<int> gameEnv_{0};
  std::atomic<int64_t> now_{1000000};
};

TEST_F(EngineTransferStatsTest, RecordsOfTransfersArePostedInOneBatch) {
  const std::string tag = transfer_test::NewTag();
  const std::string file = transfer_test::PutNginxFile(tag + ".bin", "abc");
  EngineTransferStatistics statistics(now_, Sources(), Endpoints());
  InstallEngineTransferStatistics(&statistics);
  Transfer(file);
  Transfer(transfer_test::Nginx() + "/" + tag + "-missing.bin");
  EXPECT_EQ(2u, statistics.Waiting());  // fewer than 21 and not yet 120 s: nothing posted

  now_ += 121;
  statistics.FlushStatRecords(/*timed=*/true, /*forced=*/false);
  EXPECT_EQ(0u, statistics.Waiting());
  for (int i = 0; i < 100 && CollectedWith(tag) < 2; ++i) Sleep(100);
  const std::string records = transfer_test::CollectedRecordsWith(tag);
  // Both records arrived, with their results and status codes.
  EXPECT_NE(std::string::npos,
            records.find("\"iparam_1\": 1, \"iparam_3\": 206, \"iversion\": 0, \"vparam_1\": \"" + file + "\""))
      << records;
  EXPECT_NE(std::string::npos, records.find("\"iparam_1\": 4, \"iparam_3\": 404")) << records;
  EXPECT_NE(std::string::npos, records.find("\"idomain\": 1001")) << records;
}

TEST_F(EngineTransferStatsTest, FirstPatchTransferPostsWhatWaitsAtOnceWithoutItsOwnRecord) {
  const std::string tag = transfer_test::NewTag();
  EngineTransferStatistics statistics(now_, Sources(), Endpoints());
  InstallEngineTransferStatistics(&statistics);
  Transfer(transfer_test::PutNginxFile(tag + "-before.bin", "x"));
  ASSERT_EQ(1u, statistics.Waiting());
  Transfer(transfer_test::PutNginxFile(tag + "-firstpatch.zip", "x"));
  EXPECT_EQ(0u, statistics.Waiting());
  for (int i = 0; i < 100 && CollectedWith(tag) < 1; ++i) Sleep(100);
  EXPECT_EQ(1, CollectedWith(tag + "-before.bin"));
  // A later record, posted through the same queue: once it has arrived, a
  // record of the first-patch transfer, queued before it, would have too.
  Transfer(transfer_test::PutNginxFile(tag + "-after.bin", "x"));
  statistics.FlushStatRecords(/*timed=*/false, /*forced=*/true);
  for (int i = 0; i < 100 && CollectedWith(tag + "-after.bin") < 1; ++i) Sleep(100);
  ASSERT_EQ(1, CollectedWith(tag + "-after.bin"));
  EXPECT_EQ(0, CollectedWith(tag + "-firstpatch.zip"));
}

// Each record carries the bytes its own transfer received and how long it
// took: a whole file its size, a continued one only the rest, a transfer
// lost half-way what it got before.
TEST_F(EngineTransferStatsTest, RecordsCarryTheBytesAndDurationOfEachTransfer) {
  const std::string tag = transfer_test::NewTag();
  EngineTransferStatistics statistics(now_, Sources(), Endpoints());
  InstallEngineTransferStatistics(&statistics);
  // 200000 bytes in two blocks a tenth of a second apart.
  const std::string whole = transfer_test::FaultServer() + "/slow/200000/1000000?tag=" + tag;
  Transfer(whole);

  const std::string continued = transfer_test::FaultServer() + "/data/300000?tag=" + tag;
  {
    const std::string target = transfer_test::WorkFile("stats-continued.bin");
    transfer_test::WriteFile(target + ".tmp", transfer_test::Pattern(0, 120000));
    RecordingDownloadSink sink;
    CTaskDownload task(continued.c_str(), target.c_str(), &sink, transfer_test::kPatternFileCrc, "", "");
    task.SetResume(true);
    ASSERT_TRUE(task.Start());
    ASSERT_TRUE(sink.WaitFinished());
    ASSERT_EQ(kDownloadDone, sink.Reports().back().kind);
  }
  const std::string lost = transfer_test::FaultServer() + "/cut/300000/170000?tag=" + tag;
  Transfer(lost);

  statistics.FlushStatRecords(/*timed=*/false, /*forced=*/true);
  for (int i = 0; i < 100 && CollectedWith(tag) < 3; ++i) Sleep(100);
  ASSERT_EQ(3, CollectedWith(tag));
  const struct {
    const std::string& url;
    double result, bytes, leastMs;
  } cases[] = {{whole, 1, 200000, 50}, {continued, 1, 180000, 0}, {lost, 4, 170000, 0}};
  for (const auto& c : cases) {
    const jsonv::Object record = CollectedRecord(c.url);
    EXPECT_EQ(c.result, record.get<jsonv::Number>("iparam_1")) << c.url;
    EXPECT_EQ(c.bytes, record.get<jsonv::Number>("ibytesReceived")) << c.url;
    EXPECT_GT(record.get<jsonv::Number>("idurationMs"), c.leastMs) << c.url;
  }
}

TEST_F(EngineTransferStatsTest, EndpointFollowsGameEnv) {
  EngineTransferStatistics statistics(now_, Sources(), Endpoints());
  for (int gameEnv : {0, 5, 10}) {
    const std::string tag = transfer_test::NewTag();
    gameEnv_ = gameEnv;
    statistics.QueueStatRecord("{\"vparam_1\": \"" + tag + "\"}");
    statistics.FlushStatRecords(false, true);
    for (int i = 0; i < 100 && CollectedWith(tag) < 1; ++i) Sleep(100);
    ASSERT_EQ(1, CollectedWith(tag)) << gameEnv;
    const std::string post = transfer_test::FetchText(transfer_test::StatsCollector() + "/_posts?contains=" + tag);
    const char* expected = gameEnv == 0 ? "domestic" : gameEnv == 5 ? "internal" : "overseas";
    EXPECT_NE(std::string::npos, post.find(std::string("\"path\": \"/tessaria?env=") + expected + "\""))
        << gameEnv << post;
  }
}

}  // namespace
