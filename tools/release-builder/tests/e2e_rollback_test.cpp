// End to end, a mirror that replays an older signed release to a keyed
// engine: the release is refused (Launch.log), the other mirror is asked,
// CurVer is never lowered and no game file changes; when no mirror offers a
// release as new as the installed game, that game starts as it is.
#include <gtest/gtest.h>

#include <filesystem>

#include "tools/release-builder/tests/e2e_release_edit.h"
#include "tools/release-builder/tests/e2e_support.h"
#include "tools/release-builder/tests/release_fixture.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

constexpr char kLabel[] = "RollbackReplay";
constexpr char kGenuine[] = "RollbackGenuine";
constexpr char kHost[] = "tessaria-rollback.exe";
constexpr char kOlder[] = "release 1.0.0.2 from ";
constexpr char kOlderEnd[] = " is older than the installed 1.0.0.3: refused";

// The game folder's files but the engine's scratch and log, the stand-in's
// record of its start and the mirror settings the test changes.
reltest::FileMap GameFiles(const fs::path& game) {
  reltest::FileMap files = reltest::ReadTree(game.string());
  for (const char* notTheGame :
       {"Launch.log", "serverver.dat", "voxapc.cmdline", "voxapc.quit", "voxapc.exe", "configload.ini"}) {
    files.erase(notTheGame);
  }
  return files;
}

TEST(Rollback, AnOlderSignedReleaseNeverLowersTheInstalledGame) {
  reltest::ScratchFolder scratch;
  const fs::path game = scratch.Path("game");
  CopyReleaseForCase(kLabel, "release-signed");
  CopyReleaseForCase(kGenuine, "release-signed");
  ASSERT_NO_FATAL_FAILURE(PrepareGame(game, kLabel, kHost, true, "release-signed"));
  SetIni(game / "configbase.ini", "RELEASE_PUBLIC_KEY", PublicKey("release"));
  HostRun run = RunHost(game, kHost, scratch.Path("host-1.txt"));
  ASSERT_EQ(run.exitCode, 0u) << run.output;
  CloseGameStandIn(game);
  ReinstateGameStandIn(game, "games/1.0.0.3");
  ASSERT_EQ(IniValue(game / "gameconfig.ini", "CurVer"), "1.0.0.3");
  const reltest::FileMap installed = GameFiles(game);

  // The mirror (both base URLs name it) replays 1.0.0.2: refused, and the
  // installed game starts unchanged, without a request for a patch or a
  // game file.
  CopyReleaseForCase(kLabel, "release-signed-old");
  size_t logStart = AccessLogSize();
  run = RunHost(game, kHost, scratch.Path("host-2.txt"));
  ASSERT_EQ(run.exitCode, 0u) << run.output;
  ExpectGameStarted(game);
  CloseGameStandIn(game);
  ReinstateGameStandIn(game, "games/1.0.0.3");
  std::string log = reltest::ReadFile((game / "Launch.log").string());
  EXPECT_EQ(Occurrences(log, kOlderEnd), 1) << log;
  EXPECT_NE(log.find("no mirror offers a release as new as the installed 1.0.0.3"), std::string::npos) << log;
  EXPECT_EQ(IniValue(game / "gameconfig.ini", "CurVer"), "1.0.0.3");
  EXPECT_EQ(GameFiles(game), installed);
  for (const Request& request : CaseRequests(kLabel, logStart)) EXPECT_EQ(request.file, "serverBQ.zip");

  // The primary replays, the fallback is genuine: the fallback's release is
  // taken (nothing to fetch: the game is current).
  SetIni(game / "configload.ini", "SERVERVER_FILENAME_URL", CaseBaseUrl(kLabel));
  SetIni(game / "configload.ini", "SERVERVER_FILENAME_URL2", CaseBaseUrl(kGenuine));
  logStart = AccessLogSize();
  run = RunHost(game, kHost, scratch.Path("host-3.txt"));
  ASSERT_EQ(run.exitCode, 0u) << run.output;
  ExpectGameStarted(game);
  CloseGameStandIn(game);
  log = reltest::ReadFile((game / "Launch.log").string());
  EXPECT_NE(log.find(kOlder + CaseBaseUrl(kLabel) + "serverBQ.zip" + kOlderEnd), std::string::npos) << log;
  EXPECT_EQ(log.find("no mirror offers"), std::string::npos) << log;
  EXPECT_EQ(CountRequests(CaseRequests(kGenuine, logStart), "serverBQ.zip"), 1);
  EXPECT_EQ(IniValue(game / "gameconfig.ini", "CurVer"), "1.0.0.3");
  EXPECT_EQ(GameFiles(game), installed);
}

}  // namespace
