/*
 * Tests EngineBinding against libraries named by the path macros. Loading fails and keeps nothing
 * when the file is missing or lacks GameStart or ReGameStart, and absent entry points are skipped.
 * The real engine frees its library on Unload. The test library's calls are counted in environment
 * variables that this process sets and reads.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "app/engine_binding.h"

namespace {

// Widens each byte to one wchar_t, so only ASCII paths come out right.
std::wstring Wide(const char* path) {
  std::wstring wide;
  for (const char* p = path; *p != '\0'; ++p) wide += static_cast<wchar_t>(static_cast<unsigned char>(*p));
  return wide;
}

// A missing or non-numeric value reads as 0: the zeroed buffer stays empty or atoi finds no
// digits.
int Counter(const char* name) {
  char value[32] = {};
  GetEnvironmentVariableA(name, value, sizeof(value));
  return std::atoi(value);
}

// Looks the module up by file name alone, the part after the last slash or backslash; with
// neither, npos + 1 wraps to 0 and the whole path is used.
bool ModuleLoaded(const char* path) {
  std::string name = path;
  name = name.substr(name.find_last_of("/\\") + 1);
  return GetModuleHandleA(name.c_str()) != nullptr;
}

TEST(EngineBinding, AMissingFileOrALibraryWithoutGameStartIsNotKept) {
  EngineBinding engine;
  EXPECT_FALSE(engine.Load(L"Z:\\no\\such\\folder\\start.tsa", nullptr));
  EXPECT_FALSE(engine.IsLoaded());
  EXPECT_FALSE(engine.Load(Wide(NO_ENGINE_DLL_PATH), nullptr));
  EXPECT_FALSE(engine.IsLoaded());
  // The library without GameStart must have been freed, not only dropped by the binding.
  EXPECT_FALSE(ModuleLoaded(NO_ENGINE_DLL_PATH));
  // Without an engine every call is skipped.
  EngineBinding::Progress progress;
  engine.ReadProgress(&progress);
  EXPECT_STREQ("", progress.text);
  EXPECT_EQ(0.0f, progress.step);
  EXPECT_FALSE(engine.ReGameStart("baseinfo=x"));
}

TEST(EngineBinding, MissingEntryPointsAreSkippedAndTheProgressTextEndsInItsBuffer) {
  SetEnvironmentVariableA("PARTIAL_ENGINE_STARTS", "0");
  SetEnvironmentVariableA("PARTIAL_ENGINE_TICKS", "0");
  SetEnvironmentVariableA("PARTIAL_ENGINE_OPEN_STRINGS", "0");
  {
    EngineBinding engine;
    // No window: GameStart is not called, the other entry points are bound.
    ASSERT_TRUE(engine.Load(Wide(PARTIAL_ENGINE_DLL_PATH), nullptr));
    EXPECT_EQ(0, Counter("PARTIAL_ENGINE_STARTS"));
    HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // Loading again over a bound library succeeds, and now GameStart runs once.
    ASSERT_TRUE(engine.Load(Wide(PARTIAL_ENGINE_DLL_PATH), window));
    EXPECT_EQ(1, Counter("PARTIAL_ENGINE_STARTS"));
    engine.Handle(window);
    engine.Handle(window);
    EXPECT_EQ(2, Counter("PARTIAL_ENGINE_TICKS"));
    EngineBinding::Progress progress;
    engine.ReadProgress(&progress);
    // 511 characters and the terminating zero: the text ends inside the binding's buffer.
    EXPECT_EQ(511u, std::string(progress.text).size());
    EXPECT_EQ(0.5f, progress.step);
    EXPECT_TRUE(engine.ReGameStart("baseinfo=x"));
    EXPECT_EQ(1, Counter("PARTIAL_ENGINE_OPEN_STRINGS"));
    // This engine has no GameStop.
    EXPECT_FALSE(engine.IsStopBound());
    DestroyWindow(window);
  }
  // Leaving the scope destroys the binding, which frees the library even without GameStop.
  EXPECT_FALSE(ModuleLoaded(PARTIAL_ENGINE_DLL_PATH));
}

// An engine that cannot take the account would leave the launcher in a
// progress view that never moves: it is not started and not kept.
TEST(EngineBinding, AnEngineWithoutReGameStartIsNeitherStartedNorKept) {
  SetEnvironmentVariableA("PARTIAL_ENGINE_STARTS", "0");
  EngineBinding engine;
  HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  EXPECT_FALSE(engine.Load(Wide(NO_REGAMESTART_ENGINE_DLL_PATH), window));
  EXPECT_FALSE(engine.IsLoaded());
  // GameStart is not called, although a window was given.
  EXPECT_EQ(0, Counter("PARTIAL_ENGINE_STARTS"));
  EXPECT_FALSE(ModuleLoaded(NO_REGAMESTART_ENGINE_DLL_PATH));
  EXPECT_FALSE(engine.ReGameStart("baseinfo=x"));
  DestroyWindow(window);
}

TEST(EngineBinding, TheRealEngineBindsEveryEntryPointAndUnloadsAfterGameStop) {
  EngineBinding engine;
  ASSERT_TRUE(engine.Load(Wide(ENGINE_DLL_PATH), nullptr));
  EXPECT_TRUE(engine.IsStopBound());
  EXPECT_TRUE(ModuleLoaded(ENGINE_DLL_PATH));
  EXPECT_TRUE(engine.ReGameStart("baseinfo=x"));
  engine.Unload();
  EXPECT_FALSE(engine.IsLoaded());
  EXPECT_FALSE(ModuleLoaded(ENGINE_DLL_PATH));
}

}  // namespace
