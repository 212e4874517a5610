// End to end: a release written with --chunked (manifests and packs beside
// the patches, a "Chunks" child in the signed serverver.dat) updates today's
// engine exactly as a release without them does: through the zip and 7z
// patches, with and without the operator's key, from an installed 1.0.0.1 and
// from a fresh folder; nothing under chunks/ is ever asked for.
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e_support.h"
#include "release_fixture.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

struct ChunkedStart {
  const char* label;
  bool installed;  // 1.0.0.1 installed (else a fresh folder that fetches the base patch)
  bool keyed;      // the operator's public key in configbase.ini
};

class ChunkedReleaseUpdate : public ::testing::TestWithParam<ChunkedStart> {
 protected:
  void TearDown() override {
    if (!game_.empty()) CloseGameStandIn(game_);
  }
  reltest::ScratchFolder scratch_;
  fs::path game_;
};

TEST_P(ChunkedReleaseUpdate, UpdatesThroughThePatchesAsBefore) {
  const ChunkedStart& start = GetParam();
  const std::string hostName = std::string("tessaria-chunked-") + start.label + ".exe";
  game_ = scratch_.Path("game");
  ASSERT_NO_FATAL_FAILURE(PrepareGame(game_, start.label, hostName, start.installed, "release-chunked"));
  if (start.keyed) SetIni(game_ / "configbase.ini", "RELEASE_PUBLIC_KEY", PublicKey("release"));
  // The release really is a chunked one.
  ASSERT_TRUE(fs::exists(WorkPath("release-chunked/chunks/tessaria-1.0.0.3.manifest")));
  const size_t logStart = AccessLogSize();

  const HostRun run = RunHost(game_, hostName, scratch_.Path("host-output.txt"));
  ASSERT_EQ(run.exitCode, 0u) << run.output;
  ExpectGameStarted(game_);
  ExpectGameMatches(game_, "games/1.0.0.3");
  EXPECT_EQ(IniValue(game_ / "gameconfig.ini", "CurVer"), "1.0.0.3");
  const std::string log = reltest::ReadFile((game_ / "Launch.log").string());
  EXPECT_EQ(log.find("release signature invalid"), std::string::npos) << log;

  const std::vector<Request> requests = CaseRequests(start.label, logStart);
  EXPECT_EQ(CountRequests(requests, kStepZip), 1);
  EXPECT_EQ(CountRequests(requests, kStep7z), 1);
  EXPECT_EQ(CountRequests(requests, kBasePatch), start.installed ? 0 : 1);
  for (const Request& request : requests) {
    EXPECT_NE(request.file.rfind("chunks/", 0), 0u) << "a chunk file was fetched: " << request.file;
    EXPECT_LT(request.status, 300) << request.file;
  }
}

INSTANTIATE_TEST_SUITE_P(Starts, ChunkedReleaseUpdate,
                         ::testing::Values(ChunkedStart{"ChunkedKeyless", true, false},
                                           ChunkedStart{"ChunkedKeyed", true, true},
                                           ChunkedStart{"ChunkedFresh", false, true}),
                         [](const ::testing::TestParamInfo<ChunkedStart>& info) {
                           return std::string(info.param.label);
                         });

}  // namespace
