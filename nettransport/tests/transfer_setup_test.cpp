// The shared set-up against real HTTPS servers on 127.0.0.1: verification of
// the peer (trusted CA file, system store only, a certificate from another
// CA) and of the host name, the time limits and redirections (to a plain
// HTTP server too).
#include "nettransport/transfer_setup.h"

#include <gtest/gtest.h>

#include <string>

#include "handles/curl_handles.h"
#include "tests/support/test_paths.h"

namespace {

using nettransport::ApplyTransferSetup;
using nettransport::TransferSetup;
using tessaria::test::FixturePath;
using tessaria::test::ServerPort;

size_t Append(char* data, size_t size, size_t count, void* target) {
  static_cast<std::string*>(target)->append(data, size * count);
  return size * count;
}

struct Outcome {
  CURLcode result = CURLE_FAILED_INIT;
  long status = 0;
  std::string body;
};

// One GET with the setup; `resolveTo127` makes libcurl reach the host of the
// URL at 127.0.0.1 (a name the server's certificate does not carry).
Outcome Get(const std::string& url, const TransferSetup& setup, const std::string& resolveTo127 = "") {
  static const CURLcode initialised = curl_global_init(CURL_GLOBAL_ALL);
  (void)initialised;
  Outcome outcome;
  CurlEasy curl;
  if (!curl) return outcome;
  ApplyTransferSetup(curl.get(), setup);
  CurlHeaderList resolve;  // host:port:address lines
  if (!resolveTo127.empty()) {
    resolve.Append(resolveTo127.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_RESOLVE, resolve.get());
  }
  nettransport::SetTransferUrl(curl.get(), setup, url.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &Append);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &outcome.body);
  outcome.result = curl_easy_perform(curl.get());
  curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &outcome.status);
  return outcome;
}

std::string Port(const char* server) { return std::to_string(ServerPort(server)); }
std::string TestCa() { return FixturePath("tls_test_ca.pem"); }

TEST(TransferSetup, TlsIsVerifiedForPeerAndHostName) {
  const std::string trusted = "https://127.0.0.1:" + Port("nettransport_tls") + "/echo";
  const std::string foreign = "https://127.0.0.1:" + Port("nettransport_foreign_tls") + "/echo";
  const std::string otherName = "https://tessaria.invalid:" + Port("nettransport_tls") + "/echo";
  const std::string resolve = "tessaria.invalid:" + Port("nettransport_tls") + ":127.0.0.1";
  struct Case {
    const char* what;
    std::string url;
    std::string caFile;
    std::string resolve;
    CURLcode expected;
  } cases[] = {
      {"the test CA trusted", trusted, TestCa(), "", CURLE_OK},
      {"the system store only", trusted, "", "", CURLE_PEER_FAILED_VERIFICATION},
      {"a certificate from another CA", foreign, TestCa(), "", CURLE_PEER_FAILED_VERIFICATION},
      {"a name the certificate does not carry", otherName, TestCa(), resolve, CURLE_PEER_FAILED_VERIFICATION},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TransferSetup setup;
    setup.caFile = c.caFile;
    const Outcome outcome = Get(c.url, setup, c.resolve);
    EXPECT_EQ(outcome.result, c.expected);
    if (c.expected == CURLE_OK) {
      EXPECT_EQ(outcome.status, 200);
      EXPECT_EQ(outcome.body.rfind("GET /echo\n", 0), 0u) << outcome.body;
    } else {
      EXPECT_EQ(outcome.body, "") << "nothing may be received from an unverified peer";
    }
  }
}

// With the system store in use a CA file that cannot be read is no error of
// its own (libcurl reports the certificate or the handshake): it only adds
// nothing to what is trusted.
TEST(TransferSetup, AMissingCaFileTrustsNothingMore) {
  TransferSetup setup;
  setup.caFile = FixturePath("no-such-ca.pem");
  const Outcome outcome = Get("https://127.0.0.1:" + Port("nettransport_tls") + "/echo", setup);
  EXPECT_NE(outcome.result, CURLE_OK);
  EXPECT_EQ(outcome.body, "");
}

