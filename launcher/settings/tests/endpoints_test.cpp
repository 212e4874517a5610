// Every host is a setting: configload over configbase over the build default.
#include "settings/endpoints.h"

#include <gtest/gtest.h>

#include "settings/tests/memory_profile_store.h"
#include "settings/layered_setting.h"
#include "settings/page_roles.h"
#include "settings/url_rules.h"

namespace {

// The base that the build defaults resolve to in these tests; pages expect the same host over
// https.
const char kLocal[] = "http://127.0.0.1:9";

// With an empty store, every lookup falls through to the build default. Apiids 110 and 400 land on
// the same base, and every env and both report editions give one address.
TEST(EndpointsTest, BuildDefaultsStayOnThisMachine) {
  MemoryProfileStore store;
  EXPECT_EQ(std::string(kLocal) + "/loadset/loadresget.php?apiid=110", SettingsServiceUrl(store, "110"));
  EXPECT_EQ(std::string(kLocal) + "/loadset/loadresget.php?apiid=400", SettingsServiceUrl(store, "400"));
  EXPECT_EQ(std::string(kLocal) + "/game/version.json", VersionFileUrl(store, false, 0));
  EXPECT_EQ(std::string(kLocal) + "/web/game/version.json", VersionFileUrl(store, true, 10));
  for (int env : {0, 1, 10, 11}) EXPECT_EQ(std::string(kLocal) + "/tessaria", EventEndpoint(store, env)) << env;
  EXPECT_EQ(std::string(kLocal) + "/tessaria", ReportEndpoint(store, false));
  EXPECT_EQ(std::string(kLocal) + "/tessaria", ReportEndpoint(store, true));
  for (const char* role : {"HOME_DOMESTIC", "HOME_OVERSEAS", "SERVICE_DOMESTIC", "SERVICE_OVERSEAS", "PRIVACY", "TERMS",
                           "CHILDREN_PRIVACY", "LICENSE", "NEWS_DOMESTIC", "NEWS_OVERSEAS"}) {
    const std::string url = PageUrl(store, role);
    // rfind with position 0 checks that the URL starts with the https base.
    EXPECT_EQ(0u, url.rfind("https://127.0.0.1:9/", 0)) << role << " " << url;  // pages are https
    EXPECT_TRUE(IsHttpUrl(url)) << role;
  }
  EXPECT_EQ("https://127.0.0.1:9/newspage/", PageUrl(store, "NEWS_DOMESTIC"));
  // There is no extra CA file by default, so the system store alone applies.
  EXPECT_EQ("", HttpsCaFile(store));
}

// Each write adds a higher layer. The empty configload value and the key in another section then
// show that only a non-empty [OPTION] value overrides the layer below.
TEST(EndpointsTest, ConfigloadOverConfigbaseOverTheBuild) {
  MemoryProfileStore store;
  EXPECT_EQ("built", LayeredSetting(store, "K", "built"));
  store.Write(kConfigBaseFile, "OPTION", "K", "base");
  EXPECT_EQ("base", LayeredSetting(store, "K", "built"));
  store.Write(kConfigLoadFile, "OPTION", "K", "load");
  EXPECT_EQ("load", LayeredSetting(store, "K", "built"));
  store.Write(kConfigLoadFile, "OPTION", "K", "");  // empty counts as missing
  EXPECT_EQ("base", LayeredSetting(store, "K", "built"));
  store.Write(kConfigLoadFile, "OTHER", "K", "elsewhere");
  EXPECT_EQ("base", LayeredSetting(store, "K", "built"));
}

// 399 and 400 sit on either side of the domestic/overseas split. The domestic base's trailing
// slash is not doubled, and the overseas base's port is kept.
TEST(EndpointsTest, SettingsServiceByApiid) {
  MemoryProfileStore store;
  store.Write(kConfigBaseFile, "OPTION", "SETTINGS_URL_DOMESTIC", "https://cn.test/");
  store.Write(kConfigBaseFile, "OPTION", "SETTINGS_URL_OVERSEAS", "https://global.test:8090");
  EXPECT_EQ("https://cn.test/loadset/loadresget.php?apiid=110", SettingsServiceUrl(store, "110"));
  EXPECT_EQ("https://cn.test/loadset/loadresget.php?apiid=399", SettingsServiceUrl(store, "399"));
  EXPECT_EQ("https://global.test:8090/loadset/loadresget.php?apiid=400", SettingsServiceUrl(store, "400"));
  EXPECT_EQ("https://global.test:8090/loadset/loadresget.php?apiid=12345", SettingsServiceUrl(store, "12345"));
}

// Only dev value 1 selects the test version file; 0 and 2 both get version.json, and the overseas
// base uses the /web/game path.
TEST(EndpointsTest, VersionFileByEdition) {
  MemoryProfileStore store;
  store.Write(kConfigLoadFile, "OPTION", "VERSION_URL_DOMESTIC", "https://v.cn");
  store.Write(kConfigLoadFile, "OPTION", "VERSION_URL_OVERSEAS", "https://v.global");
  EXPECT_EQ("https://v.cn/game/version.json", VersionFileUrl(store, false, 0));
  EXPECT_EQ("https://v.cn/game/version-test.json", VersionFileUrl(store, false, 1));
  EXPECT_EQ("https://v.cn/game/version.json", VersionFileUrl(store, false, 2));
  EXPECT_EQ("https://v.global/web/game/version.json", VersionFileUrl(store, true, 10));
}

TEST(EndpointsTest, EventAndReportEndpoints) {
  MemoryProfileStore store;
  for (const char* key : {"EVENT_URL_DOMESTIC", "EVENT_URL_TEST", "EVENT_URL_OVERSEAS_A", "EVENT_URL_OVERSEAS_B",
                          "STATS_URL_DOMESTIC", "STATS_URL_OVERSEAS"}) {
    // Each key gets a value that names it, so a mismatch shows which key was picked.
    store.Write(kConfigLoadFile, "OPTION", key, std::string("http://c/") + key);
  }
  struct Case {
    int env;
    const char* key;
  };
  // Envs 2, 9, 12 and -1 show that anything other than 1, 10 and 11 goes to the domestic event
  // address.
  for (const Case& c :
       {Case{0, "EVENT_URL_DOMESTIC"}, Case{1, "EVENT_URL_TEST"}, Case{2, "EVENT_URL_DOMESTIC"},
        Case{9, "EVENT_URL_DOMESTIC"}, Case{10, "EVENT_URL_OVERSEAS_A"}, Case{11, "EVENT_URL_OVERSEAS_B"},
        Case{12, "EVENT_URL_DOMESTIC"}, Case{-1, "EVENT_URL_DOMESTIC"}}) {
    EXPECT_EQ(std::string("http://c/") + c.key, EventEndpoint(store, c.env)) << c.env;
  }
  EXPECT_EQ("http://c/STATS_URL_DOMESTIC", ReportEndpoint(store, false));
  EXPECT_EQ("http://c/STATS_URL_OVERSEAS", ReportEndpoint(store, true));
}

TEST(EndpointsTest, PagesByRole) {
  MemoryProfileStore store;
  store.Write(kConfigBaseFile, "OPTION", "PAGE_URL_HOME_DOMESTIC", "https://home.test/");
  // REGISTER has no build default but is still read from the files.
  store.Write(kConfigBaseFile, "OPTION", "PAGE_URL_REGISTER", "https://register.test/");
  EXPECT_EQ("https://home.test/", PageUrl(store, "HOME_DOMESTIC"));
  EXPECT_EQ("https://register.test/", PageUrl(store, "REGISTER"));  // a role the build does not know
  // UNKNOWN has neither a setting nor a build default, so it comes out empty.
  EXPECT_EQ("", PageUrl(store, "UNKNOWN"));
  // These roles, the empty one included, fail the A-Z, 0-9 and "_" rule.
  for (const char* bad : {"", "home_domestic", "HOME DOMESTIC", "HOME=X", "../X"}) {
    EXPECT_EQ("", PageUrl(store, bad)) << bad;
  }
}

// Home, service and news roles follow the edition; the other roles come out the same either way.
TEST(EndpointsTest, PageSettingRoleByEdition) {
  EXPECT_EQ("HOME_DOMESTIC", PageSettingRole(WebPageRole::kHome, false));
  EXPECT_EQ("HOME_OVERSEAS", PageSettingRole(WebPageRole::kHome, true));
  EXPECT_EQ("SERVICE_OVERSEAS", PageSettingRole(WebPageRole::kCustomerService, true));
  EXPECT_EQ("PRIVACY", PageSettingRole(WebPageRole::kPrivacyPolicy, true));
  EXPECT_EQ("TERMS", PageSettingRole(WebPageRole::kTerms, false));
  EXPECT_EQ("CHILDREN_PRIVACY", PageSettingRole(WebPageRole::kChildrenPrivacy, false));
  EXPECT_EQ("LICENSE", PageSettingRole(WebPageRole::kLicence, false));
  EXPECT_EQ("NEWS_DOMESTIC", PageSettingRole(WebPageRole::kNews, false));
}

TEST(UrlRulesTest, OnlyHttpAddressesWithoutControlCharacters) {
  // The scheme is matched without regard to case, and a space after the host part is accepted.
  for (const char* good : {"http://a", "https://127.0.0.1:8443/update/", "HTTP://A/b?c=d&e", "https://x/ y"}) {
    EXPECT_TRUE(IsHttpUrl(good)) << good;
  }
  // Rejected: other schemes, file and drive paths, a scheme with no host, a leading space, and
  // CR/LF, tab or DEL anywhere.
  for (const char* bad :
       {"", "http://", "https://", "ftp://a/", "file:///c:/x", "javascript:alert(1)", "\\\\host\\x", "c:\\game",
        "http:/a", " http://a", "http://a/\r\n[OPTION]", "http://a\tb", "http://a/\x7f"}) {
    EXPECT_FALSE(IsHttpUrl(bad)) << Printable(bad);
  }
  // Printable shows each control character as "?". The literal is split so that "\x01" and "c" are
  // not read together as one hex escape.
  EXPECT_EQ("a?b?c", Printable("a\nb\x01"
                               "c"));
  for (const char* https : {"https://a", "HTTPS://127.0.0.1:14000/login/auth_security"}) EXPECT_TRUE(IsHttpsUrl(https));
  // IsHttpsUrl demands exactly the https scheme and still refuses control characters and an empty
  // host.
  for (const char* other : {"http://a", "https://", "https://a/\r\n", "httpsx://a", "", "ftp://a"})
    EXPECT_FALSE(IsHttpsUrl(other)) << Printable(other);
}

}  // namespace

