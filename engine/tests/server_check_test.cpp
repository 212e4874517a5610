// The server version check against nginx on 127.0.0.1.
#include <gtest/gtest.h>

#include <string>

#include "config/launch_log.h"
#include "module/engine_api.h"
#include "flow/engine_context.h"
#include "module/engine_globals.h"
#include "report/engine_texts.h"
#include "tests/flow_test_support.h"
#include "tests/game_folder.h"
#include "tests/host_window_fixture.h"
#include "status/download_status.h"
#include "status/get_server_ver_status.h"
#include "status/state_context.h"
#include "tests/release_fixture.h"
#include "status/update_game_res_status.h"

namespace {

using enginetest::IniValue;

TEST(ServerCheck, RefusedPrimaryFallsBackAndKeepsTheFallback) {
  enginetest::GameFolder folder;
  enginetest::HiddenHostWindow host;
  enginetest::TestRelease release;
  enginetest::ServerVersion server;
  server.curVer = "1.0.0.4";
  release.PutServerVersion(server);
  enginetest::ConfigureGame("http://127.0.0.1:1", release.BaseUrl(), "1.0.0.4");
  enginetest::WriteFile("md5filesdata.dat", "");  // the list of the installed version

  EngineGameStart(host.Get(), "");
  EngineContext* context = EngineGlobals::Context();
  const bool checked = enginetest::PumpUntil(
      [] { EngineMsgHandle(); }, [&] { return dynamic_cast<CUpdateGameResStatus*>(context->currentStatus) != nullptr; },
      20000);
  ASSERT_TRUE(checked) << "no ServerVersionReady";
  EXPECT_EQ(context->patchList.serverVersion.Format(), "1.0.0.4");
  EXPECT_EQ(context->progressText, engine_texts::kConnecting);
  EngineGameStop();
  EXPECT_EQ(IniValue("./configload.ini", "SERVERVER_FILENAME_URL"), release.BaseUrl());
  EXPECT_EQ(IniValue("./configload.ini", "SERVERVER_FILENAME_URL2"), release.BaseUrl());
  EXPECT_FALSE(enginetest::FileExists("serverver.zip"));
  // The refused primary is named, then the file check starts.
  const std::string log = enginetest::ReadFile("Launch.log");
  EXPECT_EQ(log.rfind("download failed: http://127.0.0.1:1/serverBQ.zip?version=", 0), 0u) << log;
  EXPECT_NE(log.find("curl error 7: "), std::string::npos) << log;
  EXPECT_EQ(enginetest::LaunchLogWithoutFailedTransfers(), std::string(engine_texts::kLogCheckGameContent) + "\n");
}

// The archive's script under any name an extraction leaves in the game folder
// as "serverver.dat" (the file system ignores the letter case) is the
// release; a script in a folder of the archive is not.
TEST(ServerCheck, TheScriptIsFoundUnderEveryNameTheFolderKnowsItBy) {
  const struct {
    const char* entry;
    bool taken;
  } cases[] = {{"ServerVer.dat", true},    {"SERVERVER.DAT", true},       {"./serverver.dat", true},
               {".\\serverver.dat", true}, {"data/serverver.dat", false}, {"serverver.dat.txt", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    enginetest::GameFolder folder;
    enginetest::HiddenHostWindow host;
    enginetest::TestRelease release;
    enginetest::ServerVersion server;
    server.curVer = "1.0.0.4";
    release.PutServerVersion(server, c.entry);
    enginetest::ConfigureGame(release.BaseUrl(), release.BaseUrl(), "1.0.0.4");
    enginetest::WriteFile("md5filesdata.dat", "");

    EngineGameStart(host.Get(), "");
    EngineContext* context = EngineGlobals::Context();
    auto taken = [&] { return dynamic_cast<CUpdateGameResStatus*>(context->currentStatus) != nullptr; };
    // A refused archive shows the text of a server that cannot be reached
    // (Launch.log, which names it, is read once the engine has stopped).
    auto refused = [&] {
      return context->progressText == engine_texts::kServerUnreachableZh ||
             context->progressText == engine_texts::kServerUnreachableEn;
    };
    const bool judged = enginetest::PumpUntil([] { EngineMsgHandle(); }, [&] { return taken() || refused(); }, 20000);
    if (!judged) EngineGameStop();
    ASSERT_TRUE(judged) << enginetest::ReadFile("Launch.log");
    EXPECT_EQ(taken(), c.taken);
    EXPECT_EQ(refused(), !c.taken);
    EngineGameStop();
    const std::string log = enginetest::ReadFile("Launch.log");
    EXPECT_EQ(log.find("is not a release") != std::string::npos, !c.taken) << log;
  }
}

TEST(ServerCheck, PatchesToFetchEnterTheDownload) {
  enginetest::GameFolder folder;
  enginetest::HiddenHostWindow host;
  enginetest::TestRelease release;
  enginetest::ServerVersion server;
  server.curVer = "1.0.0.2";
  server.updates = {{"p-1.0.0.1-to-1.0.0.2-a.zip", 0}};
  release.PutServerVersion(server);
  // The base URL without its "/": one is added before the archive name.
  std::string base = release.BaseUrl();
  base.pop_back();
  enginetest::ConfigureGame(base, "", "1.0.0.1");

  EngineGameStart(host.Get(), "");
  EngineContext* context = EngineGlobals::Context();
  ASSERT_TRUE(enginetest::PumpUntil([] { EngineMsgHandle(); },
                                    [&] { return dynamic_cast<CDownLoadStatus*>(context->currentStatus) != nullptr; },
                                    20000));
  EXPECT_EQ(context->patchList.PatchCount(), 2);  // the patch, then the checksum list
  EngineGameStop();
}

// Without a key the server archive is extracted whole into the game folder.
// A stop (the player closes the launcher) while it is written ends the
// extraction where it is: the state does not wait for the rest of the
// archive, and nothing of it is taken.
TEST(ServerCheck, AStopEndsTheServerArchiveExtractionWhereItIs) {
  enginetest::GameFolder folder;
  enginetest::HiddenHostWindow host;
  enginetest::TestRelease release;
  enginetest::ServerVersion server;
  server.curVer = "1.0.0.2";
  ASSERT_TRUE(enginetest::WriteServerVersionFile("script.dat", server));
  // Entries of zeros: the archive is small, what it holds is not (128 MiB).
  enginetest::ZipEntries entries = {{"serverver.dat", enginetest::ReadFile("script.dat")}};
  const int large = 128;
  for (int i = 0; i < large; ++i)
    entries.emplace_back("large" + std::to_string(i) + ".dat", std::string(1 << 20, '\0'));
  ASSERT_TRUE(enginetest::WriteZip(release.Put("serverBQ.zip", ""), entries));
  entries.clear();
  enginetest::ConfigureGame(release.BaseUrl(), "", "1.0.0.1");
  OpenLaunchLog();
  StateContext states{host.Get()};
  CPatchList list;
  {
    CGetServerVerStatus state(&states, &list);
    ASSERT_EQ(state.Enter(), 1);
    bool started = false;
    for (int i = 0; i < 20000 && !started; ++i) {  // at most about 20 s
      started = enginetest::FileExists("large0.dat");
      if (!started) Sleep(1);
    }
    ASSERT_TRUE(started) << "the archive was never extracted";
  }  // the stop: the state waits for its download's thread
  CloseLaunchLog();
  int written = 0;
  for (int i = 0; i < large; ++i) written += enginetest::FileSize("large" + std::to_string(i) + ".dat") == (1 << 20);
  EXPECT_LT(written, large) << "the whole archive was extracted first";
  EXPECT_TRUE(list.serverVersion.IsZero()) << "a stopped check took the script";
}

}  // namespace
