/*
 * Launches the game client through the shell: the plain call before Windows major version 6, and
 * from 6 on the extended call, whose outcome goes to Launch.log.
 */
#include "game/game_launch.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdio>

#include "report/engine_texts.h"
#include "config/launch_log.h"

namespace {

constexpr char kGameProgram[] = "voxapc.exe";
constexpr int kFirstExtendedShellMajorVersion = 6;

// GetVersion keeps the major version in the low byte of its low word.
int WindowsMajorVersion() { return static_cast<int>(LOBYTE(LOWORD(GetVersion()))); }

void LaunchThroughShell(HWND owner, const char* parameters) {
  ShellExecuteA(owner, "open", kGameProgram, parameters, nullptr, SW_SHOWNORMAL);
}

void LaunchThroughExtendedShell(HWND owner, const char* parameters) {
  SHELLEXECUTEINFOA info = {};
  info.cbSize = sizeof info;
  info.fMask = 0;
  info.hwnd = owner;
  info.lpVerb = "open";
  info.lpFile = kGameProgram;
  info.lpParameters = parameters;
  info.lpDirectory = nullptr;
  info.nShow = SW_SHOWNORMAL;
  ShellExecuteExA(&info);
  const INT_PTR result = reinterpret_cast<INT_PTR>(info.hInstApp);
  // With no mask flags set, hInstApp carries a ShellExecute-style result, and a value below 32 is
  // logged as an error code.
  if (result < 32) {
    char line[64];
    std::snprintf(line, sizeof line, "start game err = %d\n", static_cast<int>(result));
    WriteLaunchLog(line);
  } else {
    WriteLaunchLog("start game ok\n");
  }
}

}  // namespace

void StartGame(HWND hostWindow, const std::string& parameters, int gameEnv, std::string* progressText) {
  WriteLaunchLog("start game\n");
  *progressText = engine_texts::ByLanguage(gameEnv, engine_texts::kStartGameZh, engine_texts::kStartGameEn);
  if (WindowsMajorVersion() < kFirstExtendedShellMajorVersion) {
    LaunchThroughShell(hostWindow, parameters.c_str());
  } else {
    LaunchThroughExtendedShell(hostWindow, parameters.c_str());
  }
  if (hostWindow) ShowWindow(hostWindow, SW_HIDE);  // also when the start failed
}
