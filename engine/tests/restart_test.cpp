// A restart in one process while the first engine's reports are still in
// flight, through the real start.tsa: the first engine works against nginx
// while its host calls no MsgHandle, so its results wait in the event queue
// when GameStop comes; a second engine then starts on a folder whose server
// never answers. It must show nothing of the first one's run: not the server
// check's ServerVersionReady ("正在连接更新资源..."), not its "unpatchend".
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "tests/engine_dll.h"
#include "report/engine_texts.h"
#include "tests/flow_test_support.h"
#include "tests/game_folder.h"
#include "tests/host_window_fixture.h"
#include "tests/support/wait_until.h"

namespace {

using enginetest::FileExists;
using enginetest::ReadFile;

// Nothing listens there: the second engine's server check never succeeds.
constexpr char kDeadServer[] = "http://127.0.0.1:9/";

class RestartInOneProcess : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dll_.Loaded()); }

  std::string ShownText() { return enginetest::ShownText(dll_); }
  void Pump() { dll_.MsgHandle(host_.Get()); }

  // The second engine on the dead server: a few rounds of MsgHandle (the
  // first one already takes every event that waits), then its text and its
  // Launch.log.
  void ExpectSecondEngineSeesNothing() {
    enginetest::ConfigureGame(kDeadServer, kDeadServer, "1.0.0.1");
    dll_.GameStart(host_.Get(), "");
    for (int i = 0; i < 5; ++i) Pump();
    const std::string text = ShownText();
    dll_.GameStop();  // closes Launch.log
    EXPECT_EQ(text, "");
    const std::string log = ReadFile("Launch.log");
    // The lines of the transitions at ServerVersionReady and "unpatchend".
    for (const char* line :
         {engine_texts::kLogCheckGameContent, engine_texts::kLogCheckGameFiles, engine_texts::kLogUpdateGameContent}) {
      EXPECT_EQ(log.find(line), std::string::npos) << log;
    }
  }

  enginetest::GameFolder folder_;
  enginetest::HiddenHostWindow host_;
  enginetest::TestRelease release_;
  enginetest::EngineDll dll_;
};

TEST_F(RestartInOneProcess, SecondEngineNeverHandlesTheFirstOnesServerVersionReady) {
  enginetest::ServerVersion server;
  server.curVer = "1.0.0.1";
  release_.PutServerVersion(server);
  release_.Put("md5filesdata.dat", enginetest::ChecksumListBytes({}));
  enginetest::ConfigureGame(release_.BaseUrl(), release_.BaseUrl(), "1.0.0.1");

  dll_.GameStart(host_.Get(), "");
  // No MsgHandle: the server check fetches and reads "serverver.dat", then
  // posts ServerVersionReady. GameStop waits for that worker, so once the
  // file is there the event is queued by the time GameStop returns.
  const bool read = tessaria::test::WaitUntil([] { return FileExists("serverver.dat"); }, 10000);
  dll_.GameStop();
  ASSERT_TRUE(read) << "the first engine never fetched the server version";

  ExpectSecondEngineSeesNothing();
}

TEST_F(RestartInOneProcess, SecondEngineNeverHandlesTheFirstOnesUnpatchend) {
  const std::string patch = "p-1.0.0.1-to-1.0.0.2-a.zip";
  ASSERT_TRUE(enginetest::WriteZip(release_.Put(patch, ""), {{"data/added.txt", "added v2"}}));
  enginetest::ServerVersion server;
  server.curVer = "1.0.0.2";
  server.updates = {{patch, enginetest::Crc32Of(release_.Read(patch))}};
  release_.PutServerVersion(server);
  release_.Put("md5filesdata.dat", enginetest::ChecksumListBytes({}));
  enginetest::ConfigureGame(release_.BaseUrl(), release_.BaseUrl(), "1.0.0.1");

  dll_.GameStart(host_.Get(), "");
  // Handle events until "fileend" has started the extraction, then no more:
  // the extraction records CurVer 1.0.0.2 and posts "unpatchend", which waits.
  ASSERT_TRUE(enginetest::PumpUntil([this] { Pump(); }, [this] { return ShownText() == "fileend"; }, 30000))
      << ShownText();
  const bool applied =
      tessaria::test::WaitUntil([] { return enginetest::IniValue("./gameconfig.ini", "CurVer") == "1.0.0.2"; }, 10000);
  dll_.GameStop();  // waits for the extraction's worker: "unpatchend" is queued
  ASSERT_TRUE(applied) << "the first engine never applied its patch";
  ASSERT_TRUE(FileExists("data/added.txt"));

  ExpectSecondEngineSeesNothing();
}

}  // namespace
