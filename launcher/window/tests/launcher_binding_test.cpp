// The login window bound to the launcher: pages, the version file and the
// report endpoint come from the INI files, the accounts from [USERNAME].
#include <gtest/gtest.h>
#include "scratch_folder.h"
#include "settings/launcher_settings.h"
#include "window/launcher_binding.h"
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
    gLauncherSettings.set_dev("0");
    BindLoginWindowToLauncher();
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

    gLauncherSettings.set_dev("10");
    EXPECT_TRUE(s.isOverseas());
    EXPECT_EQ(10, s.devValue());
    gLauncherSettings.set_dev("0");
    SetLayerServices({});
}

}  // namespace
