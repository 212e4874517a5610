#pragma once
// The launcher works on paths relative to its own folder (the game folder).
#include <string>

#include <windows.h>

// The folder of a loaded module (null: the running program), without the
// last backslash; empty when the system cannot say. Paths longer than
// MAX_PATH are read whole.
std::wstring ModuleFolder(HMODULE module);
// The folder of the running program, without the last backslash.
std::wstring ProgramFolder();
// Makes it the current folder; false when that fails.
bool EnterProgramFolder();
