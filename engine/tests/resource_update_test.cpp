// The resource update when the game is at the server's version: top-folder
// files and program files against the checksum list, and the statistics of
// every transfer.
#include <gtest/gtest.h>

#include <string>

#include "module/engine_api.h"
#include "flow/engine_context.h"
#include "module/engine_globals.h"
#include "tests/flow_test_support.h"
#include "tests/game_folder.h"
#include "tests/host_window_fixture.h"
#include "status/idle_states.h"

namespace {

using enginetest::FileExists;
using enginetest::Md5Of;
using enginetest::ReadFile;
using enginetest::WriteFile;

TEST(ResourceUpdate, CurrentGameRepairsItsFilesKeepsSettingsAndCountsTransfers) {
  enginetest::GameFolder folder;
  enginetest::HiddenHostWindow host;
  enginetest::TestRelease release;
  enginetest::ServerVersion server;
  server.curVer = "1.0.0.3";
  server.programs = {"bin\\tool.exe", "..\\evil.exe"};
  release.PutServerVersion(server);
  const enginetest::ChecksumEntry dll = release.PutResource("game.dll", "new dll");
  const enginetest::ChecksumEntry tool = release.PutResource("bin\\tool.exe", "tool v3");
  const enginetest::ChecksumEntry evil = release.PutResource("..\\evil.exe", "evil");
  const enginetest::ChecksumEntry same = release.PutResource("same.dat", "unchanged");
  const enginetest::ChecksumEntry unlisted = release.PutResource("res/missing", "not fetched");
  enginetest::ChecksumEntry settings{Md5Of("voxa.cfg"), Md5Of("server settings"), true};
  WriteFile("md5filesdata.dat", enginetest::ChecksumListBytes({dll, tool, evil, same, unlisted, settings}));
  WriteFile("game.dll", "damaged dll");
  WriteFile("same.dat", "unchanged");
  WriteFile("voxa.cfg", "<Config/>");
  enginetest::ConfigureGame(release.BaseUrl(), release.BaseUrl(), "1.0.0.3");

  EngineGameStart(host.Get(), "");
  EngineContext* context = EngineGlobals::Context();
  ASSERT_TRUE(enginetest::PumpUntil(
      [] { EngineMsgHandle(); }, [&] { return dynamic_cast<CSelectWaitingStatus*>(context->currentStatus) != nullptr; },
      30000))
      << context->progressText;
  context->statistics->FlushStatRecords(/*timed=*/false, /*forced=*/true);
  // The statistics queue posts within its 100 ms polling.
  EXPECT_TRUE(enginetest::PumpUntil([] {}, [&] { return context->statisticsQueue.PendingCount() == 0; }, 5000));
  // ... and the collector has them once it answered the posts.
  EXPECT_TRUE(enginetest::PumpUntil(
      [] {}, [&] { return enginetest::CollectorRecordsWith("flow-" + release.Tag() + "/") >= 3; }, 5000));
  EngineGameStop();

  EXPECT_EQ(ReadFile("game.dll"), "new dll");
  EXPECT_EQ(ReadFile("bin\\tool.exe"), "tool v3");  // its folder was created for it
  EXPECT_EQ(ReadFile("voxa.cfg"), "<Config/>");     // the player's settings stay
  EXPECT_FALSE(FileExists("..\\evil.exe"));
  EXPECT_FALSE(FileExists("maindata/" + unlisted.key));  // not a checked file while the game is current
  EXPECT_EQ(ReadFile("md5filesdatacmp.dat"), ReadFile("md5filesdata.dat"));
  EXPECT_EQ(enginetest::IniValue("./gameconfig.ini", "CurVer"), "1.0.0.3");
  // One record each: the server version archive, game.dll, bin\tool.exe.
  EXPECT_EQ(enginetest::CollectorRecordsWith("flow-" + release.Tag() + "/"), 3);
}

// Records the repair must not follow: one without an MD5 (it would be
// fetched with no check), and records that name the engine's own files, by
// the scan of the top folder ("md5filesdata.dat" is a top-folder ".dat") or
// as a program file of the server's list.
TEST(ResourceUpdate, RecordsWithoutAnMd5OrForTheEnginesOwnFilesAreRefused) {
  enginetest::GameFolder folder;
  enginetest::HiddenHostWindow host;
  enginetest::TestRelease release;
  enginetest::ServerVersion server;
  server.curVer = "1.0.0.3";
  server.programs = {"movedaside.txt"};
  release.PutServerVersion(server);
  enginetest::ChecksumEntry unchecked = release.PutResource("game.dll", "served without a check");
  unchecked.contentMd5.clear();
  const enginetest::ChecksumEntry list = release.PutResource("md5filesdata.dat", "a list of the mirror's");
  const enginetest::ChecksumEntry moved = release.PutResource("movedaside.txt", "..\\..\\player.txt\r\n");
  const enginetest::ChecksumEntry tool = release.PutResource("tool.dll", "tool v3");
  const std::string checksumList = enginetest::ChecksumListBytes({unchecked, list, moved, tool});
  WriteFile("md5filesdata.dat", checksumList);
  WriteFile("game.dll", "damaged dll");
  WriteFile("tool.dll", "damaged tool");
  enginetest::ConfigureGame(release.BaseUrl(), release.BaseUrl(), "1.0.0.3");

  EngineGameStart(host.Get(), "");
  EngineContext* context = EngineGlobals::Context();
  ASSERT_TRUE(enginetest::PumpUntil(
      [] { EngineMsgHandle(); }, [&] { return dynamic_cast<CSelectWaitingStatus*>(context->currentStatus) != nullptr; },
      30000))
      << context->progressText;
  EngineGameStop();

  EXPECT_EQ(ReadFile("tool.dll"), "tool v3");  // the sound record is followed
  EXPECT_EQ(ReadFile("game.dll"), "damaged dll");
  EXPECT_EQ(ReadFile("md5filesdata.dat"), checksumList);
  EXPECT_FALSE(FileExists("movedaside.txt"));
  const std::string log = ReadFile("Launch.log");
  EXPECT_NE(log.find("md5filesdata.dat: 1 records without a valid MD5 refused (the first: " + unchecked.key + ")"),
            std::string::npos)
      << log;
}

}  // namespace
