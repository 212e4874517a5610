#pragma once
// The launcher's own items of its system menu: the About box and the check of
// the game files.
#include <windows.h>

#include <string>

#include "app/pebblet_resource.h"

class LauncherSettings;

// Text numbers of the text table used by the program itself.
constexpr int kTextCheckGameFiles = 61;
constexpr int kTextEngineNotReloaded = 62;
constexpr int kTextAboutItem = 71;        // the system menu's About item
constexpr int kTextAboutTitle = 72;       // the About box's caption
constexpr int kTextAboutProduct = 73;     // the About box's product name
constexpr int kTextSplashNotLoaded = 74;  // the splash image could not be loaded: the launcher ends
constexpr int kTextSplashNot32Bit = 75;   // the splash image is no 32-bit bitmap: the launcher ends

// Appends to the window's system menu a separator, the About item (when
// aboutText, the program's string resource, is not empty; in the launcher's
// language from the text table, aboutText where the table has none) and the
// item that checks the game files, whose text comes from the text table in
// the launcher's language. False when the window has no system menu.
bool AddSystemMenuItems(HWND window, const std::wstring& aboutText, const LauncherSettings& settings);

// A text of the table as a window text (UTF-16); def when the table has none.
std::wstring TableText(const LauncherSettings& settings, int number, const char* def);
