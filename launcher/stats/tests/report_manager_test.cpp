// Event records posted to the statistics collector on 127.0.0.1 (the action
// reports are the login window's: launcher/window/tests).
#include <windows.h>

#include <gtest/gtest.h>

#include "tests/support/scratch_folder.h"
#include "services/device/device_identity.h"
#include "services/net/http_transfer.h"
#include "settings/launcher_settings.h"
#include "settings/profile_store.h"
#include "stats/report_manager.h"
#include "stats/report_task.h"
#include "stats/stats_device.h"
#include "tests/support/test_paths.h"
#include "tests/support/wait_until.h"

namespace {

using tessaria::test::ScratchFolder;

// The local collector server, which lists the posts it received at /_posts.
std::string Collector() { return tessaria::test::ServerUrl("stats_collector"); }

// The collector's posts whose body contains text, as its JSON listing.
std::string PostsWith(const std::string& text) {
  // HttpGet's outcome is not checked. A failed fetch leaves listing empty, which counts as zero
  // posts.
  std::string listing;
  HttpGet(Collector() + "/_posts?contains=" + text, &listing);
  return listing;
}

// The search restarts one character after each match, so overlapping matches count: "aa" occurs
// twice in "aaa".
int Count(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// Waits (bounded) until `count` posts contain text.
std::string WaitForPosts(const std::string& text, int count) {
  std::string listing;
  // Polls for at most 15000 ms and returns the last listing even when fewer posts came, so the
  // assertions that follow can print it.
  tessaria::test::WaitUntil(
      [&] {
        listing = PostsWith(text);
        // Each listed post has one "id": member, so counting them counts posts.
        return Count(listing, "\"id\":") >= count;
      },
      15000);
  return listing;
}

class ReportManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each event endpoint is the collector, told apart by a query member.
    const std::string endpoint = Collector() + "/tessaria?endpoint=";
    // The file goes into the scratch folder that the fixture made current, so the launcher's
    // settings read these endpoints and the salt "test-salt".
    tessaria::test::WriteFile("configload.ini", "[OPTION]\r\nEVENT_URL_DOMESTIC=" + endpoint +
                                                    "domestic\r\nEVENT_URL_OVERSEAS_B=" + endpoint +
                                                    "overseas-b\r\nSTATS_URL_DOMESTIC=" + endpoint +
                                                    "report-domestic\r\nSTATS_URL_OVERSEAS=" + endpoint +
                                                    "report-overseas\r\nSTATS_DEVICE_SALT=test-salt\r\n");
    // Tick count and process id make a tag that is unlikely to repeat, so filtering the
    // collector's listing by it keeps only this case's posts.
    tag_ = "case" + std::to_string(GetTickCount()) + std::to_string(GetCurrentProcessId());
  }

  ScratchFolder folder_{ScratchFolder::Current::Enter};
  std::string tag_;
};

TEST_F(ReportManagerTest, RecordsReachTheEndpointOfTheirEnvWithoutTheDeviceIdentifier) {
  ReportManager& manager = ReportManager::Get();
  manager.Report(tag_, kLoginWindowCard, "click", 0, 0, "110", {"standby-one"});
  manager.Report(tag_, kLoginWindowCard, "view", 11, 0, "110");
  manager.Report(tag_, kLoginWindowCard, "click", 12, 0, "");

  const std::string posts = WaitForPosts(tag_, 3);
  ASSERT_EQ(3, Count(posts, "\"id\":")) << posts;
  EXPECT_EQ(2, Count(posts, "\"path\": \"/tessaria?endpoint=domestic\"")) << posts;  // env 0 and env 12
  EXPECT_EQ(1, Count(posts, "\"path\": \"/tessaria?endpoint=overseas-b\"")) << posts;
  EXPECT_EQ(3, Count(posts, "\"form\": \"json3\"")) << posts;
  EXPECT_EQ(3, Count(posts, "\"accepted\": true")) << posts;
  EXPECT_EQ(1, Count(posts, "standby-one")) << posts;

  const std::string deviceId = GetDeviceId();
  // The identifier is 35 characters. Everything after its first three must appear in no post,
  // while the salted key appears in each.
  ASSERT_EQ(35u, deviceId.size());
  EXPECT_EQ(0, Count(posts, deviceId.substr(3))) << posts;
  EXPECT_EQ(3, Count(posts, StatsDeviceKey(deviceId, "test-salt"))) << posts;

  // Finished tasks come back and are reused: never more than were in flight.
  tessaria::test::WaitUntil([&] { return manager.InFlight() == 0; }, 5000);
  EXPECT_EQ(0u, manager.InFlight());
  // Finished tasks return to the free list, so more reports do not keep adding tasks.
  EXPECT_LE(manager.TaskCount(), 4u);
  manager.Report(tag_ + "again", kLoginWindowCard, "click", 0, 0, "110");
  EXPECT_EQ(1, Count(WaitForPosts(tag_ + "again", 1), "\"id\":"));
  EXPECT_LE(manager.TaskCount(), 4u);
}

