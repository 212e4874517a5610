#pragma once
// The launcher works on paths relative to its own folder (the game folder).
#include <string>

// The folder of the running program, without the last backslash.
std::wstring ProgramFolder();
// Makes it the current folder; false when that fails.
bool EnterProgramFolder();
