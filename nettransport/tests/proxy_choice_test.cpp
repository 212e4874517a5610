// The proxy a transfer takes, from settings written as Windows stores the
// current user's proxy (ProxyServer, ProxyOverride) or as the PROXY setting.
#include "nettransport/proxy_choice.h"

#include <gtest/gtest.h>

namespace {

using nettransport::BypassesProxy;
using nettransport::ProxyForUrl;
using nettransport::ProxyServerForScheme;
using nettransport::ProxySettings;

TEST(ProxyChoice, ServerListForms) {
  struct Case {
    const char* servers;
    const char* scheme;
    const char* expected;
  } cases[] = {
      {"127.0.0.1:8080", "http", "http://127.0.0.1:8080"},
      {"127.0.0.1:8080", "https", "http://127.0.0.1:8080"},
      {"proxy.example", "http", "http://proxy.example:80"},
      {"http://proxy.example:3128/", "https", "http://proxy.example:3128"},
      {"HTTP://Proxy.example:3128", "http", "http://Proxy.example:3128"},
      {"http=p1:81;https=p2:82", "http", "http://p1:81"},
      {"http=p1:81;https=p2:82", "https", "http://p2:82"},
      {" http = p1:81 ; https=p2:82 ", "https", "http://p2:82"},
      {"HTTPS=p2:82", "https", "http://p2:82"},
      {"http=p1:81", "https", ""},                        // no entry for https: direct
      {"ftp=p3:21;p4:8080", "https", "http://p4:8080"},   // a general entry covers the rest
      {"https=p2:82;p4:8080", "https", "http://p2:82"},   // the scheme's own entry wins
      {"socks=s:1080", "http", ""},                       // no HTTP proxy at all
      {"https://tls-proxy:443", "http", ""},              // not spoken to
      {"user:secret@p5:8080", "http", "http://p5:8080"},  // credentials are never sent
      {"[::1]:8080", "http", "http://[::1]:8080"},
      {"p6:0", "http", ""},
      {"p6:99999", "http", ""},
      {"p6:80x", "http", ""},
      {":8080", "http", ""},
      {"", "http", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.servers) + " for " + c.scheme);
    EXPECT_EQ(ProxyServerForScheme(c.servers, c.scheme), c.expected);
  }
}

TEST(ProxyChoice, BypassList) {
  struct Case {
    const char* bypass;
    const char* host;
    int port;
    bool expected;
  } cases[] = {
      {"<local>", "updates", 80, true},
      {"<local>", "localhost", 80, true},
      {"<local>", "127.0.0.1", 80, false},  // an address has dots: not local by that rule
      {"<local>", "update.example", 80, false},
      {"*.example.com", "cdn.example.com", 80, true},
      {"*.example.com", "example.com", 80, false},
      {"*.EXAMPLE.com", "Cdn.Example.COM", 80, true},
      {"10.*;192.168.*", "192.168.4.1", 80, true},
      {"10.*;192.168.*", "110.1.1.1", 80, false},
      {"127.0.0.1", "127.0.0.1", 8080, true},
      {"127.0.0.1:8080", "127.0.0.1", 8080, true},
      {"127.0.0.1:8080", "127.0.0.1", 8081, false},
      {"http://intranet", "intranet", 80, true},
      {"a.example; b.example", "b.example", 443, true},
      {"*", "anything.example", 443, true},
      {"", "anything.example", 443, false},
      {";;", "anything.example", 443, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.bypass) + " for " + c.host + ":" + std::to_string(c.port));
    EXPECT_EQ(BypassesProxy(c.bypass, c.host, c.port), c.expected);
  }
}

TEST(ProxyChoice, ProxyForUrl) {
  ProxySettings settings;
  settings.servers = "http=127.0.0.1:3128;https=127.0.0.1:3129";
  settings.bypass = "<local>;*.internal";
  EXPECT_EQ(ProxyForUrl(settings, "http://update.example/x"), "") << "not enabled: direct";
  settings.enabled = true;
  EXPECT_EQ(ProxyForUrl(settings, "http://update.example/x"), "http://127.0.0.1:3128");
  EXPECT_EQ(ProxyForUrl(settings, "https://update.example:8443/x?y=1"), "http://127.0.0.1:3129");
  EXPECT_EQ(ProxyForUrl(settings, "HTTP://127.0.0.1:9/"), "http://127.0.0.1:3128");
  EXPECT_EQ(ProxyForUrl(settings, "http://localhost:9000/a"), "");
  EXPECT_EQ(ProxyForUrl(settings, "https://files.internal/a"), "");
  EXPECT_EQ(ProxyForUrl(settings, "http://user:pw@files.internal:81/a"), "");
  EXPECT_EQ(ProxyForUrl(settings, "not a url"), "");
}

}  // namespace
