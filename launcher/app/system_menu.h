#pragma once
// The launcher's own items of its system menu: the About box and the check of
// the game files.
#include <windows.h>

#include <string>

#include "app/pebblet_resource.h"

class LauncherSettings;

// Text numbers of the text table used here.
constexpr int kTextCheckGameFiles = 61;
constexpr int kTextEngineNotReloaded = 62;

// Appends to the window's system menu a separator, the About item (when
// aboutText is not empty) and the item that checks the game files, whose text
// comes from the text table in the launcher's language. False when the window
// has no system menu.
bool AddSystemMenuItems(HWND window, const std::wstring& aboutText, const LauncherSettings& settings);

// A text of the table as a window text (UTF-16); def when the table has none.
std::wstring TableText(const LauncherSettings& settings, int number, const char* def);
