#pragma once
// What the uninstaller knows to be Tessaria's in a game folder, besides the
// installer's own files: the names the engine and the launcher write there
// themselves, and the game's files as the installed version's checksum
// lists name them (each by its key, the MD5 of its path; a top-folder file's
// key is the MD5 of its lower-cased name in the system's code page).
#include <set>
#include <string>

namespace uninstall {

struct GameLists {
  std::set<std::string> keys;        // of "md5filesdata.dat" and "md5filesdatacmp.dat"
  std::set<std::string> movedAside;  // names recorded in "movedaside.txt", lower-cased
};

// Reads the lists of the game folder (ANSI path, "\" at its end); a missing
// or unreadable list adds nothing.
GameLists ReadGameLists(const std::string& folder);

// The key of a top-folder file by its name in the system's code page.
std::string TopFileKey(const std::string& ansiName);

// Whether the top-folder name (lower-cased, code page) is one the engine or
// the launcher writes there: its settings, lists, logs and state, the
// libraries it moves aside ("<digits>.dll"), the deletion lists and the
// run-time libraries the launcher copies for the game.
bool IsEngineFileName(const std::string& lowerName);

}  // namespace uninstall
