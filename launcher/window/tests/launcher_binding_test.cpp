// The login window bound to the launcher: pages, the version file and the
// report endpoint come from the INI files, the accounts from [USERNAME]; the
// real window's action reports reach the collector of its edition.
#include <gtest/gtest.h>
#include "window/tests/layer_fixture.h"
#include "tests/support/scratch_folder.h"
#include "services/net/http_transfer.h"
#include "settings/launcher_settings.h"
#include "tests/support/test_paths.h"
#include "tests/support/wait_until.h"
#include "window/launcher_binding.h"
#include "window/launcher_layer_resource.h"
#include "window/layer_services.h"

namespace {

TEST(LauncherBinding, ReadsHostsAndAccountsFromTheLaunchersFiles) {
  tessaria::test::ScratchFolder folder(tessaria::test::ScratchFolder::Current::Enter);
  tessaria::test::WriteFile(folder.Path("configbase.ini"),
                            "[OPTION]\r\nPAGE_URL_HOME_DOMESTIC=http://127.0.0.1:1/home/\r\n"
                            "PAGE_URL_TERMS=https://127.0.0.1:1/en/terms/\r\n"
                            "VERSION_URL_DOMESTIC=https://127.0.0.1:1\r\n"
                            "STATS_URL_OVERSEAS=http://127.0.0.1:1/tessaria\r\n");
  tessaria::test::WriteFile(folder.Path("configload.ini"),
                            "[OPTION]\r\nPAGE_URL_HOME_DOMESTIC=http://127.0.0.1:2/home/\r\n"
                            "[USERNAME]\r\n0=10003\r\n1=10002\r\n2=10001\r\n");
  LauncherSettings settings;
  settings.set_dev("0");
  BindLoginWindowToLauncher(settings);
  const LayerServices& s = GetLayerServices();

  EXPECT_FALSE(s.isOverseas());
  EXPECT_EQ(L"http://127.0.0.1:2/home/", s.pageUrl(WebPageRole::kHome, false));  // configload.ini wins
  EXPECT_EQ(L"https://127.0.0.1:1/en/terms/", s.pageUrl(WebPageRole::kTerms, true));
  EXPECT_EQ("https://127.0.0.1:1/game/version-test.json", s.versionFileUrl(false, 1));
  EXPECT_EQ("https://127.0.0.1:1/game/version.json", s.versionFileUrl(false, 0));
  EXPECT_EQ("http://127.0.0.1:1/tessaria", s.reportEndpoint(true));
  EXPECT_EQ((std::vector<std::wstring>{L"10003", L"10002", L"10001"}), s.savedAccounts());
  const std::string body = s.actionReportBody(56008, "110", "1.2.0");
  EXPECT_EQ(0u, body.find("json=[")) << body;
  EXPECT_NE(std::string::npos, body.find("56008")) << body;
  EXPECT_NE(std::string::npos, body.find("\"1.2.0\"")) << body;

  settings.set_dev("10");  // read when asked
  EXPECT_TRUE(s.isOverseas());
  EXPECT_EQ(10, s.devValue());
  SetLayerServices({});
}

// The collector's posts whose body holds `text` (its JSON listing), once
// `count` of them arrived (bounded wait).
std::string CollectorPosts(const std::string& text, int count) {
  std::string listing;
  tessaria::test::WaitUntil(
      [&] {
        listing.clear();
        HttpGet(tessaria::test::ServerUrl("stats_collector") + "/_posts?contains=" + text, &listing);
        int found = 0;
        for (std::size_t at = listing.find("\"id\":"); at != std::string::npos; at = listing.find("\"id\":", at + 1))
          ++found;
        return found >= count;
      },
      15000);
  return listing;
}

class BoundLayerTest : public layertest::LayerTest {};

// The home-page button of the real window, with the launcher's own services
// (only the system browser replaced by the recorder): its action report goes
// to the report endpoint of the edition, once per reply.
TEST_F(BoundLayerTest, ActionReportsReachTheCollectorOfTheEdition) {
  const std::string endpoint = tessaria::test::ServerUrl("stats_collector") + "/tessaria?endpoint=";
  tessaria::test::WriteFile("configload.ini", "[OPTION]\r\nSTATS_URL_DOMESTIC=" + endpoint +
                                                  "report-domestic\r\nSTATS_URL_OVERSEAS=" + endpoint +
                                                  "report-overseas\r\n");
  struct Case {
    const char* dev;
    const char* path;
  } cases[] = {{"0", "report-domestic"}, {"10", "report-overseas"}};
  LauncherSettings settings;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dev);
    // The apiid, which the report carries, tells this run's posts apart.
    const std::string apiid = std::to_string(900000000 + ::GetTickCount() % 100000000);
    settings.set_dev(c.dev);
    settings.SetApiid(apiid);
    BindLoginWindowToLauncher(settings);
    LayerServices services = GetLayerServices();
    services.openAddress = [this](const std::wstring& address) { recorder_.opened.push_back(address); };
    SetLayerServices(services);
    recorder_.fixtureServices = false;
    Open();
    Click(IDC_LAYER_HOMEPAGE);
    const std::string posts = CollectorPosts(apiid, 1);
    EXPECT_NE(std::string::npos, posts.find(std::string("\"path\": \"/tessaria?endpoint=") + c.path + "\"")) << posts;
    EXPECT_NE(std::string::npos, posts.find("\\\"iactionid\\\": 56001")) << posts;
    EXPECT_NE(std::string::npos, posts.find("\"content_type\": \"application/json\"")) << posts;
    EXPECT_EQ(1u, recorder_.opened.size());
    recorder_.opened.clear();
    Close();
  }
  SetLayerServices({});
}

}  // namespace
