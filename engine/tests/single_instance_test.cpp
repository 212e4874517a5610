// One engine per executable name, across modules and processes.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <string>

#include "tests/engine_dll.h"
#include "tests/game_folder.h"
#include "tests/host_window_fixture.h"
#include "handles/win_handles.h"

namespace {

// An engine that runs creates "./gameconfig.ini"; an idle one does not.
bool StartsUpdating(enginetest::EngineDll& dll, HWND window) {
  DeleteFileA("gameconfig.ini");
  dll.GameStart(window, "");
  return enginetest::FileExists("gameconfig.ini");
}

TEST(SingleInstance, SecondEngineInTheSameProcessStaysIdleUntilTheFirstStops) {
  enginetest::GameFolder folder;
  enginetest::HiddenHostWindow host;
  enginetest::WriteFile("configbase.ini", "[OPTION]\r\nCurVer=1.0.0.1\r\n");
  enginetest::EngineDll first;
  enginetest::EngineDll second("start-second-copy.tsa");
  ASSERT_TRUE(first.Loaded());
  ASSERT_TRUE(second.Loaded());
  EXPECT_TRUE(StartsUpdating(first, host.Get()));
  EXPECT_FALSE(StartsUpdating(second, host.Get()));
  char text[512] = "x";
  float step = -1;
  second.GetDescAndLoadstep(text, &step);  // idle: empty text, 0.0
  EXPECT_STREQ(text, "");
  EXPECT_EQ(step, 0.0f);
  second.GameStop();
  first.GameStop();
  EXPECT_TRUE(StartsUpdating(second, host.Get()));
  second.GameStop();
}

// Run by the test below in a second process of the same executable: writes
// what its engine did ("idle" or "updating") to the file the test names.
TEST(SingleInstance, SecondProcessHelper) {
  const char* folder = std::getenv("TESSARIA_SECOND_ENGINE_FOLDER");
  const char* result = std::getenv("TESSARIA_SECOND_ENGINE_RESULT");
  if (!folder || !result) GTEST_SKIP() << "only run as the second process";
  SetCurrentDirectoryA(folder);
  enginetest::HiddenHostWindow host;
  enginetest::EngineDll dll;
  ASSERT_TRUE(dll.Loaded());
  enginetest::WriteFile(result, StartsUpdating(dll, host.Get()) ? "updating" : "idle");
  dll.GameStop();
}

TEST(SingleInstance, SecondProcessStaysIdle) {
  enginetest::GameFolder folder;
  enginetest::HiddenHostWindow host;
  enginetest::WriteFile("configbase.ini", "[OPTION]\r\nCurVer=1.0.0.1\r\n");
  enginetest::EngineDll dll;
  ASSERT_TRUE(dll.Loaded());
  ASSERT_TRUE(StartsUpdating(dll, host.Get()));

  const std::string result = folder.Path() + "\\second-process.txt";
  char exe[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, exe, MAX_PATH);
  std::string command = std::string("\"") + exe + "\" --gtest_filter=SingleInstance.SecondProcessHelper";
  SetEnvironmentVariableA("TESSARIA_SECOND_ENGINE_FOLDER", folder.Path().c_str());
  SetEnvironmentVariableA("TESSARIA_SECOND_ENGINE_RESULT", result.c_str());
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  ASSERT_TRUE(CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process));
  const ScopedHandle second(process.hProcess), secondThread(process.hThread);
  SetEnvironmentVariableA("TESSARIA_SECOND_ENGINE_FOLDER", nullptr);
  SetEnvironmentVariableA("TESSARIA_SECOND_ENGINE_RESULT", nullptr);
  const DWORD waited = WaitForSingleObject(second.get(), 60000);
  DWORD exitCode = 99;
  GetExitCodeProcess(second.get(), &exitCode);
  if (waited != WAIT_OBJECT_0) TerminateProcess(second.get(), 1);
  EXPECT_EQ(waited, WAIT_OBJECT_0);
  EXPECT_EQ(exitCode, 0u);
  // Written only when the helper ran and its engine was loaded.
  EXPECT_EQ(enginetest::ReadFile(result), "idle");
  dll.GameStop();
}

}  // namespace
