// The downloads of a process share one connection cache: files fetched two at
// a time, each by a download task of its own, reuse the open connections; a
// connection the server closed while it was idle is replaced, and the file
// still arrives. The server counts the connections that carried each test's
// requests (testenv/connection_count_server.py).
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <sstream>
#include <vector>

#include "transfer/downloader.h"
#include "handles/win_handles.h"
#include "transfer/task_download.h"
#include "tests/support/test_paths.h"
#include "transfer/tests/transfer_test_support.h"

namespace {

using transfer_test::Pattern;
using transfer_test::ReadFile;

std::string CountServer() { return tessaria::test::ServerUrl("connection_count"); }

struct ConnectionCounts {
  int opened = -1;
  int closed = -1;
  int requests = -1;
};

ConnectionCounts CountsOf(const std::string& tag) {
  std::istringstream fields(transfer_test::FetchText(CountServer() + "/_connections?tag=" + tag));
  ConnectionCounts counts;
  fields >> counts.opened >> counts.closed >> counts.requests;
  return counts;
}

// Fetches count files of size bytes from <path prefix>/<n>, two at a time,
// the next file started from the report of the one that ended: on a new
// download task, or (continueOnTask) on the task that ended, as the repair of
// resource files does. Run: true when every file was done.
class TwoAtATime : public IDownloadSink {
 public:
  TwoAtATime(std::string urlPrefix, std::string tag, int count, bool continueOnTask = false)
      : urlPrefix_(std::move(urlPrefix)),
        tag_(std::move(tag)),
        count_(count),
        continueOnTask_(continueOnTask),
        ended_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}
  ~TwoAtATime() {
    std::lock_guard<std::mutex> hold(lock_);
    tasks_.clear();  // each waits for its thread
  }

  bool Run() {
    {
      std::lock_guard<std::mutex> hold(lock_);
      StartNext();
      StartNext();
    }
    if (WaitForSingleObject(ended_.get(), 60000) != WAIT_OBJECT_0) return false;
    std::lock_guard<std::mutex> hold(lock_);
    return done_ == count_;
  }

  // The file n went to (set when it was started).
  std::string Target(int n) {
    std::lock_guard<std::mutex> hold(lock_);
    return targets_[static_cast<size_t>(n)];
  }

  void OnDownloadEvent(DownloadReport* report, CTask* task) override {
    if (report->kind != kDownloadDone && report->kind != kDownloadFailed) return;
    std::lock_guard<std::mutex> hold(lock_);
    if (report->kind == kDownloadDone) ++done_;
    if (++ended_count_ == count_) SetEvent(ended_.get());
    StartNext(continueOnTask_ ? static_cast<CTaskDownload*>(task) : nullptr);
  }

 private:
  void StartNext(CTaskDownload* ended = nullptr) {
    if (next_ >= count_) return;
    const int n = next_++;
    const std::string url = urlPrefix_ + "/" + std::to_string(n) + "?tag=" + tag_;
    targets_.push_back(transfer_test::WorkFile("reuse-" + tag_ + "-" + std::to_string(n)));  // removed first
    if (ended) {
      ended->ContinueWith(url.c_str(), targets_.back().c_str(), 0, "", "");
      return;
    }
    tasks_.push_back(std::make_unique<CTaskDownload>(url.c_str(), targets_.back().c_str(), this, 0, "", ""));
    tasks_.back()->Start();
  }

  std::string urlPrefix_;
  std::string tag_;
  int count_;
  bool continueOnTask_;
  std::mutex lock_;
  std::vector<std::unique_ptr<CTaskDownload>> tasks_;
  std::vector<std::string> targets_;
  int next_ = 0;
  int done_ = 0;
  int ended_count_ = 0;
  ScopedHandle ended_;
};

TEST(ConnectionReuse, TwoDownloadsAtATimeFetchManyFilesOverTwoConnections) {
  const std::string tag = transfer_test::NewTag();
  TwoAtATime fetch(CountServer() + "/keep/3000", tag, 40);
  ASSERT_TRUE(fetch.Run());
  for (int n = 0; n < 40; ++n) EXPECT_TRUE(Pattern(0, 3000) == ReadFile(fetch.Target(n))) << n;
  const ConnectionCounts counts = CountsOf(tag);
  EXPECT_EQ(40, counts.requests);
  EXPECT_GE(counts.opened, 1);
  EXPECT_LE(counts.opened, 2);  // one per download running at a time, not one per file
}

TEST(ConnectionReuse, TasksTakingTheNextFileThemselvesKeepTheirConnections) {
  // Between two files of a task no downloader may live for a moment: the
  // connection cache must stay all the same.
  const std::string tag = transfer_test::NewTag();
  TwoAtATime fetch(CountServer() + "/keep/3000", tag, 40, /*continueOnTask=*/true);
  ASSERT_TRUE(fetch.Run());
  for (int n = 0; n < 40; ++n) EXPECT_TRUE(Pattern(0, 3000) == ReadFile(fetch.Target(n))) << n;
  const ConnectionCounts counts = CountsOf(tag);
  EXPECT_EQ(40, counts.requests);
  EXPECT_LE(counts.opened, 2);
}

TEST(ConnectionReuse, ServerClosingIdleConnectionsStillDeliversEveryFile) {
  // The server closes each connection 1 ms after an answer unless the next
  // request is already there: most files find their cached connection dead.
  const std::string tag = transfer_test::NewTag();
  TwoAtATime fetch(CountServer() + "/idle/1/2000", tag, 30);
  ASSERT_TRUE(fetch.Run());
  for (int n = 0; n < 30; ++n) EXPECT_TRUE(Pattern(0, 2000) == ReadFile(fetch.Target(n))) << n;
  EXPECT_EQ(30, CountsOf(tag).requests);
}

TEST(ConnectionReuse, NextFileAfterTheServerClosedTheIdleConnectionArrives) {
  const std::string tag = transfer_test::NewTag();
  const std::string url = CountServer() + "/idle/100/5000/file?tag=" + tag;
  const std::string first = transfer_test::WorkFile("idle-first.bin");
  const std::string second = transfer_test::WorkFile("idle-second.bin");
  {
    Downloader keep;  // keeps the cache alive between the two transfers
    {
      Downloader downloader;
      ASSERT_TRUE(DownloadToFile(first.c_str(), &downloader, url.c_str()));
    }
    // Polled more slowly than the server's idle limit, so that a poll that
    // lands on the cached connection does not keep it open.
    bool closed = false;
    for (int i = 0; i < 30 && !closed; ++i) {
      Sleep(300);
      closed = CountsOf(tag).closed == 1;
    }
    ASSERT_TRUE(closed) << "the server did not close its idle connection";
    Downloader downloader;
    ASSERT_TRUE(DownloadToFile(second.c_str(), &downloader, url.c_str())) << downloader.ErrorText();
  }
  EXPECT_TRUE(Pattern(0, 5000) == ReadFile(second));
  const ConnectionCounts counts = CountsOf(tag);
  EXPECT_EQ(2, counts.requests);
  EXPECT_EQ(2, counts.opened);
}

}  // namespace
