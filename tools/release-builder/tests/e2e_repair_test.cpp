// End to end, "check game files": a game the engine brought from 1.0.0.1 to
// 1.0.0.3 (the release builder's release served by nginx) is checked again
// through the engine host's --repair (CHECK_GAME_FILES), as the launcher's
// menu asks for it: damaged, missing and removed-but-back files are fixed, an
// intact game fetches nothing but the version archive and the checksum list,
// and a check stopped during its fetch leaves nothing half done and its
// request set, so the next start completes it.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "tools/release-builder/tests/e2e_release_edit.h"
#include "tools/release-builder/tests/e2e_support.h"
#include "tools/release-builder/game_tree.h"
#include "tools/release-builder/tests/release_fixture.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

constexpr char kNewest[] = "games/1.0.0.3";
constexpr char kCheckKey[] = "CHECK_GAME_FILES";

// "开始检查全部游戏文件" (GBK).
constexpr char kCheckStartLogLine[] =
    "\xBF\xAA\xCA\xBC\xBC\xEC\xB2\xE9\xC8\xAB\xB2\xBF\xD3\xCE\xCF\xB7\xCE\xC4\xBC\xFE\n";

class RepairEndToEnd : public ::testing::Test {
 protected:
  // A game at 1.0.0.3 brought there by the engine from 1.0.0.1 (the steps'
  // deletion lists applied), its game closed and ready for the next start.
  void UpdateGame(const std::string& label) {
    label_ = label;
    hostName_ = "tessaria-repair-" + label + ".exe";
    CopyReleaseForCase(label);
    game_ = fs::path(scratch_.Path("game"));
    ASSERT_NO_FATAL_FAILURE(PrepareGame(game_, label, hostName_, true));
    const HostRun update = RunHost(game_, hostName_, fs::path(scratch_.Path("host-update.txt")));
    ASSERT_EQ(update.exitCode, 0u) << update.output;
    ExpectGameStarted(game_);
    CloseGameStandIn(game_);
    ReinstateGameStandIn(game_, kNewest);
    ASSERT_EQ(IniValue(gameConfig(), "CurVer"), "1.0.0.3");
    const GameTree tree = ScanGameFolder(WorkPath(kNewest));
    ASSERT_EQ(tree.error, "");
    newest_ = tree.files;
  }
  void TearDown() override {
    if (!game_.empty()) CloseGameStandIn(game_);
  }

  fs::path gameConfig() const { return game_ / "gameconfig.ini"; }
  const GameFile& File(const std::string& logicalPath) const {
    for (const GameFile& file : newest_) {
      if (file.logicalPath == logicalPath) return file;
    }
    ADD_FAILURE() << logicalPath << " is not in " << kNewest;
    return newest_.front();
  }
  fs::path Installed(const std::string& logicalPath) const { return game_ / File(logicalPath).installedPath; }

  HostRun Run(const std::string& name, const std::string& arguments) {
    logStart_ = AccessLogSize();
    return RunHost(game_, hostName_, fs::path(scratch_.Path(name)), kDefaultTimeLimitMs, arguments);
  }

  // Every listed file in place with its content, and "maindata/" holding
  // exactly the listed resources (nothing removed is back, nothing half
  // fetched is left).
  void ExpectGameAsListed() {
    ExpectGameMatches(game_, kNewest);
    std::set<std::string> listed, present;
    for (const GameFile& file : newest_) {
      if (!file.topLevel) listed.insert(file.key);
    }
    for (const auto& entry : fs::directory_iterator(game_ / "maindata"))
      present.insert(entry.path().filename().string());
    EXPECT_EQ(present, listed);
  }

  // The check completed: the request is gone, its result shown and logged,
  // and the game started.
  void ExpectCheckCompleted(const HostRun& run, int fixed) {
    ASSERT_EQ(run.exitCode, 0u) << run.output;
    ExpectGameStarted(game_);
    EXPECT_NE(run.output.find(CheckDoneText(fixed)), std::string::npos) << run.output;
    EXPECT_EQ(IniValue(gameConfig(), kCheckKey), "");
    EXPECT_EQ(IniValue(gameConfig(), "CurVer"), "1.0.0.3");
    const std::string log = reltest::ReadFile((game_ / "Launch.log").string());
    EXPECT_NE(log.find(kCheckStartLogLine), std::string::npos) << log;
    EXPECT_NE(log.find(CheckDoneLogLine(fixed)), std::string::npos) << log;
    EXPECT_NE(log.find("start game\n"), std::string::npos) << log;
  }

  reltest::ScratchFolder scratch_;
  std::string label_;
  std::string hostName_;
  fs::path game_;
  std::vector<GameFile> newest_;
  size_t logStart_ = 0;
};

