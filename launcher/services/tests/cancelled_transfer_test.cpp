// Shutdown's cancellation of the launcher's transfers. It cannot be undone,
// so these cases have a test program of their own.
#include <curl/curl.h>

#include "services/net/http_transfer.h"
#include "services/net/transfer_cancellation.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "tests/support/test_paths.h"
#include "tests/support/wait_until.h"

namespace {

using tessaria::test::ServerUrl;

// A transfer cancelled halfway is a failure: nothing of the part that came
// is handed out as the answer, and it ends at once instead of waiting for
// the rest. Every transfer started afterwards fails at once as well.
TEST(CancelledTransfer, FailsWithNothingOfThePartThatCame) {
  const std::string base = ServerUrl("services_http");
  const std::string partial = base + "/partial?n=200&tag=" + std::to_string(GetCurrentProcessId());
  std::string syncReply = "not returned";
  std::string reply;
  std::string postReply;
  int result = CURLE_OK;
  int postResult = CURLE_OK;
  std::thread syncGet([&] { syncReply = HttpGetSync(partial); });
  std::thread get([&] { result = HttpGet(partial, &reply); });
  std::thread post([&] { postResult = HttpPostJson(partial, "{}", &postReply, 10); });
  // The first halves are sent; the rest would come after 15 s.
  EXPECT_TRUE(tessaria::test::WaitUntil(
      [&] { return HttpGetSync(base + "/_halves?tag=" + std::to_string(GetCurrentProcessId())) == "3"; }, 10000));
  const DWORD cancelled = GetTickCount();
  CancelLauncherTransfers();
  syncGet.join();
  get.join();
  post.join();
  EXPECT_GT(2000u, GetTickCount() - cancelled);
  EXPECT_EQ(syncReply, "");
  EXPECT_EQ(result, CURLE_ABORTED_BY_CALLBACK);
  EXPECT_EQ(reply, "");
  EXPECT_EQ(postResult, CURLE_ABORTED_BY_CALLBACK);
  EXPECT_EQ(postReply, "");

  testing::internal::CaptureStdout();
  EXPECT_EQ(HttpGetSync(base + "/echo"), "");
  reply.clear();
  EXPECT_EQ(HttpGet(base + "/echo", &reply), CURLE_ABORTED_BY_CALLBACK);
  EXPECT_EQ(HttpPostJson(base + "/echo", "{}", &reply, 6), CURLE_ABORTED_BY_CALLBACK);
  EXPECT_EQ(reply, "");
  // Cancelled on purpose: no failure line for it.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

}  // namespace
