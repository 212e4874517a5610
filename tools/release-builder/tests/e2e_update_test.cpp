// End to end: a game folder at 1.0.0.1 is updated to 1.0.0.3 by the real
// engine (start.tsa, driven by the headless host) against a release written
// by the release builder and served by nginx: a zip and a 7z patch with
// removed, added and changed files; then the game stand-in starts.
#include <curl/curl.h>  // before windows.h: it brings winsock2.h
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "game_tree.h"
#include "release_fixture.h"
#include "test_paths.h"
#include "zip_file.h"

namespace fs = std::filesystem;

namespace {

constexpr char kServer[] = "e2e_update_server";
constexpr char kData[] = "baseinfo=ZTJlLWFjY291bnQ*";
constexpr char kDamaged[] = "audio.dll";

std::string Work(const std::string& relative) { return tessaria::test::HostPath(std::string(E2E_WORK_DIR) + "/" + relative); }

size_t Append(char* data, size_t size, size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

std::string Fetch(const std::string& url) {
  std::string body;
  CURL* curl = curl_easy_init();
  if (!curl) return body;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Append);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
  if (curl_easy_perform(curl) != CURLE_OK) body.clear();
  curl_easy_cleanup(curl);
  return body;
}

int Occurrences(const std::string& text, const std::string& part) {
  int count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

std::string IniValue(const fs::path& file, const char* key) {
  char value[260] = "";
  GetPrivateProfileStringA("OPTION", key, "", value, sizeof value, file.string().c_str());
  return value;
}

void SetIni(const fs::path& file, const char* key, const std::string& value) {
  WritePrivateProfileStringA("OPTION", key, value.c_str(), file.string().c_str());
}

struct HostRun {
  DWORD exitCode = 999;
  std::string output;
};

HostRun RunHost(const fs::path& folder, const std::string& hostName, const fs::path& outputPath) {
  HostRun run;
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE output = CreateFileA(outputPath.string().c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (output == INVALID_HANDLE_VALUE) return run;
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = output;
  startup.hStdError = output;
  PROCESS_INFORMATION process = {};
  std::string command = "\"" + (folder / hostName).string() + "\" --data " + kData + " --time-limit 180000";
  SetEnvironmentVariableA("TESSARIA_VOXAPC_LIFETIME_MS", "1500");
  if (CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, folder.string().c_str(), &startup,
                     &process)) {
    if (WaitForSingleObject(process.hProcess, 200000) != WAIT_OBJECT_0) TerminateProcess(process.hProcess, 998);
    GetExitCodeProcess(process.hProcess, &run.exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  CloseHandle(output);
  run.output = reltest::ReadFile(outputPath.string());
  return run;
}

struct Start {
  const char* label;
  bool installed;  // 1.0.0.1 installed (else a fresh folder with a base patch to fetch)
  int transfers;   // statistics records expected
};

class UpdateEndToEnd : public ::testing::TestWithParam<Start> {
 protected:
  void SetUp() override {
    const int port = tessaria::test::ServerPort(kServer);
    ASSERT_NE(port, 0);
    // Each case reaches the release under a path of its own (the server
    // links it there), so the collector's records tell the cases apart.
    marker_ = "127.0.0.1:" + std::to_string(port) + "/" + GetParam().label + "/";
    base_ = "http://" + marker_;
    hostName_ = std::string("tessaria-e2e-") + GetParam().label + ".exe";
    game_ = fs::path(scratch_.Path("game"));
    fs::create_directories(game_);

    const fs::path configBase = game_ / "configbase.ini";
    if (GetParam().installed) {
      // The oldest version installed as an installer would: the base patch.
      const fs::path previous = fs::current_path();
      fs::current_path(game_);
      {
        CZipFile base;
        ASSERT_TRUE(base.Open(Work("release/tessaria-0.0.0.0-to-1.0.0.1-firstpatch.zip").c_str()));
        ASSERT_TRUE(base.ExtractAll(nullptr));
      }
      fs::current_path(previous);
      // A program library the patches never touch, damaged: the file check
      // after the patches fetches it again.
      reltest::WriteFile((game_ / kDamaged).string(), "damaged");
      SetIni(configBase, "CurVer", "1.0.0.1");
      SetIni(configBase, "FIRST_PATCH_BQ", "");
    } else {
      // Nothing installed yet: any first-patch name asks for the server's.
      SetIni(configBase, "CurVer", "1.0.0.0");
      SetIni(configBase, "FIRST_PATCH_BQ", "not-installed");
    }
    const std::string collector = tessaria::test::ServerUrl("stats_collector") + "/tessaria";
    for (const char* key : {"STATS_URL_DOMESTIC", "STATS_URL_INTERNAL", "STATS_URL_OVERSEAS"}) {
      SetIni(configBase, key, collector);
    }
    // An installed game already has its own state file, made from the
    // template at its first start.
    if (GetParam().installed) fs::copy_file(configBase, game_ / "gameconfig.ini");
    SetIni(game_ / "configload.ini", "SERVERVER_FILENAME_URL", base_);
    SetIni(game_ / "configload.ini", "SERVERVER_FILENAME_URL2", base_);

    const fs::path hostDir = fs::path(tessaria::test::HostPath(ENGINE_HOST_PATH)).parent_path();
    // The host under a name of its own: the engine's single-instance mutex is
    // named after the executable, and the host's own tests run beside this one.
    fs::copy_file(hostDir / "engine-host.exe", game_ / hostName_);
    fs::copy_file(hostDir / "start.tsa", game_ / "start.tsa");
  }

  reltest::ScratchFolder scratch_;
  std::string marker_;
  std::string base_;
  std::string hostName_;
  fs::path game_;
};

TEST_P(UpdateEndToEnd, UpdatesToTheNewestVersionAndStartsTheGame) {
  const HostRun run = RunHost(game_, hostName_, fs::path(scratch_.Path("host-output.txt")));
  ASSERT_EQ(run.exitCode, 0u) << "the host did not see the game start; its output:\n" << run.output;

  // The stand-in got "parenthwnd=" + the host window + "&" + the data text.
  const fs::path cmdline = game_ / "voxapc.cmdline";
  for (int i = 0; i < 100 && !fs::exists(cmdline); ++i) Sleep(100);
  const std::string arguments = reltest::ReadFile(cmdline.string());
  const auto amp = arguments.find('&');
  ASSERT_NE(amp, std::string::npos) << arguments;
  EXPECT_EQ(arguments.substr(0, 11), "parenthwnd=");
  EXPECT_GT(amp, 11u);
  EXPECT_EQ(arguments.find_first_not_of("-0123456789", 11), amp) << arguments;
  EXPECT_EQ(arguments.substr(amp + 1), kData);

  // Every file of 1.0.0.3 in place, as the release builder lays it out.
  const GameTree v3 = ScanGameFolder(Work("games/1.0.0.3"));
  ASSERT_EQ(v3.error, "");
  for (const GameFile& file : v3.files) {
    std::string md5;
    EXPECT_TRUE(Md5OfFile((game_ / file.installedPath).string(), &md5)) << file.installedPath << " missing";
    EXPECT_EQ(md5, file.contentMd5) << file.installedPath;
  }
  // What the steps removed is gone; what 1.0.0.1 kept is not listed twice.
  for (const char* removed : {"data/maps/old.map", "data/sound/intro.snd"}) {
    EXPECT_FALSE(fs::exists(game_ / "maindata" / Md5OfText(removed))) << removed;
  }
  EXPECT_EQ(IniValue(game_ / "gameconfig.ini", "CurVer"), "1.0.0.3");
  EXPECT_EQ(IniValue(game_ / "gameconfig.ini", "FIRST_PATCH_BQ"), "");
  if (GetParam().installed) {
    // Written when the last single file arrives (a fresh folder fetches none).
    EXPECT_EQ(reltest::ReadFile((game_ / "md5filesdatacmp.dat").string()),
              reltest::ReadFile((game_ / "md5filesdata.dat").string()));
  }
  EXPECT_FALSE(fs::exists(game_ / "update" / "tessaria-0.0.0.0-to-1.0.0.1-firstpatch.zip"));
  EXPECT_FALSE(fs::exists(game_ / "update" / "tessaria-1.0.0.1-to-1.0.0.2-patch.zip"));
  EXPECT_FALSE(fs::exists(game_ / "update" / "tessaria-1.0.0.2-to-1.0.0.3-patch.7z"));

  // Launch.log (GBK): the patches brought CurVer to the server's version, so
  // the file check ran ("开始检查游戏文件"), ended, and the game was started.
  const std::string log = reltest::ReadFile((game_ / "Launch.log").string());
  EXPECT_NE(log.find("\xBF\xAA\xCA\xBC\xBC\xEC\xB2\xE9\xD3\xCE\xCF\xB7\xCE\xC4\xBC\xFE"), std::string::npos)
      << "the line of the file check is missing:\n" << log;
  EXPECT_NE(log.find("updateend"), std::string::npos) << log;
  EXPECT_NE(log.find("start game\n"), std::string::npos) << log;

  // One statistics record per transfer: the version archive, two patches, the
  // checksum list and the repaired library (installed folder); the base patch
  // of a fresh folder posts what waits instead of a record of its own.
  const std::string& marker = marker_;
  std::string records;
  for (int i = 0; i < 100; ++i) {
    records = Fetch(tessaria::test::ServerUrl("stats_collector") + "/_records");
    if (Occurrences(records, marker) >= GetParam().transfers) break;
    Sleep(100);
  }
  EXPECT_EQ(Occurrences(records, marker), GetParam().transfers) << records;
}

INSTANTIATE_TEST_SUITE_P(Folders, UpdateEndToEnd,
                         ::testing::Values(Start{"InstalledOldest", true, 5}, Start{"FreshWithBasePatch", false, 4}),
                         [](const ::testing::TestParamInfo<Start>& info) { return std::string(info.param.label); });

}  // namespace
