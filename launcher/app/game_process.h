#pragma once
// Whether the game client started by the engine still runs.
#include <windows.h>

// The game client's program, started from the launcher's folder.
constexpr wchar_t kGameProgram[] = L"voxapc.exe";

// True while a process of that program name runs. Any process of that name
// counts, wherever its file lies (another copy of the game, a path written
// in another form): the launcher then waits longer rather than ending under
// its game. Without a list of processes the game counts as running.
bool GameProcessRunning();
