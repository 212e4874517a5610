#pragma once
// The engine's own files (entry_name.h, IsEngineOwnFile) under every name the
// game folder knows them by: besides their names, the short (8.3) names that
// Windows gave the files present ("GAMECO~1.INI" may open "gameconfig.ini").
// Only the aliases of files that exist are known: a name like "GAMEPA~1.INI"
// is an ordinary game file unless it is the short name of one of ours.
#include <string>

namespace archive {

// True when the path (relative to the current folder: the game folder) names
// one of the engine's own files, by its name or by the short name of the file
// present. The narrow form takes the system's code page.
bool NamesEngineOwnFile(const std::wstring& path);
bool NamesEngineOwnFile(const std::string& path);

}  // namespace archive
