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

// A base patch with no step after it: a release of one version (the base
// patch brings the game to the server's version), the same with the base
// patch already complete in "update\\" from a killed run, and a base patch
// with a hotfix (a newer version whose only change is in the checksum list).
// Each fetches the checksum list, checks the files, records the server's
// version and ends: none stays waiting after the extraction.
TEST(FirstInstall, ABasePatchWithoutAStepStillEndsWithTheFilesChecked) {
  const struct {
    const char* what;
    const char* baseVersion;
    bool baseAlreadyFetched;
  } cases[] = {{"one version", "1.0.0.3", false},
               {"one version, base patch left by a killed run", "1.0.0.3", true},
               {"base patch and a hotfix", "1.0.0.2", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    enginetest::GameFolder folder;
    enginetest::HiddenHostWindow host;
    enginetest::TestRelease release;
    const std::string base = std::string("t-0.0.0.0-to-") + c.baseVersion + "-firstpatch.zip";
    ASSERT_TRUE(enginetest::WriteZip(release.Put(base, ""), {{"data/base.txt", "base"}}));
    enginetest::ServerVersion server;
    server.curVer = "1.0.0.3";
    server.firstPatch = base;
    server.firstPatchCrc32 = enginetest::Crc32Of(release.Read(base));
    server.firstPatchVer = c.baseVersion;
    server.programs = {"bin\\tool.exe"};  // checked whatever the mode: the check fetches it
    release.PutServerVersion(server);
    const enginetest::ChecksumEntry tool = release.PutResource("bin\\tool.exe", "tool v3");
    release.Put("md5filesdata.dat", enginetest::ChecksumListBytes({tool}));

    enginetest::ConfigureGame(release.BaseUrl(), release.BaseUrl(), "0.0.0.0");
    engine_config::WriteFirstPatch("not-installed", "0");
    if (c.baseAlreadyFetched) {
      CreateDirectoryA("update", nullptr);
      ASSERT_TRUE(
          CopyFileA((release.Put(base + ".copy", release.Read(base))).c_str(), ("update\\" + base).c_str(), FALSE));
    }
    EngineGameStart(host.Get(), "");
    EngineContext* context = EngineGlobals::Context();
    const bool finished = enginetest::PumpUntil(
        [] { EngineMsgHandle(); },
        [&] { return dynamic_cast<CSelectWaitingStatus*>(context->currentStatus) != nullptr; }, 30000);
    EngineGameStop();
    ASSERT_TRUE(finished) << ReadFile("Launch.log");
    EXPECT_EQ(ReadFile("data/base.txt"), "base");
    EXPECT_EQ(ReadFile("bin\\tool.exe"), "tool v3");
    EXPECT_EQ(engine_config::ReadCurVer(), "1.0.0.3");
    EXPECT_EQ(engine_config::ReadFirstPatchName(), "");
    EXPECT_EQ(ReadFile("md5filesdatacmp.dat"), ReadFile("md5filesdata.dat"));
    EXPECT_FALSE(FileExists("update\\" + base));
  }
}
