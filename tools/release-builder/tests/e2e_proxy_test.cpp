// End to end through an HTTP proxy: the proxy set in the current user's
// Internet Settings as Windows stores it (Wine's registry), or the PROXY
// setting of configbase.ini. The real engine host updates a game from nginx
// and the launcher's own request functions fetch from it; the proxy stand-in
// (testenv/http_proxy.py) logs what went through it.
//
// The cases change the registry every program of the test prefix reads, so
// they run alone (RUN_SERIAL) and put the values back when they end.
#include <curl/curl.h>  // before windows.h: it brings winsock2.h

#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tools/release-builder/tests/e2e_support.h"
#include "handles/win_handles.h"
#include "nettransport/proxy_settings.h"
#include "tools/release-builder/tests/release_fixture.h"
#include "services/net/http_transfer.h"
#include "services/log/logger.h"
#include "tests/support/test_paths.h"
#include "tests/support/wait_until.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

constexpr char kProxy[] = "e2e_http_proxy";
constexpr char kTlsMirror[] = "e2e_tls_mirror";
constexpr char kCredentialsLine[] = "asks for a user name and password (HTTP 407)";
constexpr int kTimeLimitMs = 90000;  // the update, with room on a busy machine

std::string Port(const char* server) { return std::to_string(tessaria::test::ServerPort(server)); }
std::string ProxyAddress() { return "127.0.0.1:" + Port(kProxy); }

// A request to the proxy's own control paths, never through a proxy.
std::string ProxyControl(const std::string& path) { return Fetch("http://" + ProxyAddress() + path); }

// One value of the user's Internet Settings, set for the object's lifetime
// and then put back as it was (deleted when it was missing).
class InternetSetting {
 public:
  InternetSetting(const wchar_t* name, DWORD type, const void* data, DWORD bytes) : name_(name) {
    key_.Create(HKEY_CURRENT_USER, nettransport::kInternetSettingsKey, KEY_QUERY_VALUE | KEY_SET_VALUE);
    DWORD size = 0;
    if (RegQueryValueExW(key_.get(), name_, nullptr, &oldType_, nullptr, &size) == ERROR_SUCCESS) {
      old_.emplace(size, '\0');
      RegQueryValueExW(key_.get(), name_, nullptr, &oldType_, reinterpret_cast<BYTE*>(&(*old_)[0]), &size);
    }
    set_ = RegSetValueExW(key_.get(), name_, 0, type, static_cast<const BYTE*>(data), bytes) == ERROR_SUCCESS;
  }
  ~InternetSetting() {
    if (old_) {
      RegSetValueExW(key_.get(), name_, 0, oldType_, reinterpret_cast<const BYTE*>(old_->data()),
                     static_cast<DWORD>(old_->size()));
    } else {
      RegDeleteValueW(key_.get(), name_);
    }
  }
  InternetSetting(const InternetSetting&) = delete;
  InternetSetting& operator=(const InternetSetting&) = delete;
  bool Set() const { return set_; }

 private:
  RegKey key_;
  const wchar_t* name_;
  DWORD oldType_ = 0;
  std::optional<std::string> old_;
  bool set_ = false;
};

// The system proxy as Windows' settings dialog stores it.
struct SystemProxy {
  SystemProxy(DWORD on, const std::wstring& server, const std::wstring& bypass)
      : enable(L"ProxyEnable", REG_DWORD, &on, sizeof on),
        server(L"ProxyServer", REG_SZ, server.c_str(), static_cast<DWORD>((server.size() + 1) * sizeof(wchar_t))),
        bypass(L"ProxyOverride", REG_SZ, bypass.c_str(), static_cast<DWORD>((bypass.size() + 1) * sizeof(wchar_t))) {}
  bool Set() const { return enable.Set() && server.Set() && bypass.Set(); }
  InternetSetting enable, server, bypass;
};

std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// The launcher's transfers read configbase.ini in the current folder (the
// game folder, as in the launcher).
class InFolder {
 public:
  explicit InFolder(const fs::path& folder) : previous_(fs::current_path()) { fs::current_path(folder); }
  ~InFolder() { fs::current_path(previous_); }

 private:
  fs::path previous_;
};

class ProxyE2e : public ::testing::Test {
 protected:
  void Prepare(const std::string& label) {
    label_ = label;
    logStart_ = AccessLogSize();
    ASSERT_NE(ProxyControl("/_reset"), "") << "the proxy stand-in does not answer";
    game_ = fs::path(scratch_.Path("game"));
    ASSERT_NO_FATAL_FAILURE(PrepareGame(game_, label_, HostName(), true));
  }
  std::string HostName() const { return "tessaria-proxy-" + label_ + ".exe"; }
  std::string LaunchLog() const { return reltest::ReadFile((game_ / "Launch.log").string()); }
  std::string PlainUrl(const std::string& host, const std::string& file) const {
    return "http://" + host + ":" + Port(kServer) + "/" + label_ + "/" + file;
  }
  void RunAndExpectUpdated() {
    const HostRun run = RunHost(game_, HostName(), scratch_.Path("host-output.txt"), kTimeLimitMs);
    ASSERT_EQ(run.exitCode, 0u) << run.output << "\nLaunch.log:\n" << LaunchLog();
    ExpectGameStarted(game_);
    ExpectGameMatches(game_, "games/1.0.0.3");
  }
  void TearDown() override {
    if (!game_.empty()) CloseGameStandIn(game_);
    ProxyControl("/_auth?on=0");
  }

  reltest::ScratchFolder scratch_;
  std::string label_;
  size_t logStart_ = 0;
  fs::path game_;
};

