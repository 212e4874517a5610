// What a run killed between recording an archive and deleting it leaves in
// "update\", and partial files of patches the release no longer names: the
// next run removes them before it fetches anything, and keeps what it will
// fetch or extract.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "module/engine_api.h"
#include "config/engine_config.h"
#include "flow/engine_context.h"
#include "module/engine_globals.h"
#include "tests/flow_test_support.h"
#include "tests/game_folder.h"
#include "tests/host_window_fixture.h"
#include "status/idle_states.h"
#include "status/stale_update_files.h"

namespace {

using enginetest::FileExists;
using enginetest::ReadFile;
using enginetest::WriteFile;

struct StaleCase {
  const char* name;
  bool stale;
};

TEST(StaleUpdateFiles, ArchivesAndPartialFilesThatNoPendingPatchIs) {
  const std::vector<std::string> pending = {"base-firstpatch-1.0.0.2-.zip", "p-1.0.0.2-to-1.0.0.3-b.7z",
                                            "p-1.0.0.3-to-1.0.0.4-c.bin"};
  const StaleCase cases[] = {
      {"base-firstpatch-1.0.0.2-.zip", false},      // to be extracted
      {"base-firstpatch-1.0.0.2-.zip.tmp", false},  // to be continued
      {"P-1.0.0.2-TO-1.0.0.3-B.7Z.TMP", false},     // Windows names know no case
      {"p-1.0.0.3-to-1.0.0.4-c.bin.tmp", false},    // a pending patch of any kind
      {"p-1.0.0.1-to-1.0.0.2-a.zip", true},         // applied and recorded, then the kill came
      {"old-firstpatch.zip", true},                 // its name cleared, then the kill came
      {"base-firstpatch-1.0.0.1-.zip.tmp", true},   // a base patch the release replaced
      {"p-1.0.0.0-to-1.0.0.1-z.7z", true},
      {"tessaria-1.0.0.1.manifest", true},      // a chunked step's, fetched anew when needed
      {"tessaria-1.0.0.3.manifest.tmp", true},  // its partial file
      {"tessaria-1.0.0.3.root", true},          // the root of a paged manifest, the same
      {".tmp", false},                          // no name: nothing of ours
      {"notes.txt", false},                     // not the engine's
      {"p-1.0.0.1-to-1.0.0.2-a.bin", false},    // done, but not a kind the engine leaves
  };
  for (const StaleCase& c : cases) EXPECT_EQ(IsStaleUpdateFile(c.name, pending), c.stale) << c.name;
}

TEST(StaleUpdateFiles, TheNextRunRemovesWhatAKilledRunLeftAndCompletes) {
  enginetest::GameFolder folder;
  enginetest::HiddenHostWindow host;
  enginetest::TestRelease release;
  const std::string seven = "p-1.0.0.2-to-1.0.0.3-b.7z";
  release.Put(seven, enginetest::FlowFixture("patch-2-3.7z"));
  enginetest::ServerVersion server;
  server.curVer = "1.0.0.3";
  server.updates = {{seven, enginetest::Crc32Of(enginetest::FlowFixture("patch-2-3.7z"))}};
  release.PutServerVersion(server);
  release.Put("md5filesdata.dat", enginetest::ChecksumListBytes({}));
  enginetest::ConfigureGame(release.BaseUrl(), release.BaseUrl(), "1.0.0.2");
  engine_config::WriteFirstPatch("", "0");
  CreateDirectoryA("update", nullptr);
  // The step to 1.0.0.2 and the base patch were recorded, then the run was
  // killed before it deleted them; a base patch the release has since
  // replaced was half fetched.
  const std::vector<std::string> leftovers = {"update\\p-1.0.0.1-to-1.0.0.2-a.zip", "update\\old-firstpatch.zip",
                                              "update\\base-firstpatch-1.0.0.1-.zip.tmp"};
  for (const std::string& path : leftovers) WriteFile(path, "left over");
  WriteFile("update\\notes.txt", "the player's");

  EngineGameStart(host.Get(), "");
  EngineContext* context = EngineGlobals::Context();
  const bool finished = enginetest::PumpUntil(
      [] { EngineMsgHandle(); }, [&] { return dynamic_cast<CSelectWaitingStatus*>(context->currentStatus) != nullptr; },
      30000);
  EngineGameStop();
  ASSERT_TRUE(finished);
  EXPECT_EQ(ReadFile("data/seven.txt"), "seven v3\n");
  EXPECT_EQ(engine_config::ReadCurVer(), "1.0.0.3");
  for (const std::string& path : leftovers) EXPECT_FALSE(FileExists(path)) << path;
  EXPECT_FALSE(FileExists("update\\" + seven));
  EXPECT_EQ(ReadFile("update\\notes.txt"), "the player's");
}

}  // namespace