// The account service: the test endpoint for dev value 1, the edition's
// production host otherwise, each with the port rule unless its base names a
// port.
TEST(EndpointsTest, AuthServiceByDevValueWithItsPorts) {
  MemoryProfileStore store;
  // With an empty store, dev 0 and dev 1 both get the build default, whose own port 9 is kept.
  EXPECT_EQ("https://127.0.0.1:9/login/auth_security", AuthServiceUrl(store, 0, false, 3));
  EXPECT_EQ("https://127.0.0.1:9/login/auth_security", AuthServiceUrl(store, 1, false, 3));
  store.Write(kConfigBaseFile, "OPTION", "AUTH_URL_DOMESTIC", "https://cn.test");
  store.Write(kConfigBaseFile, "OPTION", "AUTH_URL_OVERSEAS", "https://global.test/");
  store.Write(kConfigBaseFile, "OPTION", "AUTH_URL_TEST", "https://[::1]/");
  struct Case {
    int dev;
    bool overseas;
    int random;
    const char* url;
  } cases[] = {
      {0, false, 0, "https://cn.test:14100/login/auth_security"},
      {0, false, 5, "https://cn.test:14150/login/auth_security"},
      {2, false, 9, "https://cn.test:14130/login/auth_security"},
      {10, true, 1, "https://global.test:14110/login/auth_security"},
      {1, false, 4, "https://[::1]:14000/login/auth_security"},
      {1, true, 4, "https://[::1]:14000/login/auth_security"},  // every request of dev 1 goes to the test endpoint
  };
  // The expected ports fit 14100 + 10 × (random % 6): 0 gives 14100, 5 gives 14150, 9 gives 14130
  // and 1 gives 14110. The test base gets 14000 whatever random is, and a trailing slash is
  // dropped before the port goes in.
  for (const Case& c : cases) EXPECT_EQ(c.url, AuthServiceUrl(store, c.dev, c.overseas, c.random)) << c.url;
  store.Write(kConfigLoadFile, "OPTION", "AUTH_URL_DOMESTIC", "https://127.0.0.1:41234/base");
  // A configload base that names its own port and a path keeps both, and the sign-in path is
  // appended after /base; random plays no part.
  EXPECT_EQ("https://127.0.0.1:41234/base/login/auth_security", AuthServiceUrl(store, 0, false, 2));
}
