// End to end, the operator's key rotation: an install whose configbase.ini
// holds the first release key takes the transition release (signed with that
// key), which ships the engine built with the second key; from then on the
// engine takes releases signed with the second key and refuses those signed
// with the first, whatever configbase.ini still says.
#include <gtest/gtest.h>

#include <filesystem>

#include "tools/release-builder/tests/e2e_release_edit.h"
#include "tools/release-builder/tests/e2e_support.h"
#include "tools/release-builder/tests/release_fixture.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

constexpr char kLabel[] = "KeyRotation";
constexpr char kHost[] = "tessaria-key-rotation.exe";
// A refused release leaves the engine retrying: the run ends at this limit.
constexpr int kRefusedRunMs = 15000;

class KeyRotation : public ::testing::Test {
 protected:
  void TearDown() override { CloseGameStandIn(game_); }

  HostRun Run(const char* release, int timeLimitMs = kDefaultTimeLimitMs) {
    CopyReleaseForCase(kLabel, release);
    return RunHost(game_, kHost, scratch_.Path(std::string("host-") + release + ".txt"), timeLimitMs);
  }
  std::string Log() const { return reltest::ReadFile((game_ / "Launch.log").string()); }

  reltest::ScratchFolder scratch_;
  fs::path game_ = scratch_.Path("game");
};

TEST_F(KeyRotation, TheTransitionReleaseMovesEveryInstallToTheNewKey) {
  ASSERT_NO_FATAL_FAILURE(PrepareGame(game_, kLabel, kHost, true, "release-rotation-transition"));
  SetIni(game_ / "configbase.ini", "RELEASE_PUBLIC_KEY", PublicKey("release"));

  // 1. The transition release, signed with the first key, brings the engine
  //    built with the second key.
  HostRun run = Run("release-rotation-transition");
  ASSERT_EQ(run.exitCode, 0u) << run.output;
  ExpectGameStarted(game_);
  CloseGameStandIn(game_);
  ReinstateGameStandIn(game_, "games-rotation/1.0.0.2");
  EXPECT_EQ(IniValue(game_ / "gameconfig.ini", "CurVer"), "1.0.0.2");
  EXPECT_EQ(reltest::ReadFile((game_ / "start.tsa").string()),
            reltest::ReadFile(WorkPath("games-rotation/1.0.0.2/start.tsa")));

  // 2. A release signed with the first key is refused from now on, though
  //    configbase.ini still names that key.
  run = Run("release-rotation-old", kRefusedRunMs);
  EXPECT_EQ(run.exitCode, 2u) << run.output;
  EXPECT_NE(Log().find("release signature invalid"), std::string::npos) << Log();
  EXPECT_EQ(IniValue(game_ / "gameconfig.ini", "CurVer"), "1.0.0.2");
  EXPECT_FALSE(fs::exists(game_ / "voxapc.cmdline"));

  // 3. The release signed with the second key is taken.
  run = Run("release-rotation-new");
  ASSERT_EQ(run.exitCode, 0u) << run.output;
  ExpectGameStarted(game_);
  ExpectGameMatches(game_, "games-rotation/1.0.0.3");
  EXPECT_EQ(IniValue(game_ / "gameconfig.ini", "CurVer"), "1.0.0.3");
  EXPECT_EQ(Log().find("release signature invalid"), std::string::npos) << Log();
  EXPECT_EQ(IniValue(game_ / "configbase.ini", "RELEASE_PUBLIC_KEY"), PublicKey("release"));
}

}  // namespace
