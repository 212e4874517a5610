// What the log shows of a transfer refused by a proxy: never the query of a
// verification request, nor credentials in the URL.
#include "nettransport/proxy_log_line.h"

#include <gtest/gtest.h>

namespace {

TEST(ProxyLogLine, ShowsSchemeHostAndPathOnly) {
  struct Case {
    const char* url;
    const char* shown;
  } cases[] = {
      {"https://auth.example/verify/sms?phone=13800138000&account=10001&code=482913",
       "https://auth.example/verify/sms"},
      {"http://127.0.0.1:8080/a/b.zip?version=1.0.0.2", "http://127.0.0.1:8080/a/b.zip"},
      {"https://user:secret@auth.example:8443/mail#code=1", "https://auth.example:8443/mail"},
      {"https://auth.example?email=a@b.example", "https://auth.example"},
      {"https://auth.example/p@th", "https://auth.example/p@th"},
      {"http://update.example/", "http://update.example/"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(nettransport::UrlForLog(c.url), c.shown) << c.url;
}

TEST(ProxyLogLine, TheCredentialsLineKeepsTheSecretsOut) {
  const std::string line = nettransport::ProxyCredentialsLine(
      "http://127.0.0.1:3128", "https://auth.example/verify/mail?email=player@mail.example&account=10001&code=482913");
  EXPECT_NE(line.find("proxy http://127.0.0.1:3128 asks for a user name and password (HTTP 407)"), std::string::npos)
      << line;
  EXPECT_NE(line.find(": https://auth.example/verify/mail failed;"), std::string::npos) << line;
  for (const char* secret : {"player@mail.example", "10001", "482913", "?"}) {
    EXPECT_EQ(line.find(secret), std::string::npos) << secret << " in " << line;
  }
  EXPECT_NE(nettransport::ProxyCredentialsLine("p", nullptr).find("407"), std::string::npos);
}

}  // namespace
