// End to end, a network that answers with its own sign-in page (200, HTML)
// until the player signs in: the engine counts each page as a failed
// download (pause, other mirror), tells the player the update server cannot
// be reached, and goes on by itself once the network passes the real release
// through. The stand-in (testenv/captive_portal.py) serves the release
// folder once its pages are used up.
#include <gtest/gtest.h>

#include <filesystem>

#include "tools/release-builder/tests/e2e_release_edit.h"
#include "tools/release-builder/tests/e2e_support.h"
#include "tools/release-builder/tests/release_fixture.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

// "无法连接更新服务器，正在重试..." as the host prints it (UTF-8).
constexpr char kUnreachableText[] =
    "text: \xE6\x97\xA0\xE6\xB3\x95\xE8\xBF\x9E\xE6\x8E\xA5\xE6\x9B\xB4\xE6\x96\xB0\xE6\x9C\x8D\xE5\x8A\xA1\xE5\x99"
    "\xA8\xEF\xBC\x8C\xE6\xAD\xA3\xE5\x9C\xA8\xE9\x87\x8D\xE8\xAF\x95...\n";

struct Portal {
  const char* label;
  int pages;         // sign-in pages served before the release
  const char* file;  // only for this file ("" for every request)
  const char* logLine;
  const char* shown;  // what the player is told meanwhile ("" for nothing new)
};

class CaptivePortal : public ::testing::TestWithParam<Portal> {
 protected:
  void TearDown() override { CloseGameStandIn(game_); }
  reltest::ScratchFolder scratch_;
  fs::path game_ = scratch_.Path("game");
};

TEST_P(CaptivePortal, PagesAreFailedDownloadsAndTheUpdateGoesOnAfterwards) {
  const Portal& portal = GetParam();
  const std::string host = std::string("tessaria-portal-") + portal.label + ".exe";
  CopyReleaseForCase(portal.label);
  ASSERT_NO_FATAL_FAILURE(PrepareGame(game_, portal.label, host, true));
  SetIni(game_ / "configload.ini", "SERVERVER_FILENAME_URL", PortalBaseUrl(portal.label));
  SetIni(game_ / "configload.ini", "SERVERVER_FILENAME_URL2", PortalBaseUrl(portal.label));
  SetIni(game_ / "gameconfig.ini", "RETRY_PAUSE_MS", "100");
  ASSERT_TRUE(ShowPortal(portal.label, portal.pages, portal.file));

  const HostRun run = RunHost(game_, host, scratch_.Path("host-output.txt"));
  ASSERT_EQ(run.exitCode, 0u) << run.output;
  ExpectGameStarted(game_);
  ExpectGameMatches(game_, "games/1.0.0.3");
  EXPECT_EQ(IniValue(game_ / "gameconfig.ini", "CurVer"), "1.0.0.3");
  EXPECT_EQ(reltest::ReadFile((game_ / "md5filesdata.dat").string()),
            reltest::ReadFile(WorkPath("release/md5filesdata.dat")));
  const std::string log = reltest::ReadFile((game_ / "Launch.log").string());
  EXPECT_EQ(Occurrences(log, portal.logLine), portal.pages) << log;
  if (*portal.shown) {
    EXPECT_NE(run.output.find(portal.shown), std::string::npos) << run.output;
  }
  // Every page was asked for again: the portal's answers and the release's.
  const std::string requests = PortalRequests(portal.label);
  EXPECT_EQ(Occurrences(requests, "\"answer\": \"portal\""), portal.pages) << requests;
}

INSTANTIATE_TEST_SUITE_P(Networks, CaptivePortal,
                         ::testing::Values(Portal{"PortalServerCheck", 3, "", "serverBQ.zip is not a release",
                                                  kUnreachableText},
                                           Portal{"PortalChecksumList", 1, "md5filesdata.dat",
                                                  "md5filesdata.dat is not a checksum list", ""}),
                         [](const ::testing::TestParamInfo<Portal>& info) { return std::string(info.param.label); });

}  // namespace