TEST_F(ProxyE2e, TheSystemProxyCarriesTheUpdateAndTheLauncherButNotABypassedHost) {
  ASSERT_NO_FATAL_FAILURE(Prepare("SystemProxy"));
  const std::wstring proxy = Wide(ProxyAddress());
  SystemProxy system(1, L"http=" + proxy + L";https=" + proxy, L"*.invalid;<local>");
  ASSERT_TRUE(system.Set());

  ASSERT_NO_FATAL_FAILURE(RunAndExpectUpdated());
  const std::string log = ProxyControl("/_requests");
  // The server check and both patches went through the proxy as http requests.
  for (const char* file : {"serverBQ.zip", kStepZip, kStep7z}) {
    EXPECT_NE(log.find("\"GET\", \"target\": \"" + PlainUrl("127.0.0.1", file)), std::string::npos)
        << file << " did not go through the proxy:\n"
        << log;
  }
  EXPECT_EQ(log.find("\"answer\": 4"), std::string::npos) << log;

  // The launcher's requests: http through the proxy, https tunnelled with
  // CONNECT and verified against the real host, a host of the bypass list
  // ("localhost" is local: no dot) directly.
  InFolder inGame(game_);
  std::string reply;
  EXPECT_EQ(HttpGet(PlainUrl("127.0.0.1", "serverBQ.zip?launcher-plain"), &reply), CURLE_OK);
  EXPECT_GT(reply.size(), 100u);
  SetHttpCaFile(tessaria::test::FixturePath("tls_test_ca.pem"));
  reply.clear();
  const std::string tlsUrl = "https://127.0.0.1:" + Port(kTlsMirror) + "/" + label_ + "/serverBQ.zip";
  EXPECT_EQ(HttpGet(tlsUrl, &reply), CURLE_OK);
  EXPECT_GT(reply.size(), 100u);
  SetHttpCaFile("");
  reply.clear();
  EXPECT_EQ(HttpGet(PlainUrl("localhost", "serverBQ.zip?launcher-bypassed"), &reply), CURLE_OK);
  EXPECT_GT(reply.size(), 100u);

  const std::string after = ProxyControl("/_requests");
  EXPECT_NE(after.find("launcher-plain"), std::string::npos) << after;
  EXPECT_NE(after.find("\"CONNECT\", \"target\": \"127.0.0.1:" + Port(kTlsMirror) + "\""), std::string::npos) << after;
  EXPECT_EQ(after.find("launcher-bypassed"), std::string::npos) << after;
  EXPECT_EQ(after.find("localhost"), std::string::npos) << after;
}

TEST_F(ProxyE2e, AnEmptyProxySettingConnectsDirectly) {
  ASSERT_NO_FATAL_FAILURE(Prepare("ProxySettingEmpty"));
  SystemProxy system(1, Wide(ProxyAddress()), L"");
  ASSERT_TRUE(system.Set());
  SetIni(game_ / "configbase.ini", "PROXY", "");

  ASSERT_NO_FATAL_FAILURE(RunAndExpectUpdated());
  InFolder inGame(game_);
  std::string reply;
  EXPECT_EQ(HttpGet(PlainUrl("127.0.0.1", "serverBQ.zip?launcher-direct"), &reply), CURLE_OK);
  EXPECT_GT(reply.size(), 100u);
  const std::string log = ProxyControl("/_requests");
  EXPECT_EQ(log, "[]") << "nothing may go through the proxy";
}

TEST_F(ProxyE2e, AProxyAskingForCredentialsFailsWithAClearLine) {
  ASSERT_NO_FATAL_FAILURE(Prepare("ProxyCredentials"));
  // The system names no proxy; the setting does.
  SystemProxy system(0, L"", L"");
  ASSERT_TRUE(system.Set());
  SetIni(game_ / "configbase.ini", "PROXY", "http://" + ProxyAddress());
  ASSERT_NE(ProxyControl("/_auth?on=1"), "");

  {
    HostProcess host;
    ASSERT_TRUE(host.Start(game_, HostName(), scratch_.Path("host-output.txt"), kTimeLimitMs));
    // The engine retries without end: wait (bounded) for the line, then stop it.
    const bool logged =
        tessaria::test::WaitUntil([&] { return LaunchLog().find(kCredentialsLine) != std::string::npos; }, 60000);
    host.Terminate();
    EXPECT_TRUE(logged) << "Launch.log:\n" << LaunchLog();
  }
  const std::string line = "proxy http://" + ProxyAddress() + " " + kCredentialsLine;
  EXPECT_NE(LaunchLog().find(line), std::string::npos) << LaunchLog();
  EXPECT_EQ(CountRequests(CaseRequests(label_, logStart_), "serverBQ.zip"), 0) << "nothing reached the server";

  // The launcher: the request fails and its log says why.
  InFolder inGame(game_);
  DefaultLogger logger;
  logger.Open(scratch_.Path("launcher-log.txt"), false);
  std::string reply;
  EXPECT_EQ(HttpGet(PlainUrl("127.0.0.1", "serverBQ.zip"), &reply), CURLE_COULDNT_CONNECT);
  EXPECT_EQ(reply, "") << "the proxy's refusal is no answer of the service";
  SetHttpCaFile(tessaria::test::FixturePath("tls_test_ca.pem"));
  EXPECT_EQ(HttpGet("https://127.0.0.1:" + Port(kTlsMirror) + "/" + label_ + "/serverBQ.zip", &reply),
            CURLE_COULDNT_CONNECT);
  SetHttpCaFile("");
  const std::string launcherLog = reltest::ReadFile(scratch_.Path("launcher-log.txt"));
  EXPECT_EQ(Occurrences(launcherLog, line), 2) << launcherLog;
  EXPECT_NE(ProxyControl("/_requests").find("\"answer\": 407"), std::string::npos);
}

}  // namespace
