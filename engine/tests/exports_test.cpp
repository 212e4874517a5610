// The real "start.tsa" driven through its exports, as the launcher drives it.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "tests/engine_dll.h"
#include "tests/game_folder.h"
#include "tests/host_window_fixture.h"

namespace {

using enginetest::ReadFile;
using enginetest::WriteFile;

class Exports : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dll_.Loaded()); }
  std::pair<std::string, float> Shown() {
    char text[512] = "untouched";
    float step = -1.0f;
    dll_.GetDescAndLoadstep(text, &step);
    return {text, step};
  }
  enginetest::GameFolder folder_;
  enginetest::HiddenHostWindow host_;
  enginetest::EngineDll dll_;
};

TEST_F(Exports, ExactlyTheFivePlainNames) {
  // The fixture's EngineDll has already loaded the module, so it can be found by this name.
  HMODULE module = GetModuleHandleA("start.tsa");
  ASSERT_NE(module, nullptr);
  auto* base = reinterpret_cast<BYTE*>(module);
  auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
  auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  auto* exports = reinterpret_cast<IMAGE_EXPORT_DIRECTORY*>(base + dir.VirtualAddress);
  auto* names = reinterpret_cast<DWORD*>(base + exports->AddressOfNames);
  std::string all;
  // Export names come in the export table's name order, each followed by one space.
  for (DWORD i = 0; i < exports->NumberOfNames; ++i) all += std::string(reinterpret_cast<char*>(base + names[i])) + " ";
  EXPECT_EQ(all, "GameStart GameStop GetDescAndLoadstep MsgHandle ReGameStart ");
}

TEST_F(Exports, GetDescAndLoadstepBeforeDuringAndAfter) {
  // Before GameStart and after GameStop, the export leaves the seeded "untouched" and -1 in place.
  EXPECT_EQ(Shown(), std::make_pair(std::string("untouched"), -1.0f));
  dll_.GameStart(host_.Get(), "");
  dll_.MsgHandle(host_.Get());
  // A running engine with no reports yet writes an empty text and 0.
  EXPECT_EQ(Shown(), std::make_pair(std::string(), 0.0f));
  dll_.GameStop();
  EXPECT_EQ(Shown(), std::make_pair(std::string("untouched"), -1.0f));
}

TEST_F(Exports, StartPreparesTheGameFolderAndEmptiesTheLog) {
  WriteFile("Launch.log", "old content");
  WriteFile("configbase.ini", "[OPTION]\r\nCurVer=2.0.0.1\r\n");
  dll_.GameStart(host_.Get(), "");
  // GameStart copies configbase.ini to gameconfig.ini byte for byte before returning.
  EXPECT_EQ(ReadFile("gameconfig.ini"), "[OPTION]\r\nCurVer=2.0.0.1\r\n");
  // About 100 ms of pumping lets the engine's queued events be handled before the stop.
  for (int i = 0; i < 20; ++i) {
    dll_.MsgHandle(host_.Get());
    Sleep(5);
  }
  dll_.GameStop();
  // Emptied; the server check has logged only its failed attempts.
  EXPECT_EQ(enginetest::LaunchLogWithoutFailedTransfers(), "");
}

TEST_F(Exports, LoadUrlAndBaseInfoParametersThroughTheExports) {
  dll_.GameStart(host_.Get(), "loadurl=http://127.0.0.1:9/base");
  char value[128] = {};
  GetPrivateProfileStringA("OPTION", "SERVERVER_FILENAME_URL", "", value, sizeof value, "./configload.ini");
  // A loadurl without a trailing slash is stored with one added.
  EXPECT_STREQ(value, "http://127.0.0.1:9/base/");
  // A baseinfo holding a loadurl pair: the decoded pairs are parameters too.
  // "loadurl=http://127.0.0.1:8/x/"
  dll_.ReGameStart("baseinfo=bG9hZHVybD1odHRwOi8vMTI3LjAuMC4xOjgveC8*");
  GetPrivateProfileStringA("OPTION", "SERVERVER_FILENAME_URL", "", value, sizeof value, "./configload.ini");
  EXPECT_STREQ(value, "http://127.0.0.1:8/x/");
  // An invalid baseinfo is ignored: the other pair still applies.
  dll_.ReGameStart("baseinfo=bG9hZHVybD1odHRwOi8vMTI3LjAuMC4xOjgveC8#&loadurl=http://127.0.0.1:7/");
  GetPrivateProfileStringA("OPTION", "SERVERVER_FILENAME_URL", "", value, sizeof value, "./configload.ini");
  EXPECT_STREQ(value, "http://127.0.0.1:7/");
  dll_.GameStop();
}

TEST_F(Exports, SecondGameStartStopsTheFirstEngineProperly) {
  dll_.GameStart(host_.Get(), "");
  WriteFile("configbase.ini", "[OPTION]\r\nCurVer=3.0.0.0\r\n");
  DeleteFileA("gameconfig.ini");
  dll_.GameStart(host_.Get(), "");  // the old engine released its mutex: this one runs
  EXPECT_EQ(ReadFile("gameconfig.ini"), "[OPTION]\r\nCurVer=3.0.0.0\r\n");
  dll_.GameStop();
}

}  // namespace