TEST(TransferSetup, TimeLimitsEndAStalledAnswer) {
  // The server answers /stall only after 15 s.
  const std::string stall = "https://127.0.0.1:" + Port("nettransport_tls") + "/stall";
  TransferSetup lowSpeed;
  lowSpeed.caFile = TestCa();
  lowSpeed.lowSpeedSeconds = 1;
  TransferSetup whole;
  whole.caFile = TestCa();
  whole.timeoutSeconds = 1;
  for (const TransferSetup& setup : {lowSpeed, whole}) {
    const Outcome outcome = Get(stall, setup);
    EXPECT_EQ(outcome.result, CURLE_OPERATION_TIMEDOUT);
    EXPECT_EQ(outcome.body, "");
  }
}

TEST(TransferSetup, RedirectionsAreFollowedOnlyWhenAsked) {
  const std::string redirect = "https://127.0.0.1:" + Port("nettransport_tls") + "/redirect";
  TransferSetup setup;
  setup.caFile = TestCa();
  Outcome followed = Get(redirect, setup);
  EXPECT_EQ(followed.result, CURLE_OK);
  EXPECT_EQ(followed.status, 200);
  EXPECT_EQ(followed.body.rfind("GET /echo\n", 0), 0u) << followed.body;

  setup.followRedirects = false;
  const Outcome kept = Get(redirect, setup);
  EXPECT_EQ(kept.result, CURLE_OK);
  EXPECT_EQ(kept.status, 302);
}

// One rule for every transfer of the engine and the launcher: the web's two
// schemes only, and an https transfer stays https whatever the case of its
// scheme; a plain http one may move up to https.
TEST(TransferSetup, RedirectionsKeepHttpsAndTheWebsSchemes) {
  const std::string secure = "127.0.0.1:" + Port("nettransport_tls");
  const std::string plain = "http://127.0.0.1:" + Port("nettransport_http");
  struct Case {
    std::string url;
    CURLcode expected;
  } cases[] = {
      {"https://" + secure + "/redirect?to=" + plain + "/echo", CURLE_UNSUPPORTED_PROTOCOL},
      {"Https://" + secure + "/redirect?to=" + plain + "/echo", CURLE_UNSUPPORTED_PROTOCOL},
      {"HTTPS://" + secure + "/redirect?to=" + plain + "/echo", CURLE_UNSUPPORTED_PROTOCOL},
      {"hTtPs://" + secure + "/redirect?to=" + plain + "/echo&code=301", CURLE_UNSUPPORTED_PROTOCOL},
      {"https://" + secure + "/redirect?to=https://" + secure + "/echo", CURLE_OK},
      {plain + "/redirect?to=https://" + secure + "/echo", CURLE_OK},
      {plain + "/redirect?to=" + plain + "/echo", CURLE_OK},
      {plain + "/redirect?to=ftp://127.0.0.1:" + Port("nettransport_http") + "/echo", CURLE_UNSUPPORTED_PROTOCOL},
      {plain + "/redirect?to=ftps://127.0.0.1:9/x", CURLE_UNSUPPORTED_PROTOCOL},
      {plain + "/redirect?to=file:///c:/windows/win.ini", CURLE_UNSUPPORTED_PROTOCOL},
      {"ftp://127.0.0.1:" + Port("nettransport_http") + "/echo", CURLE_UNSUPPORTED_PROTOCOL},
      {"file:///c:/windows/win.ini", CURLE_UNSUPPORTED_PROTOCOL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    TransferSetup setup;
    setup.caFile = TestCa();
    const Outcome outcome = Get(c.url, setup);
    EXPECT_EQ(outcome.result, c.expected);
    if (c.expected == CURLE_OK) {
      EXPECT_EQ(outcome.body.rfind("GET /echo\n", 0), 0u) << outcome.body;
    } else {
      EXPECT_EQ(outcome.body.find("GET /echo"), std::string::npos) << outcome.body;
    }
  }
}

TEST(TransferSetup, TheHttpsSchemeInAnyCase) {
  for (const char* url : {"https://a", "HTTPS://a", "Https://a", "hTTps://"})
    EXPECT_TRUE(nettransport::IsHttpsAddress(url)) << url;
  for (const char* url : {"http://a", "https:/a", "https", "", " https://a", "httpsx://a"})
    EXPECT_FALSE(nettransport::IsHttpsAddress(url)) << url;
  EXPECT_FALSE(nettransport::IsHttpsAddress(nullptr));
}

}  // namespace
