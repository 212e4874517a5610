#pragma once
// Which paths from the server a release may write or delete in the game
// folder, judged against the folder as it is (Win32).
#include <string>

// True for a path from a server inside the game folder (game_path.h) that names none of
// the engine's own state and settings files ("gameconfig.ini",
// "configbase.ini", ...), neither by name nor by the short name of the file
// present (archive/own_file_alias.h).
bool IsReleaseWritableHere(const std::string& path);
