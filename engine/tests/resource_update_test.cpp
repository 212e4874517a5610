// The resource update when the game is at the server's version: top-folder
// files and program files against the checksum list, and the statistics of
// every transfer.
#include <gtest/gtest.h>

#include <string>

#include "engine_api.h"
#include "engine_context.h"
#include "engine_globals.h"
#include "flow_test_support.h"
#include "game_folder.h"
#include "host_window_fixture.h"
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
      [] { EngineMsgHandle(); },
      [&] { return dynamic_cast<CSelectWaitingStatus*>(context->currentStatus) != nullptr; }, 30000))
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
  EXPECT_EQ(ReadFile("voxa.cfg"), "<Config/>");      // the player's settings stay
  EXPECT_FALSE(FileExists("..\\evil.exe"));
  EXPECT_FALSE(FileExists("maindata/" + unlisted.key));  // not a checked file while the game is current
  EXPECT_EQ(ReadFile("md5filesdatacmp.dat"), ReadFile("md5filesdata.dat"));
  EXPECT_EQ(enginetest::IniValue("./gameconfig.ini", "CurVer"), "1.0.0.3");
  // One record each: the server version archive, game.dll, bin\tool.exe.
  EXPECT_EQ(enginetest::CollectorRecordsWith("flow-" + release.Tag() + "/"), 3);
}

}  // namespace