TEST_F(RepairEndToEnd, DamagedMissingAndRemovedFilesAreFixed) {
  ASSERT_NO_FATAL_FAILURE(UpdateGame("RepairDamaged"));
  // A damaged resource, a missing one, a damaged program file of the top
  // folder, and a resource the step to 1.0.0.2 removed, back again.
  reltest::WriteFile(Installed("data/textures/grass.tex").string(), "damaged");
  fs::remove(Installed("data/maps/new.map"));
  reltest::WriteFile(Installed("render.dll").string(), "damaged");
  const fs::path removed = game_ / "maindata" / Md5OfText("data/maps/old.map");
  reltest::WriteFile(removed.string(), "an old map");

  const HostRun run = Run("host-repair.txt", "--repair");
  ASSERT_NO_FATAL_FAILURE(ExpectCheckCompleted(run, 4));
  EXPECT_NE(run.output.find("progress: check "), std::string::npos) << run.output;
  EXPECT_FALSE(fs::exists(removed));
  ExpectGameAsListed();

  const std::vector<Request> requests = CaseRequests(label_, logStart_);
  EXPECT_EQ(requests.size(), 5u);
  EXPECT_EQ(CountRequests(requests, "serverBQ.zip"), 1);
  EXPECT_EQ(CountRequests(requests, "md5filesdata.dat"), 1);
  for (const char* fetched : {"data/textures/grass.tex", "data/maps/new.map", "render.dll"}) {
    EXPECT_EQ(CountRequests(requests, "maindata/" + File(fetched).key), 1) << fetched;
  }
}

TEST_F(RepairEndToEnd, AnIntactGameFetchesOnlyTheVersionArchiveAndTheList) {
  ASSERT_NO_FATAL_FAILURE(UpdateGame("RepairIntact"));
  const HostRun run = Run("host-repair.txt", "--repair");
  ASSERT_NO_FATAL_FAILURE(ExpectCheckCompleted(run, 0));
  ExpectGameAsListed();
  const std::vector<Request> requests = CaseRequests(label_, logStart_);
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].file, "serverBQ.zip");
  EXPECT_EQ(requests[1].file, "md5filesdata.dat");
}

TEST_F(RepairEndToEnd, AStopDuringTheFetchKeepsTheRequestForTheNextStart) {
  ASSERT_NO_FATAL_FAILURE(UpdateGame("RepairStopped"));
  // Every file but the client and its settings missing, fetched at the
  // lowest bandwidth limit (64 KiB/s): about a second of fetching, and the
  // stop comes as the first of them (the list's first, "audio.dll") is in
  // place, with the others still to come.
  std::vector<std::string> missing;
  for (const GameFile& file : newest_) {
    if (file.logicalPath == "voxapc.exe" || file.logicalPath == "voxa.cfg") continue;
    ASSERT_TRUE(fs::remove(game_ / file.installedPath)) << file.installedPath;
    missing.push_back(file.logicalPath);
  }
  ASSERT_EQ(newest_.front().logicalPath, "audio.dll");
  SetIni(gameConfig(), "DOWNLOAD_LIMIT_KIB", "64");

  const HostRun stopped = Run("host-stopped.txt", "--repair --stop-when-exists audio.dll");
  ASSERT_EQ(stopped.exitCode, 4u) << stopped.output;
  // Nothing half fetched is in place: what is there is whole, and the stop
  // came before the last file. The request stays for the next start.
  int stillMissing = 0;
  for (const std::string& path : missing) {
    const fs::path installed = Installed(path);
    if (!fs::exists(installed)) {
      ++stillMissing;
      continue;
    }
    std::string md5;
    EXPECT_TRUE(Md5OfFile(installed.u8string(), &md5));
    EXPECT_EQ(md5, File(path).contentMd5) << path;
  }
  ASSERT_GT(stillMissing, 0) << "every file arrived before the stop:\n" << stopped.output;
  EXPECT_EQ(IniValue(gameConfig(), kCheckKey), "1");
  EXPECT_EQ(IniValue(gameConfig(), "CurVer"), "1.0.0.3");

  // The next start, without --repair and without a limit, checks again and
  // fetches the rest.
  SetIni(gameConfig(), "DOWNLOAD_LIMIT_KIB", "");
  const HostRun next = Run("host-next.txt", "");
  ASSERT_NO_FATAL_FAILURE(ExpectCheckCompleted(next, stillMissing));
  EXPECT_NE(next.output.find("progress: check "), std::string::npos) << next.output;
  ExpectGameAsListed();
  for (const auto& entry : fs::recursive_directory_iterator(game_)) {
    EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
  }
}

}  // namespace
