// End to end over HTTPS: the real engine host updates a game from mirrors
// served by nginx with TLS on 127.0.0.1. One mirror has a certificate from the
// test CA that the game's HTTPS_CA_FILE names, the other one from a CA nobody
// trusts. Both serve the same release as the plain update server.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/release-builder/tests/e2e_support.h"
#include "tools/release-builder/tests/release_fixture.h"
#include "tests/support/test_paths.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

constexpr char kTrustedMirror[] = "e2e_tls_mirror";          // certificate from the test CA
constexpr char kForeignMirror[] = "e2e_foreign_tls_mirror";  // certificate from another CA
// The work folders of the mirrors' nginx (their access logs).
constexpr char kTrustedLog[] = "nginx-tls";
constexpr char kForeignLog[] = "nginx-foreign-tls";
constexpr char kServerArchive[] = "serverBQ.zip";
constexpr char kStepZip[] = "tessaria-1.0.0.1-to-1.0.0.2-patch.zip";
constexpr char kStep7z[] = "tessaria-1.0.0.2-to-1.0.0.3-patch.7z";
// Long enough for the update; a host that cannot reach a mirror retries until then.
constexpr int kTimeLimitMs = 90000;

std::string MirrorBaseUrl(const char* server, const std::string& label) {
  return "https://127.0.0.1:" + std::to_string(tessaria::test::ServerPort(server)) + "/" + label + "/";
}

class HttpsMirror : public ::testing::Test {
 protected:
  void Prepare(const std::string& label) {
    label_ = label;
    // The servers' logs grow over every start of their fixtures: count from here.
    plainLogStart_ = AccessLogSize();
    trustedLogStart_ = AccessLog(kTrustedLog).size();
    foreignLogStart_ = AccessLog(kForeignLog).size();
    game_ = fs::path(scratch_.Path("game"));
    ASSERT_NO_FATAL_FAILURE(PrepareGame(game_, label_, "tessaria-https-" + label_ + ".exe", true));
  }
  std::string LaunchLog() const { return reltest::ReadFile((game_ / "Launch.log").string()); }
  // One run of the host that updates the game to the newest version and starts it.
  void RunAndExpectUpdated() {
    const HostRun run =
        RunHost(game_, "tessaria-https-" + label_ + ".exe", scratch_.Path("host-output.txt"), kTimeLimitMs);
    ASSERT_EQ(run.exitCode, 0u) << run.output << "\nLaunch.log:\n" << LaunchLog();
    ExpectGameStarted(game_);
    ExpectGameMatches(game_, "games/1.0.0.3");
    EXPECT_EQ(IniValue(game_ / "gameconfig.ini", "CurVer"), "1.0.0.3");
  }
  void TearDown() override {
    if (!game_.empty()) CloseGameStandIn(game_);
  }

  std::vector<Request> TrustedRequests() const { return CaseRequests(label_, trustedLogStart_, kTrustedLog); }

  reltest::ScratchFolder scratch_;
  std::string label_;
  fs::path game_;
  size_t plainLogStart_ = 0;
  size_t trustedLogStart_ = 0;
  size_t foreignLogStart_ = 0;
};

TEST_F(HttpsMirror, UpdatesThroughAMirrorTrustedByTheCaFileSetting) {
  ASSERT_NO_FATAL_FAILURE(Prepare("HttpsMirror"));
  const std::string mirror = MirrorBaseUrl(kTrustedMirror, label_);
  SetIni(game_ / "configload.ini", "SERVERVER_FILENAME_URL", mirror);
  SetIni(game_ / "configload.ini", "SERVERVER_FILENAME_URL2", mirror);
  // The release's own settings name the CA file here; configload.ini names none.
  SetIni(game_ / "configbase.ini", "HTTPS_CA_FILE", tessaria::test::FixturePath("tls_test_ca.pem"));

  ASSERT_NO_FATAL_FAILURE(RunAndExpectUpdated());
  // Everything came over TLS, and nothing failed on the way.
  const std::vector<Request> requests = TrustedRequests();
  EXPECT_EQ(CountRequests(requests, kServerArchive), 1);
  EXPECT_EQ(CountRequests(requests, kStepZip), 1);
  EXPECT_EQ(CountRequests(requests, kStep7z), 1);
  EXPECT_TRUE(CaseRequests(label_, plainLogStart_).empty()) << "a request went to the plain HTTP server";
  EXPECT_EQ(LaunchLog().find("download failed"), std::string::npos) << LaunchLog();
}

TEST_F(HttpsMirror, MirrorWithACertificateFromAnotherCaIsRefusedAndTheOtherOneUsed) {
  ASSERT_NO_FATAL_FAILURE(Prepare("HttpsForeignCa"));
  const std::string refused = MirrorBaseUrl(kForeignMirror, label_);
  const std::string trusted = MirrorBaseUrl(kTrustedMirror, label_);
  SetIni(game_ / "configload.ini", "SERVERVER_FILENAME_URL", refused);
  SetIni(game_ / "configload.ini", "SERVERVER_FILENAME_URL2", trusted);
  SetIni(game_ / "configload.ini", "HTTPS_CA_FILE", tessaria::test::FixturePath("tls_test_ca.pem"));

  ASSERT_NO_FATAL_FAILURE(RunAndExpectUpdated());
  // The refused mirror got no request at all: the handshake failed before one.
  EXPECT_TRUE(CaseRequests(label_, foreignLogStart_, kForeignLog).empty());
  const std::vector<Request> requests = TrustedRequests();
  EXPECT_EQ(CountRequests(requests, kServerArchive), 1);
  EXPECT_EQ(CountRequests(requests, kStep7z), 1);
  // Launch.log says which mirror was refused and why (libcurl's error 60).
  const std::string log = LaunchLog();
  EXPECT_NE(log.find("download failed: " + refused + kServerArchive), std::string::npos) << log;
  EXPECT_NE(log.find("curl error 60: SSL certificate problem"), std::string::npos) << log;
  // The working mirror became the first one, for the next runs too.
  EXPECT_EQ(IniValue(game_ / "configload.ini", "SERVERVER_FILENAME_URL"), trusted);
}

}  // namespace
