// A fresh game folder: the base patch and then the increments, with a broken
// copy of the base patch on the primary mirror and a resource only on the
// fallback mirror.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "module/engine_api.h"
#include "config/engine_config.h"
#include "flow/engine_context.h"
#include "module/engine_globals.h"
#include "tests/flow_test_support.h"
#include "tests/game_folder.h"
#include "tests/host_window_fixture.h"
#include "status/idle_states.h"

namespace {

using enginetest::FileExists;
using enginetest::ReadFile;

TEST(FirstInstall, BasePatchThenIncrementsFromWhicheverMirrorHasThemRight) {
  enginetest::GameFolder folder;
  enginetest::HiddenHostWindow host;
  enginetest::TestRelease primary;
  enginetest::TestRelease fallback;
  const std::string base = "base-firstpatch-1.0.0.2-.zip";
  const std::string seven = "p-1.0.0.2-to-1.0.0.3-b.7z";
  for (const enginetest::TestRelease* release : {&primary, &fallback}) {
    ASSERT_TRUE(enginetest::WriteZip(release->Put(base, ""), {{"data/base.txt", "base"}}));
    release->Put(seven, enginetest::FlowFixture("patch-2-3.7z"));
  }
  enginetest::ServerVersion server;
  server.curVer = "1.0.0.3";
  server.firstPatch = base;
  server.firstPatchCrc32 = enginetest::Crc32Of(fallback.Read(base));
  server.firstPatchVer = "1.0.0.2";
  server.updates = {{seven, enginetest::Crc32Of(enginetest::FlowFixture("patch-2-3.7z"))}};
  server.programs = {"bin\\tool.exe"};
  primary.PutServerVersion(server);
  primary.Put(base, "not the base patch");                                               // fails its CRC-32 check
  const enginetest::ChecksumEntry tool = fallback.PutResource("bin\\tool.exe", "tool");  // 404 on the primary
  for (const enginetest::TestRelease* release : {&primary, &fallback})
    release->Put("md5filesdata.dat", enginetest::ChecksumListBytes({tool}));

  enginetest::ConfigureGame(primary.BaseUrl(), fallback.BaseUrl(), "1.0.0.0");
  engine_config::WriteFirstPatch("old-firstpatch.zip", "0");
  EngineGameStart(host.Get(), "");
  EngineContext* context = EngineGlobals::Context();
  const std::string primaryTag = "flow-" + primary.Tag() + "/";
  // The first-patch transfer posts the waiting record (the server check) at once.
  const bool finished = enginetest::PumpUntil(
      [] { EngineMsgHandle(); }, [&] { return dynamic_cast<CSelectWaitingStatus*>(context->currentStatus) != nullptr; },
      30000);
  const bool posted =
      enginetest::PumpUntil([] {}, [&] { return enginetest::CollectorRecordsWith(primaryTag) > 0; }, 3000);
  const int postedBeforeStop = enginetest::CollectorRecordsWith(primaryTag);
  EngineGameStop();  // posts the records still waiting
  ASSERT_TRUE(finished);
  EXPECT_TRUE(posted);
  EXPECT_EQ(postedBeforeStop, 1);
  EXPECT_GT(enginetest::CollectorRecordsWith(primaryTag), 1);
  EXPECT_EQ(ReadFile("data/base.txt"), "base");
  EXPECT_EQ(ReadFile("data/seven.txt"), "seven v3\n");
  EXPECT_EQ(ReadFile("bin\\tool.exe"), "tool");
  EXPECT_EQ(engine_config::ReadFirstPatchName(), "");
  EXPECT_EQ(engine_config::ReadCurVer(), "1.0.0.3");
  EXPECT_FALSE(FileExists("update\\" + base));
  EXPECT_NE(ReadFile("Launch.log").find("read failed error_code = 3"), std::string::npos);
}

}  // namespace