TEST_F(ReportManagerTest, ABurstOfRecordsArrivesWholeOnReusedTasks) {
  ReportManager& manager = ReportManager::Get();
  constexpr int kBurst = 30;
  for (int i = 0; i < kBurst; ++i) {
    manager.Report(tag_, kLoginWindowCard, "click", 0, 0, "110", {"burst-" + std::to_string(i) + "-end"});
  }
  const std::string posts = WaitForPosts(tag_, kBurst);
  EXPECT_EQ(kBurst, Count(posts, "\"id\":"));
  for (int i = 0; i < kBurst; ++i) {
    EXPECT_EQ(1, Count(posts, "burst-" + std::to_string(i) + "-end")) << i;  // each once, none mixed up
  }
  tessaria::test::WaitUntil([&] { return manager.InFlight() == 0; }, 5000);
  EXPECT_EQ(0u, manager.InFlight());
  // Thirty reports can need at most one new task each, plus the one made in advance.
  EXPECT_LE(manager.TaskCount(), static_cast<std::size_t>(kBurst) + 1);
}

TEST_F(ReportManagerTest, AnUnreachableEndpointLosesTheRecordQuietly) {
  // Nothing listens on port 9, so the post fails. The task must still come back (InFlight 0) and
  // nothing reaches the collector.
  tessaria::test::WriteFile("configload.ini", "[OPTION]\r\nEVENT_URL_DOMESTIC=http://127.0.0.1:9/tessaria\r\n");
  ReportManager& manager = ReportManager::Get();
  manager.Report(tag_, kLoginWindowCard, "click", 0, 0, "110");
  tessaria::test::WaitUntil([&] { return manager.InFlight() == 0; }, 10000);
  EXPECT_EQ(0u, manager.InFlight());
  EXPECT_EQ(0, Count(PostsWith(tag_), "\"id\":"));
}

// A post over https is never redirected to plain http (whatever the case of
// its scheme): the record does not travel in the clear. A plain post may be
// redirected (307 keeps it a post).
TEST_F(ReportManagerTest, APostOverHttpsIsNeverRedirectedToPlainHttp) {
  // The TLS test server's certificate is verified against this file. It is reset at the end so
  // later cases start without it.
  SetHttpCaFile(tessaria::test::FixturePath("tls_test_ca.pem"));
  const std::string secure = "127.0.0.1:" + std::to_string(tessaria::test::ServerPort("services_tls"));
  const std::string body = "json3=[{\"tag\":\"" + tag_ + "\"}]";
  const auto post = [&](const std::string& url) {
    // A task used directly: a no-op return callback and no pool, so Execute runs the post on this
    // thread before returning.
    ReportTask task([](ReportTask*) {});
    task.Prepare(url, body, nullptr);
    task.Execute();
  };
  // Each case spelling of the scheme gets a 307 redirect to the plain-http collector, and none of
  // these posts may arrive.
  for (const char* scheme : {"https://", "Https://", "HTTPS://"})
    post(scheme + secure + "/redirect?code=307&to=" + Collector() + "/tessaria");
  EXPECT_EQ(0, Count(PostsWith(tag_), "\"id\":"));
  // The same redirect from plain http is followed, and the post arrives once.
  post(tessaria::test::ServerUrl("services_http") + "/redirect?code=307&to=" + Collector() + "/tessaria");
  EXPECT_EQ(1, Count(PostsWith(tag_), "\"id\":"));
  SetHttpCaFile("");
}

TEST_F(ReportManagerTest, RecordsTravelOverVerifiedHttps) {
  const std::string secure =
      "https://127.0.0.1:" + std::to_string(tessaria::test::ServerPort("launcher_stats_collector_tls"));
  const std::string caFile = tessaria::test::FixturePath("standin_ca/tls_test_ca.pem");
  tessaria::test::WriteFile("configload.ini", "[OPTION]\r\nEVENT_URL_DOMESTIC=" + secure + "/tessaria\r\n");
  ReportManager& manager = ReportManager::Get();
  auto listing = [&] {
    std::string text;
    HttpGet(secure + "/_posts?contains=" + tag_, &text);
    return text;
  };

  // Untrusted: the post is refused by the launcher's own verification.
  SetHttpCaFile("");
  // With no CA file the collector's certificate cannot be verified, so this record is refused and
  // lost.
  manager.Report(tag_, kLoginWindowCard, "click", 0, 0, "untrusted");
  tessaria::test::WaitUntil([&] { return manager.InFlight() == 0; }, 10000);
  // The CA file must be set before listing(), because the listing is fetched from the same https
  // server.
  SetHttpCaFile(caFile);
  EXPECT_EQ(0, Count(listing(), "\"id\":"));

  manager.Report(tag_, kLoginWindowCard, "click", 0, 0, "trusted");
  std::string posts;
  tessaria::test::WaitUntil(
      [&] {
        posts = listing();
        return Count(posts, "\"id\":") >= 1;
      },
      15000);
  // The CA file is cleared before the assertions, so a failing EXPECT cannot leave it set for
  // later cases.
  SetHttpCaFile("");
  EXPECT_EQ(1, Count(posts, "\"id\":")) << posts;
  EXPECT_EQ(1, Count(posts, "trusted")) << posts;
}

}  // namespace
