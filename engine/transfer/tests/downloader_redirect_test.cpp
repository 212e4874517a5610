// The engine's downloads keep the one redirection rule of every transfer
// (nettransport/transfer_setup.h): only http and https, and an https address
// (its scheme in any case) is redirected only to https. Against the plain
// and TLS request servers of the launcher's tests.
#include <gtest/gtest.h>

#include <curl/curl.h>

#include <string>

#include "tests/support/scratch_folder.h"
#include "tests/support/test_paths.h"
#include "transfer/downloader.h"

namespace {

TEST(Downloader, FollowsRedirectionsOnlyToTheWebsSchemesAndKeepsHttps) {
  // The engine trusts the test CA through its setting, read from the
  // current folder.
  tessaria::test::ScratchFolder folder(tessaria::test::ScratchFolder::Current::Enter);
  tessaria::test::WriteFile("configbase.ini",
                            "[OPTION]\r\nHTTPS_CA_FILE=" + tessaria::test::FixturePath("tls_test_ca.pem") + "\r\n");
  const std::string plain = tessaria::test::ServerUrl("services_http");
  const std::string secure = "127.0.0.1:" + std::to_string(tessaria::test::ServerPort("services_tls"));
  struct Case {
    std::string url;
    int result;
  } cases[] = {
      {"https://" + secure + "/redirect?to=https://" + secure + "/echo", CURLE_OK},
      {plain + "/redirect?to=https://" + secure + "/echo", CURLE_OK},
      {"https://" + secure + "/redirect?to=" + plain + "/echo", CURLE_UNSUPPORTED_PROTOCOL},
      {"Https://" + secure + "/redirect?to=" + plain + "/echo", CURLE_UNSUPPORTED_PROTOCOL},
      {plain + "/redirect?to=ftp://127.0.0.1:9/patch.zip", CURLE_UNSUPPORTED_PROTOCOL},
      {"ftp://127.0.0.1:9/patch.zip", CURLE_UNSUPPORTED_PROTOCOL},
  };
  for (const Case& c : cases) {
    Downloader downloader;
    EXPECT_EQ(c.result == CURLE_OK, Request(&downloader, c.url.c_str())) << c.url;
    EXPECT_EQ(c.result, downloader.CurlResult()) << c.url;
  }
}

}  // namespace
