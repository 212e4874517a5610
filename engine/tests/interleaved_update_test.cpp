// A chain of patches through the real start.tsa against nginx sending at a
// limited rate: each archive is extracted and deleted before the next patch
// is fetched, so at most one patch waits on the disk. A stop while the second
// patch downloads finds the first one applied (its archive gone, CurVer at
// its target); the next start continues the second patch where it stopped
// and completes the update.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/engine_dll.h"
#include "report/engine_texts.h"
#include "tests/flow_test_support.h"
#include "tests/game_folder.h"
#include "tests/host_window_fixture.h"
#include "tests/support/test_paths.h"

namespace {

using enginetest::FileExists;
using enginetest::ReadFile;

constexpr char kFirst[] = "p-1.0.0.1-to-1.0.0.2-a.zip";
constexpr char kSecond[] = "p-1.0.0.2-to-1.0.0.3-b.zip";
// About 3 s at the limited rate (4 MiB/s): the stop finds it under way.
constexpr size_t kSecondPayloadBytes = 12u << 20;

class InterleavedUpdate : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dll_.Loaded()); }

  std::string ShownText() { return enginetest::ShownText(dll_); }
  bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
    return enginetest::PumpUntil([this] { dll_.MsgHandle(host_.Get()); }, done, timeoutMs);
  }

  enginetest::GameFolder folder_;
  enginetest::HiddenHostWindow host_;
  enginetest::TestRelease release_;  // in the folder both nginx serve
  enginetest::EngineDll dll_;
};

TEST_F(InterleavedUpdate, StopDuringTheSecondPatchKeepsTheFirstAppliedAndTheNextStartCompletes) {
  const std::string payload = enginetest::RandomBytes(kSecondPayloadBytes, 20261214);
  ASSERT_TRUE(
      enginetest::WriteZip(release_.Put(kFirst, ""),
                           {{"data/a.txt", "a v2"}, {"DelFiles1.dat", enginetest::DeletionListBytes({"old.txt"})}}));
  ASSERT_TRUE(enginetest::WriteZip(release_.Put(kSecond, ""), {{"data/a.txt", "a v3"}, {"data/big.bin", payload}}));
  enginetest::ServerVersion server;
  server.curVer = "1.0.0.3";
  server.updates = {{kFirst, enginetest::Crc32Of(release_.Read(kFirst))},
                    {kSecond, enginetest::Crc32Of(release_.Read(kSecond))}};
  release_.PutServerVersion(server);
  release_.Put("md5filesdata.dat", enginetest::ChecksumListBytes({}));
  const std::string base = tessaria::test::ServerUrl("slow_nginx") + "/flow-" + release_.Tag() + "/";
  enginetest::ConfigureGame(base, base, "1.0.0.1");
  enginetest::WriteFile("old.txt", "removed by the first step");

  const std::string first = std::string("update\\") + kFirst;
  const std::string second = std::string("update\\") + kSecond;
  dll_.GameStart(host_.Get(), "");
  // Stopped once a quarter of the second patch has arrived.
  const int64_t secondSize = static_cast<int64_t>(release_.Read(kSecond).size());
  const bool underWay = PumpUntil([&] { return enginetest::FileSize(second + ".tmp") >= secondSize / 4; }, 60000);
  // What is on the disk while the second patch downloads.
  const bool firstThere = FileExists(first);
  const std::string curVer = enginetest::IniValue("./gameconfig.ini", "CurVer");
  dll_.GameStop();
  ASSERT_TRUE(underWay) << "the second patch never started: " << ShownText();
  EXPECT_FALSE(firstThere) << "the first archive still waited on the disk while the second was fetched";
  EXPECT_EQ(curVer, "1.0.0.2");
  EXPECT_EQ(ReadFile("data/a.txt"), "a v2");
  EXPECT_FALSE(FileExists("old.txt"));
  const int64_t kept = enginetest::FileSize(second + ".tmp");
  ASSERT_GT(kept, 0) << "the stop lost the partial download";
  ASSERT_LT(kept, secondSize) << "the download ended before the stop";
  EXPECT_FALSE(FileExists(second));
  EXPECT_FALSE(FileExists("md5filesdata.dat"));  // fetched last, after the second patch
  const std::vector<enginetest::LoggedRequest> firstRun =
      enginetest::LoggedRequestsFor(SLOW_NGINX_LOG, release_.Tag(), kFirst);
  EXPECT_EQ(firstRun.size(), 1u);

  dll_.GameStart(host_.Get(), "");
  const bool ended = PumpUntil([&] { return ShownText() == engine_texts::kMarkerUpdateEnd; }, 60000);
  dll_.GameStop();
  ASSERT_TRUE(ended) << ShownText();
  EXPECT_EQ(enginetest::IniValue("./gameconfig.ini", "CurVer"), "1.0.0.3");
  EXPECT_EQ(ReadFile("data/a.txt"), "a v3");
  EXPECT_TRUE(ReadFile("data/big.bin") == payload) << "the second patch was not applied whole";
  EXPECT_FALSE(FileExists(second));
  EXPECT_FALSE(FileExists(second + ".tmp"));
  // The first patch was not fetched again; the second was continued (a range
  // from what the partial file held, answered 206).
  EXPECT_EQ(enginetest::LoggedRequestsFor(SLOW_NGINX_LOG, release_.Tag(), kFirst).size(), firstRun.size());
  const std::string rest = "bytes=" + std::to_string(kept) + "-";
  std::string ranges;
  bool continued = false;
  for (const enginetest::LoggedRequest& request :
       enginetest::LoggedRequestsFor(SLOW_NGINX_LOG, release_.Tag(), kSecond)) {
    continued = continued || (request.range == rest && request.status == 206);
    ranges += request.range + " " + std::to_string(request.status) + "; ";
  }
  EXPECT_TRUE(continued) << "no request for " << rest << " answered 206: " << ranges;
}

}  // namespace
