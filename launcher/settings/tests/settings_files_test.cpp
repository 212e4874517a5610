// The settings on real INI files through the private-profile functions, and
// the settings service's list fetched over HTTP.
#include <windows.h>

#include <gtest/gtest.h>

#include "tests/support/scratch_folder.h"
#include "services/net/http_transfer.h"
#include "settings/endpoints.h"
#include "settings/language.h"
#include "settings/launcher_settings.h"
#include "settings/layered_setting.h"
#include "settings/profile_store.h"
#include "settings/server_list.h"
#include "tests/support/test_paths.h"

namespace {

using tessaria::test::ScratchFolder;

// Reads the OPTION key straight from the file with the Windows call rather than through
// ProfileStore, so the check sees what actually reached the file. "<missing>" marks an absent key.
std::string Ini(const char* file, const char* key) {
  char value[1024] = {};
  GetPrivateProfileStringA("OPTION", key, "<missing>", value, sizeof value, file);
  return value;
}

// Entering the scratch folder makes it the current directory, so the relative INI names used by
// the store resolve there.
TEST(SettingsFilesTest, ReadsTheReleaseAndEnvironmentFiles) {
  ScratchFolder folder(ScratchFolder::Current::Enter);
  tessaria::test::WriteFile("configbase.ini", "[OPTION]\r\ndev=10\r\napiid=4x0\r\nEVENT_URL_TEST=http://base/\r\n");
  tessaria::test::WriteFile("configload.ini", "[OPTION]\r\nEVENT_URL_TEST=http://load/\r\n");
  ProfileStore& store = SystemProfileStore();

  LauncherSettings settings;
  // dev=10 in configbase.ini puts the settings in the overseas edition.
  settings.ReadDev(store);
  EXPECT_TRUE(settings.IsOverseas());
  EXPECT_EQ("110", ReadApiidSetting(store));  // not a number
  // With 1, the key in configload.ini wins over the one in configbase.ini. After it is deleted,
  // the configbase.ini key is used. With 0, neither file's EVENT_URL_TEST is used and the built-in
  // address is returned.
  EXPECT_EQ("http://load/", EventEndpoint(store, 1));
  // A null value makes the Windows call delete the key.
  WritePrivateProfileStringA("OPTION", "EVENT_URL_TEST", nullptr, "./configload.ini");  // read again at each use
  EXPECT_EQ("http://base/", EventEndpoint(store, 1));
  EXPECT_EQ("http://127.0.0.1:9/tessaria", EventEndpoint(store, 0));
}

TEST(SettingsFilesTest, LanguageOfTheUserUnderTheTestLocale) {
  // The tests run with the Chinese (PRC) locale: code page 936, simplified
  // Chinese texts.
  LauncherSettings settings;
  // With no argument, DetectLanguage follows the user's default language id, matching
  // LanguageFromLangId. The stricter checks run only under code page 936, so other locales still
  // pass.
  EXPECT_EQ(LanguageFromLangId(GetUserDefaultLangID()), settings.DetectLanguage());
  if (GetACP() == 936) {
    EXPECT_EQ(0x0804, GetUserDefaultLangID());
    EXPECT_EQ(0, settings.language());
  }
}

// WriteWide takes UTF-8 text and ReadSectionValuesWide returns it as UTF-8, in the order written.
// A value holding "=" comes back whole.
TEST(SettingsFilesTest, WideSectionsKeepTheirOrderAndText) {
  ScratchFolder folder(ScratchFolder::Current::Enter);
  ProfileStore& store = SystemProfileStore();
  const std::string chinese = "\xe6\xb3\xb0\xe8\x90\xa8\xe5\x88\xa9\xe4\xba\x9a";  // 泰萨利亚
  ASSERT_TRUE(store.WriteWide(kConfigLoadFile, "USERNAME", "0", "10001"));
  ASSERT_TRUE(store.WriteWide(kConfigLoadFile, "USERNAME", "1", chinese));
  ASSERT_TRUE(store.WriteWide(kConfigLoadFile, "USERNAME", "2", "a=b"));
  EXPECT_EQ((std::vector<std::string>{"10001", chinese, "a=b"}),
            store.ReadSectionValuesWide(kConfigLoadFile, "USERNAME", 256));
  // A section longer than the buffer is cut; what is read is whole entries.
  const std::vector<std::string> cut = store.ReadSectionValuesWide(kConfigLoadFile, "USERNAME", 12);
  ASSERT_FALSE(cut.empty());
  EXPECT_EQ("10001", cut[0]);
  // A missing section gives an empty list rather than an error.
  EXPECT_TRUE(store.ReadSectionValuesWide(kConfigLoadFile, "MISSING", 256).empty());
}

// Each test starts from a configload.ini holding old addresses under both server keys, so an
// unchanged key shows that nothing was written.
class ServerListFetchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tessaria::test::WriteFile(
        "configload.ini",
        "[OPTION]\r\nSERVERVER_FILENAME_URL=http://old1/\r\nSERVERVER_FILENAME_URL2=http://old2/\r\n");
  }
  // The settings service answering text (the test server's /reply path; the
  // launcher's path and apiid end up in a query member it ignores).
  void ServeReply(const std::string& encodedText) {
    WritePrivateProfileStringA(
        "OPTION", "SETTINGS_URL_DOMESTIC",
        (tessaria::test::ServerUrl("services_http") + "/reply?text=" + encodedText + "&x=").c_str(),
        "./configbase.ini");
  }
  // The member is initialized before SetUp runs, so the scratch folder is already current when
  // SetUp writes configload.ini.
  ScratchFolder folder_{ScratchFolder::Current::Enter};
};

