// End to end: a game folder at 1.0.0.1 is updated to 1.0.0.3 by the real
// engine (start.tsa, driven by the headless host) against a release written
// by the release builder and served by nginx: a zip and a 7z patch with
// removed, added and changed files; then the game stand-in starts.
#include <gtest/gtest.h>

#include <filesystem>

#include "tools/release-builder/tests/e2e_support.h"
#include "tools/release-builder/game_tree.h"
#include "tools/release-builder/tests/release_fixture.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

constexpr char kDamaged[] = "audio.dll";

struct Start {
  const char* label;
  bool installed;  // 1.0.0.1 installed (else a fresh folder with a base patch to fetch)
  int transfers;   // statistics records expected
};

class UpdateEndToEnd : public ::testing::TestWithParam<Start> {
 protected:
  void SetUp() override {
    marker_ = CaseMarker(GetParam().label);
    hostName_ = std::string("tessaria-e2e-") + GetParam().label + ".exe";
    game_ = fs::path(scratch_.Path("game"));
    ASSERT_NO_FATAL_FAILURE(PrepareGame(game_, GetParam().label, hostName_, GetParam().installed));
    // A program library the patches never touch, damaged: the file check
    // after the patches fetches it again.
    if (GetParam().installed) reltest::WriteFile((game_ / kDamaged).string(), "damaged");
  }
  void TearDown() override { CloseGameStandIn(game_); }

  reltest::ScratchFolder scratch_;
  std::string marker_;
  std::string hostName_;
  fs::path game_;
};

TEST_P(UpdateEndToEnd, UpdatesToTheNewestVersionAndStartsTheGame) {
  const HostRun run = RunHost(game_, hostName_, fs::path(scratch_.Path("host-output.txt")));
  ASSERT_EQ(run.exitCode, 0u) << "the host did not see the game start; its output:\n" << run.output;

  ExpectGameStarted(game_);

  // Every file of 1.0.0.3 in place, as the release builder lays it out.
  ExpectGameMatches(game_, "games/1.0.0.3");
  // What the steps removed is gone; what 1.0.0.1 kept is not listed twice.
  for (const char* removed : {"data/maps/old.map", "data/sound/intro.snd"}) {
    EXPECT_FALSE(fs::exists(game_ / "maindata" / Md5OfText(removed))) << removed;
  }
  EXPECT_EQ(IniValue(game_ / "gameconfig.ini", "CurVer"), "1.0.0.3");
  EXPECT_EQ(IniValue(game_ / "gameconfig.ini", "FIRST_PATCH_BQ"), "");
  if (GetParam().installed) {
    // Written when the last single file arrives (a fresh folder fetches none).
    EXPECT_EQ(reltest::ReadFile((game_ / "md5filesdatacmp.dat").string()),
              reltest::ReadFile((game_ / "md5filesdata.dat").string()));
  }
  EXPECT_FALSE(fs::exists(game_ / "update" / "tessaria-0.0.0.0-to-1.0.0.1-firstpatch.zip"));
  EXPECT_FALSE(fs::exists(game_ / "update" / "tessaria-1.0.0.1-to-1.0.0.2-patch.zip"));
  EXPECT_FALSE(fs::exists(game_ / "update" / "tessaria-1.0.0.2-to-1.0.0.3-patch.7z"));

  // Launch.log (GBK): the patches brought CurVer to the server's version, so
  // the file check ran ("开始检查游戏文件"), ended, and the game was started.
  const std::string log = reltest::ReadFile((game_ / "Launch.log").string());
  EXPECT_NE(log.find("\xBF\xAA\xCA\xBC\xBC\xEC\xB2\xE9\xD3\xCE\xCF\xB7\xCE\xC4\xBC\xFE"), std::string::npos)
      << "the line of the file check is missing:\n"
      << log;
  EXPECT_NE(log.find("updateend"), std::string::npos) << log;
  EXPECT_NE(log.find("start game\n"), std::string::npos) << log;

  // One statistics record per transfer: the version archive, two patches, the
  // checksum list and the repaired library (installed folder); the base patch
  // of a fresh folder posts what waits instead of a record of its own.
  const std::string records = StatisticsRecords(marker_, GetParam().transfers);
  EXPECT_EQ(Occurrences(records, marker_), GetParam().transfers) << records;
}

INSTANTIATE_TEST_SUITE_P(Folders, UpdateEndToEnd,
                         ::testing::Values(Start{"InstalledOldest", true, 5}, Start{"FreshWithBasePatch", false, 4}),
                         [](const ::testing::TestParamInfo<Start>& info) { return std::string(info.param.label); });

}  // namespace
