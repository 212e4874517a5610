// libcurl first: it brings winsock2.h, which must come before windows.h.
#include <curl/curl.h>

#include "services/net/http_transfer.h"
#include "services/net/launcher_transfer_setup.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "tests/support/test_paths.h"
#include "web/tests/recording_logger.h"

namespace {

using tessaria::test::ServerPort;
using tessaria::test::ServerUrl;

// The TLS server listens on its own port, separate from the plain one.
std::string TlsUrl() { return "https://127.0.0.1:" + std::to_string(ServerPort("services_tls")); }

std::string TestCaFile() { return tessaria::test::FixturePath("tls_test_ca.pem"); }

// The part of an echo reply after the request line and headers.
std::string EchoedBody(const std::string& reply) {
  // The echo ends its header block with an empty line, so the body starts after the first "\n\n".
  // A reply without one gives an empty body.
  const std::size_t at = reply.find("\n\n");
  return at == std::string::npos ? std::string() : reply.substr(at + 2);
}

class HttpTransferTest : public ::testing::Test {
 protected:
  // Leaves no CA file set, so a test that sets the test CA does not affect the next one.
  void TearDown() override { SetHttpCaFile(""); }
};

TEST_F(HttpTransferTest, GetSendsTheRequestFollowsRedirectsAndKeepsErrorPages) {
  const std::string base = ServerUrl("services_http");
  std::string reply;
  EXPECT_EQ(HttpGet(base + "/echo?apiid=7&x=%20", &reply), CURLE_OK);
  // The echo starts with the request line exactly as sent, escapes included.
  EXPECT_EQ(reply.rfind("GET /echo?apiid=7&x=%20\n", 0), 0u) << reply;
  // The echo prints header names in lowercase; the Host header carries the plain server's port.
  EXPECT_NE(reply.find("host: 127.0.0.1:" + std::to_string(ServerPort("services_http"))), std::string::npos);

  reply.clear();
  // A GET follows the redirect, so the reply is the echo of the target.
  EXPECT_EQ(HttpGet(base + "/redirect", &reply), CURLE_OK);
  EXPECT_EQ(reply.rfind("GET /echo\n", 0), 0u) << reply;

  reply.clear();
  EXPECT_EQ(HttpGet(base + "/notfound", &reply), CURLE_OK);  // status codes are not examined
  EXPECT_EQ(reply, "<html>not found</html>");
}

TEST_F(HttpTransferTest, UnreachableHostFailsWithAnEmptyResponseAndADiagnostic) {
  std::string reply;
  testing::internal::CaptureStdout();
  // Port 1 has no listener, so the connection is refused.
  const int result = HttpGet("http://127.0.0.1:1/echo", &reply);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Connect to failed \n");
  EXPECT_EQ(result, CURLE_COULDNT_CONNECT);
  EXPECT_EQ(reply, "");
  // A POST to the same address fails too and leaves the reply empty.
  EXPECT_NE(HttpPostJson("http://127.0.0.1:1/echo", "{}", &reply, 6), CURLE_OK);
  EXPECT_EQ(reply, "");
}

TEST_F(HttpTransferTest, PostSendsJsonWithItsHeaderAndDoesNotFollowRedirects) {
  const std::string base = ServerUrl("services_http");
  const std::string body = "{\n\t\"account\": \"\xe7\x8e\xa9\xe5\xae\xb6\" \n} \n";
  std::string reply;
  // Tabs, line breaks, trailing spaces and multibyte text must reach the server unchanged.
  EXPECT_EQ(HttpPostJson(base + "/echo", body, &reply, 6), CURLE_OK);
  EXPECT_EQ(reply.rfind("POST /echo\n", 0), 0u) << reply;
  EXPECT_NE(reply.find("\ncontent-type: application/json\n"), std::string::npos) << reply;
  EXPECT_EQ(EchoedBody(reply), body);

  reply.clear();
  // The POST gets the redirect answer itself, which here is empty, and still returns CURLE_OK.
  EXPECT_EQ(HttpPostJson(base + "/redirect", body, &reply, 6), CURLE_OK);
  EXPECT_EQ(reply, "");

  reply.clear();
  EXPECT_EQ(HttpPostJson(base + "/echo", std::string("{\"a\":1}\0tail", 12), &reply, 6), CURLE_OK);
  EXPECT_EQ(EchoedBody(reply), "{\"a\":1}");  // sent up to the first zero byte
}

TEST_F(HttpTransferTest, PostBodiesAreBoundedTo1023Bytes) {
  const std::string base = ServerUrl("services_http");
  std::string reply;
  // The longest body allowed goes through whole.
  const std::string longest(kMaxPostBody, 'b');
  EXPECT_EQ(HttpPostJson(base + "/echo", longest, &reply, 6), CURLE_OK);
  EXPECT_EQ(EchoedBody(reply), longest);
  reply.clear();
  // One byte more is refused with CURLE_BAD_FUNCTION_ARGUMENT, and the reply stays empty.
  EXPECT_EQ(HttpPostJson(base + "/echo", longest + "b", &reply, 6), CURLE_BAD_FUNCTION_ARGUMENT);
  EXPECT_EQ(reply, "");
}

// The replies are small JSON texts: one longer than its bound is refused
// whole, with a line in the log, however much more the server would send.
TEST_F(HttpTransferTest, GetAndPostRepliesAreBoundedToSmallJsonTexts) {
  // The n parameter sets how many 'x' bytes the server sends.
  const std::string big = ServerUrl("services_http") + "/big?n=";
  using Call = std::function<int(const std::string& url, std::string* reply)>;
  const struct {
    const char* name;
    std::size_t bound;
    Call call;
  } calls[] = {
      {"GET", kMaxGetReply, [](const std::string& url, std::string* reply) { return HttpGet(url, reply); }},
      {"POST", kMaxPostReply,
       [](const std::string& url, std::string* reply) { return HttpPostJson(url, "{}", reply, 6); }},
  };
  for (const auto& c : calls) {
    std::string reply;
    // A reply exactly at the bound is kept whole.
    EXPECT_EQ(c.call(big + std::to_string(c.bound), &reply), CURLE_OK) << c.name;
    EXPECT_TRUE(reply == std::string(c.bound, 'x')) << c.name << " " << reply.size();
    // Checks one byte over the bound and a 1 MiB reply; both must fail the same way.
    for (const std::size_t length : {c.bound + 1, std::size_t{1} << 20}) {
      RecordingLogger log;
      reply.clear();
      testing::internal::CaptureStdout();
      // An overlong reply ends with CURLE_FILESIZE_EXCEEDED and no partial text, and a log line
      // names the path and the bound.
      EXPECT_EQ(c.call(big + std::to_string(length), &reply), CURLE_FILESIZE_EXCEEDED) << c.name << " " << length;
      testing::internal::GetCapturedStdout();
      EXPECT_EQ(reply.size(), 0u) << c.name << " " << length;
      EXPECT_TRUE(log.Has("/big is longer than " + std::to_string(c.bound) + " bytes: refused")) << c.name;
    }
  }
}

TEST_F(HttpTransferTest, PostGivesUpAfterItsTimeLimit) {
  std::string reply;
  const DWORD start = GetTickCount();
  EXPECT_EQ(HttpPostJson(ServerUrl("services_http") + "/stall", "{}", &reply, 6), CURLE_OPERATION_TIMEDOUT);
  // A stalled POST runs into its own 6-second limit.
  EXPECT_GE(GetTickCount() - start, 5000u);  // the 6-second limit, not an early failure
  EXPECT_EQ(reply, "");
}

TEST_F(HttpTransferTest, SyncGetAsksForTheWholeRangeAndFailsOverlongReplies) {
  const std::string base = ServerUrl("services_http");
  const std::string echo = HttpGetSync(base + "/echo");
  EXPECT_EQ(echo.rfind("GET /echo\n", 0), 0u) << echo;
  // Every sync GET asks for the range starting at byte 0.
  EXPECT_NE(echo.find("\nrange: bytes=0-\n"), std::string::npos) << echo;
  // 1023 'x' bytes come back whole; 1024 give an empty string instead of a truncated one.
  EXPECT_EQ(HttpGetSync(base + "/big?n=1023"), std::string(kMaxSyncReply, 'x'));
  testing::internal::CaptureStdout();
  EXPECT_EQ(HttpGetSync(base + "/big?n=1024"), "");
  // A sync GET that cannot connect also returns "", with a diagnostic printed on stdout.
  EXPECT_EQ(HttpGetSync("http://127.0.0.1:1/"), "");
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Connect to failed, error : "), std::string::npos) << out;
}

TEST_F(HttpTransferTest, TlsIsAcceptedOnlyWithTheTestCaConfigured) {
  std::string reply;
  testing::internal::CaptureStdout();
  // Without the test CA, all three calls fail verification against the test server's certificate.
  EXPECT_EQ(HttpGet(TlsUrl() + "/echo", &reply), CURLE_PEER_FAILED_VERIFICATION);
  EXPECT_EQ(reply, "");
  EXPECT_EQ(HttpPostJson(TlsUrl() + "/echo", "{}", &reply, 6), CURLE_PEER_FAILED_VERIFICATION);
  EXPECT_EQ(HttpGetSync(TlsUrl() + "/echo"), "");
  testing::internal::GetCapturedStdout();

  // With the test CA set, the same three calls succeed.
  SetHttpCaFile(TestCaFile());
  EXPECT_EQ(HttpGet(TlsUrl() + "/echo", &reply), CURLE_OK);
  EXPECT_EQ(reply.rfind("GET /echo\n", 0), 0u) << reply;
  reply.clear();
  EXPECT_EQ(HttpPostJson(TlsUrl() + "/echo", "{\"s\":1}", &reply, 6), CURLE_OK);
  EXPECT_EQ(EchoedBody(reply), "{\"s\":1}");
  EXPECT_EQ(HttpGetSync(TlsUrl() + "/echo").rfind("GET /echo\n", 0), 0u);
}

// The answer of an https request comes from a verified host: a redirection
// to plain http is not followed, whatever the case of the scheme; http may
// move up to https. The server list at start-up keeps the same rule.
TEST_F(HttpTransferTest, AnHttpsGetIsNeverRedirectedToPlainHttp) {
  // The CA is set so that only the redirect target decides each case.
  SetHttpCaFile(TestCaFile());
  const std::string plain = ServerUrl("services_http");
  const std::string secureHost = "127.0.0.1:" + std::to_string(ServerPort("services_tls"));
  std::string reply;
  testing::internal::CaptureStdout();
  for (const char* scheme : {"https://", "Https://", "HTTPS://"}) {
    reply.clear();
    // The scheme is matched regardless of case: each spelling of https refuses the move to plain
    // http, and the echo is never fetched.
    EXPECT_EQ(HttpGet(scheme + secureHost + "/redirect?to=" + plain + "/echo", &reply), CURLE_UNSUPPORTED_PROTOCOL)
        << scheme;
    EXPECT_EQ(reply.find("GET /echo"), std::string::npos) << reply;
    EXPECT_EQ(HttpGetSync(scheme + secureHost + "/redirect?to=" + plain + "/echo"), "") << scheme;
  }
  // A plain http request may not be redirected to ftp either.
  EXPECT_EQ(HttpGet(plain + "/redirect?to=ftp://127.0.0.1:9/x", &reply), CURLE_UNSUPPORTED_PROTOCOL);
  testing::internal::GetCapturedStdout();
  // https to https and http to https are followed by the sync GET.
  EXPECT_EQ(HttpGetSync(TlsUrl() + "/redirect?to=" + TlsUrl() + "/echo").rfind("GET /echo\n", 0), 0u);
  EXPECT_EQ(HttpGetSync(plain + "/redirect?to=" + TlsUrl() + "/echo").rfind("GET /echo\n", 0), 0u);
  reply.clear();
  reply.clear();
  // The asynchronous GET follows the same two allowed redirects.
  EXPECT_EQ(HttpGet(TlsUrl() + "/redirect?to=" + TlsUrl() + "/echo", &reply), CURLE_OK);
  EXPECT_EQ(reply.rfind("GET /echo\n", 0), 0u) << reply;
  reply.clear();
  EXPECT_EQ(HttpGet(plain + "/redirect?to=" + TlsUrl() + "/echo", &reply), CURLE_OK);
  EXPECT_EQ(reply.rfind("GET /echo\n", 0), 0u) << reply;
}

// The time limits of every kind of launcher transfer, pinned (a stalled
// service holds the player's sign-in, the server list his start-up).
TEST_F(HttpTransferTest, EachKindOfTransferHasItsTimeLimits) {
  struct Case {
    const char* what;
    nettransport::TransferSetup setup;
    long connect, whole, lowSpeed;
    bool follows;
  } cases[] = {
      {"GET", GetTransferSetup(), 10, 30, 6, true},
      {"server list", ServerListTransferSetup(), 10, 30, 6, true},
      {"statistics", StatisticsTransferSetup(), 15, 20, 8, true},
      {"post of 6 s", PostTransferSetup(6), 6, 6, 0, false},
      {"post of 45 s", PostTransferSetup(45), 10, 45, 0, false},
      {"post without a limit of its own", PostTransferSetup(0), 10, 30, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.connect, c.setup.connectTimeoutSeconds);
    EXPECT_EQ(c.whole, c.setup.timeoutSeconds);
    EXPECT_EQ(c.lowSpeed, c.setup.lowSpeedSeconds);
    EXPECT_EQ(1, c.setup.lowSpeedBytesPerSecond);
    EXPECT_EQ(c.follows, c.setup.followRedirects);
  }
}

// The limits take effect: a GET whose answer stalls ends after its low-speed
// time, long before its whole-transfer limit.
TEST_F(HttpTransferTest, AStalledGetEndsAfterItsLowSpeedTime) {
  std::string reply;
  const DWORD start = GetTickCount();
  testing::internal::CaptureStdout();
  // The GET's low-speed limit ends it before the server's reply, and well before the 30-second
  // limit.
  EXPECT_EQ(HttpGet(ServerUrl("services_http") + "/stall", &reply), CURLE_OPERATION_TIMEDOUT);
  testing::internal::GetCapturedStdout();
  const DWORD took = GetTickCount() - start;
  EXPECT_GE(took, 5000u);   // not an early failure
  EXPECT_LT(took, 14000u);  // the server would answer after 15 s
  EXPECT_EQ(reply, "");
}

}  // namespace
