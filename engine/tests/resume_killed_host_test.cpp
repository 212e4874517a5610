// The engine host killed in the middle of a patch download and run again:
// the second run asks nginx for the rest of the patch (a range from what the
// ".tmp" holds), nginx answers 206, and the update completes with the
// patch's CRC-32 checked over the whole file. nginx sends at a limited rate
// here, so that the kill finds the download under way.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/flow_test_support.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_paths.h"
#include "transfer/tests/transfer_test_support.h"

namespace {

using tessaria::test::FileExists;
using tessaria::test::ReadFile;
using tessaria::test::WriteFile;

constexpr char kHostName[] = "tessaria-resume-host.exe";
constexpr char kPatch[] = "p-1.0.0.1-to-1.0.0.2-big.zip";
constexpr size_t kPayloadBytes = 24u << 20;  // incompressible: the zip is about as large

// The rate-limited nginx's requests for the patch of this release, in order.
std::vector<enginetest::LoggedRequest> PatchRequests(const std::string& tag) {
  return enginetest::LoggedRequestsFor(SLOW_NGINX_LOG, tag, kPatch);
}

class Host : public tessaria::test::ChildProcess {
 public:
  bool Start(const std::string& game, const std::string& output) {
    SetEnvironmentVariableA("TESSARIA_VOXAPC_LIFETIME_MS", "1500");
    // The data text of an empty account, as the launcher hands it over.
    const std::string command =
        "\"" + game + "\\" + kHostName + "\" --data baseinfo=ZTJlLWFjY291bnQ* --time-limit 80000";
    return ChildProcess::Start(command, game, output);
  }
};

TEST(ResumeKilledHost, SecondRunAsksForTheRestAndCompletesTheUpdate) {
  enginetest::TestRelease release;  // written into the folder both nginx serve
  const std::string payload = enginetest::RandomBytes(kPayloadBytes, 20261213);
  ASSERT_TRUE(enginetest::WriteZip(release.Put(kPatch, ""), {{"data/big.bin", payload}}));
  const int64_t patchSize = static_cast<int64_t>(release.Read(kPatch).size());
  enginetest::ServerVersion server;
  server.curVer = "1.0.0.2";
  server.updates = {{kPatch, enginetest::Crc32Of(release.Read(kPatch))}};
  release.PutServerVersion(server);
  release.Put("md5filesdata.dat", "");  // no single files to fetch

  tessaria::test::ScratchFolder scratch;
  const std::string game = scratch.Path("game");
  CreateDirectoryA(game.c_str(), nullptr);
  ASSERT_TRUE(CopyFileA(tessaria::test::HostPath(ENGINE_HOST_PATH).c_str(), (game + "\\" + kHostName).c_str(), FALSE));
  ASSERT_TRUE(CopyFileA(tessaria::test::HostPath(ENGINE_DLL_PATH).c_str(), (game + "\\start.tsa").c_str(), FALSE));
  ASSERT_TRUE(CopyFileA(tessaria::test::HostPath(VOXAPC_PATH).c_str(), (game + "\\voxapc.exe").c_str(), FALSE));
  const std::string base = tessaria::test::ServerUrl("slow_nginx") + "/flow-" + release.Tag() + "/";
  const std::string collector = transfer_test::StatsCollector() + "/tessaria";
  WriteFile(game + "\\configload.ini",
            "[OPTION]\r\nSERVERVER_FILENAME_URL=" + base + "\r\nSERVERVER_FILENAME_URL2=" + base +
                "\r\nSTATS_URL_DOMESTIC=" + collector + "\r\nSTATS_URL_INTERNAL=" + collector +
                "\r\nSTATS_URL_OVERSEAS=" + collector + "\r\n");
  WriteFile(game + "\\gameconfig.ini", "[OPTION]\r\nCurVer=1.0.0.1\r\n");
  const std::string partial = game + "\\update\\" + kPatch + ".tmp";

  int64_t kept = 0;
  {
    Host first;
    ASSERT_TRUE(first.Start(game, scratch.Path("host-first.txt")));
    // Killed once a third of the patch has arrived.
    const bool underWay =
        enginetest::PumpUntil([] {}, [&] { return enginetest::FileSize(partial) >= patchSize / 3; }, 60000);
    first.Terminate();
    ASSERT_TRUE(underWay) << first.Output();
    kept = enginetest::FileSize(partial);
  }
  ASSERT_GT(kept, 0);
  ASSERT_LT(kept, patchSize) << "the download ended before the kill";
  EXPECT_FALSE(FileExists(game + "\\update\\" + kPatch));

  Host second;
  ASSERT_TRUE(second.Start(game, scratch.Path("host-second.txt")));
  ASSERT_TRUE(second.Wait(90000));
  EXPECT_EQ(second.ExitCode(), 0u) << second.Output();
  // The stand-in game closes on this file; its program can be deleted then.
  WriteFile(game + "\\voxapc.quit", "");
  enginetest::PumpUntil([] {}, [&] { return DeleteFileA((game + "\\voxapc.exe").c_str()) != FALSE; }, 10000);

  EXPECT_EQ(enginetest::IniValue((game + "\\gameconfig.ini").c_str(), "CurVer"), "1.0.0.2");
  EXPECT_TRUE(ReadFile(game + "\\data\\big.bin") == payload) << "the patch was not applied whole";
  EXPECT_FALSE(FileExists(partial));
  // The second run's one request for the patch asked for the rest. (nginx
  // logs the first run's request only when it notices the killed client
  // gone, which can take until its send timeout: it may be missing here.)
  std::vector<enginetest::LoggedRequest> rest;
  int fromStart = 0;
  for (const enginetest::LoggedRequest& request : PatchRequests(release.Tag())) {
    if (request.range == "bytes=0-") {
      ++fromStart;
    } else {
      rest.push_back(request);
    }
  }
  EXPECT_LE(fromStart, 1);
  ASSERT_EQ(rest.size(), 1u);
  EXPECT_EQ(rest[0].range, "bytes=" + std::to_string(kept) + "-");
  EXPECT_EQ(rest[0].status, 206);
  EXPECT_EQ(rest[0].bytes, patchSize - kept);
}

}  // namespace
