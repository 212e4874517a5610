#pragma once
#include <windows.h>

#include <string>

// Starts the game client with the parameter text, sets *progressText to the
// start text (in the language gameEnv) and hides the host window.
void StartGame(HWND hostWindow, const std::string& parameters, int gameEnv, std::string* progressText);
