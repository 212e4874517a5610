// End to end: the real engine (start.tsa, driven by the headless host)
// against releases served by nginx, each case ending with the game started.
// The release builder's three-version release updates a game folder at
// 1.0.0.1 to 1.0.0.3 (a zip and a 7z patch with removed, added and changed
// files) and installs a fresh folder through its base patch. Releases that
// other tools and operators make are taken as well: a release of one version
// (a base patch, no step), with and without the operator's key; a checksum
// list with bytes after its last whole record; a server version archive
// whose script is named "ServerVer.dat".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tools/release-builder/tests/e2e_release_edit.h"
#include "tools/release-builder/tests/e2e_support.h"
#include "tools/release-builder/game_tree.h"
#include "tools/release-builder/tests/release_fixture.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

constexpr char kDamaged[] = "audio.dll";

// The changes a case makes to its copy of the release.
void AppendAfterTheLastRecord(const fs::path& release) {
  std::ofstream(release / "md5filesdata.dat", std::ios::binary | std::ios::app) << std::string(30, '\x5a');
}
void NameTheScriptInMixedCase(const fs::path& release) {
  ArchiveEntries entries;
  ASSERT_NO_FATAL_FAILURE(ReadServerArchive(release, &entries));
  ASSERT_EQ(entries.size(), 1u);
  ASSERT_EQ(entries[0].first, "serverver.dat");
  entries[0].first = "ServerVer.dat";
  ASSERT_NO_FATAL_FAILURE(WriteServerArchive(release, entries));
}

struct Start {
  const char* label;
  bool installed;  // 1.0.0.1 installed (else a fresh folder with a base patch to fetch)
  int transfers;   // statistics records expected
  const char* release = "release";
  const char* version = "1.0.0.3";           // the release's newest version
  bool keyed = false;                        // the operator's key in configbase.ini (the release signed with it)
  void (*alter)(const fs::path&) = nullptr;  // a change to the case's own copy of the release
};

class UpdateEndToEnd : public ::testing::TestWithParam<Start> {
 protected:
  void SetUp() override {
    marker_ = CaseMarker(GetParam().label);
    hostName_ = std::string("tessaria-e2e-") + GetParam().label + ".exe";
    game_ = fs::path(scratch_.Path("game"));
    if (GetParam().alter || std::string(GetParam().release) != "release") {
      const fs::path copy = CopyReleaseForCase(GetParam().label, GetParam().release);
      if (GetParam().alter) {
        ASSERT_NO_FATAL_FAILURE(GetParam().alter(copy));
      }
    }
    ASSERT_NO_FATAL_FAILURE(PrepareGame(game_, GetParam().label, hostName_, GetParam().installed, GetParam().release));
    if (GetParam().keyed) SetIni(game_ / "configbase.ini", "RELEASE_PUBLIC_KEY", PublicKey("release"));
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

  // Every file of the newest version in place, as the release builder lays
  // it out.
  const std::string version = GetParam().version;
  ExpectGameMatches(game_, "games/" + version);
  // What the steps removed is gone; what 1.0.0.1 kept is not listed twice.
  if (version == "1.0.0.3") {
    for (const char* removed : {"data/maps/old.map", "data/sound/intro.snd"}) {
      EXPECT_FALSE(fs::exists(game_ / "maindata" / Md5OfText(removed))) << removed;
    }
  }
  EXPECT_EQ(IniValue(game_ / "gameconfig.ini", "CurVer"), version);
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

INSTANTIATE_TEST_SUITE_P(
    Folders, UpdateEndToEnd,
    ::testing::Values(Start{"InstalledOldest", true, 5}, Start{"FreshWithBasePatch", false, 4},
                      // The version archive and the checksum list (the base patch posts
                      // what waits instead of a record of its own).
                      Start{"OneVersionFresh", false, 2, "release-one", "1.0.0.1"},
                      Start{"OneVersionFreshKeyed", false, 2, "release-one-signed", "1.0.0.1", true},
                      Start{"ListWithRemainder", true, 5, "release", "1.0.0.3", false, &AppendAfterTheLastRecord},
                      Start{"ServerVerMixedCase", true, 5, "release", "1.0.0.3", false, &NameTheScriptInMixedCase}),
    [](const ::testing::TestParamInfo<Start>& info) { return std::string(info.param.label); });

}  // namespace
