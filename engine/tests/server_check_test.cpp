// The server version check against nginx on 127.0.0.1.
#include <gtest/gtest.h>

#include <string>

#include "module/engine_api.h"
#include "flow/engine_context.h"
#include "module/engine_globals.h"
#include "report/engine_texts.h"
#include "tests/flow_test_support.h"
#include "tests/game_folder.h"
#include "tests/host_window_fixture.h"
#include "status/download_status.h"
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

}  // namespace