TEST_F(ServerListFetchTest, TwoMirrorsFromTheServiceReachTheEngineKeys) {
  // The percent-encoded reply is two addresses joined by a comma, one http and one https.
  ServeReply("http%3A%2F%2F127.0.0.1%3A1%2Fa%2F%2Chttps%3A%2F%2F127.0.0.1%3A2%2Fb%2F");
  EXPECT_EQ(ServerListOutcome::kWritten, FetchServerList(SystemProfileStore(), "110"));
  EXPECT_EQ("http://127.0.0.1:1/a/", Ini("./configload.ini", "SERVERVER_FILENAME_URL"));
  EXPECT_EQ("https://127.0.0.1:2/b/", Ini("./configload.ini", "SERVERVER_FILENAME_URL2"));
}

// Three fetches in turn: no service listening, a file address, and a reply that continues after a
// line break with INI text. None changes either key, and no dev key appears in configload.ini.
TEST_F(ServerListFetchTest, AFailedOrRefusedReplyKeepsTheKeys) {
  // Nothing listens at the build default (port 9).
  EXPECT_EQ(ServerListOutcome::kNothing, FetchServerList(SystemProfileStore(), "110"));
  ServeReply("file%3A%2F%2F%2Fc%3A%2Fwindows%2F");
  EXPECT_EQ(ServerListOutcome::kRefused, FetchServerList(SystemProfileStore(), "110"));
  ServeReply("http%3A%2F%2Fa%2F%0D%0A%5BOPTION%5D%0D%0Adev%3D10");  // an attempt to add keys
  EXPECT_EQ(ServerListOutcome::kRefused, FetchServerList(SystemProfileStore(), "110"));
  EXPECT_EQ("http://old1/", Ini("./configload.ini", "SERVERVER_FILENAME_URL"));
  EXPECT_EQ("http://old2/", Ini("./configload.ini", "SERVERVER_FILENAME_URL2"));
  EXPECT_EQ("<missing>", Ini("./configload.ini", "dev"));
}

// The settings service over HTTPS, trusted through HTTPS_CA_FILE.
class SecureServerListTest : public ServerListFetchTest {
 protected:
  void SetUp() override {
    ServerListFetchTest::SetUp();
    // Both service keys in configbase.ini point at the same HTTPS test server; the overseas one
    // carries a trailing slash.
    const std::string service =
        "https://127.0.0.1:" + std::to_string(tessaria::test::ServerPort("launcher_settings_service"));
    tessaria::test::WriteFile("configbase.ini", "[OPTION]\r\nSETTINGS_URL_DOMESTIC=" + service +
                                                    "\r\nSETTINGS_URL_OVERSEAS=" + service + "/\r\n");
  }
  // Stores the test CA under HTTPS_CA_FILE in configload.ini, where the fetch picks it up.
  void TrustTestCa() {
    WritePrivateProfileStringA("OPTION", "HTTPS_CA_FILE",
                               tessaria::test::FixturePath("standin_ca/tls_test_ca.pem").c_str(), "./configload.ini");
  }
  // Clears the process-wide CA file, so trust set in one test does not carry into the next.
  void TearDown() override { SetHttpCaFile(""); }
};

// The cases share one configload.ini and run in order. Apiid 110 gets two https mirrors and 400 a
// single http address written to both keys. The refused reply for 401 leaves the values written
// for 400 in place.
TEST_F(SecureServerListTest, MirrorsOfEachApiidFromTheService) {
  TrustTestCa();
  struct Case {
    const char* apiid;
    ServerListOutcome outcome;
    const char* url1;
    const char* url2;
  };
  for (const Case& c : {Case{"110", ServerListOutcome::kWritten, "https://127.0.0.1:1/a/", "https://127.0.0.1:2/b/"},
                        Case{"400", ServerListOutcome::kWritten, "http://127.0.0.1:3/c/", "http://127.0.0.1:3/c/"},
                        Case{"401", ServerListOutcome::kRefused, "http://127.0.0.1:3/c/", "http://127.0.0.1:3/c/"}}) {
    EXPECT_EQ(c.outcome, FetchServerList(SystemProfileStore(), c.apiid)) << c.apiid;
    EXPECT_EQ(c.url1, Ini("./configload.ini", "SERVERVER_FILENAME_URL")) << c.apiid;
    EXPECT_EQ(c.url2, Ini("./configload.ini", "SERVERVER_FILENAME_URL2")) << c.apiid;
  }
  // After the fetches, the CA file in use is the one HttpsCaFile reads from the store.
  EXPECT_EQ(HttpsCaFile(SystemProfileStore()), HttpCaFile());
}

TEST_F(SecureServerListTest, AnUntrustedServiceIsNotAsked) {
  // Without the test CA the certificate does not verify: no reply, no change.
  EXPECT_EQ(ServerListOutcome::kNothing, FetchServerList(SystemProfileStore(), "110"));
  EXPECT_EQ("http://old1/", Ini("./configload.ini", "SERVERVER_FILENAME_URL"));
}

}  // namespace
