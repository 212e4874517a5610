/*
 * Maps each checksum-list key (the MD5 hex of a name) to the name of a file kept under its own
 * name in the game folder. Entries come from the current folder's writable top files of known
 * types, then the fixed client file list, then the writable program files; a later entry with the
 * same key overwrites an earlier one.
 */
#include "status/game_path_map.h"

#include <windows.h>

#include "codecs/ascii_case.h"
#include "digest/stream_digest.h"
#include "game/game_path.h"
#include "game/release_writable.h"
#include "game/game_top_files.h"
#include "handles/win_handles.h"

namespace {

std::string KeyOf(const std::string& path) { return Md5HexOfBytes(path.data(), path.size()); }

// Only the text from the last dot is compared, case-sensitively, so callers pass lowercased names:
// "Game.EXE" becomes "game.exe" and matches; a name without a dot fails.
bool IsTopFolderFileType(const std::string& lowerName) {
  const size_t dot = lowerName.rfind('.');
  if (dot == std::string::npos) return false;
  const std::string extension = lowerName.substr(dot);
  for (const char* known : {".exe", ".dll", ".ico", ".cfg", ".ini", ".dat"}) {
    if (extension == known) return true;
  }
  return false;
}

}  // namespace

std::unordered_map<std::string, std::string> BuildGamePathMap(const std::vector<std::string>& programFiles) {
  std::unordered_map<std::string, std::string> pathMap;
  WIN32_FIND_DATAA found;
  FindHandle search(FindFirstFileA("*", &found));
  if (search) {
    do {
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
      if (found.cFileName[0] == '.') continue;
      const std::string name = AsciiLower(found.cFileName);
      // The engine's own files ("md5filesdata.dat", ...) are never replaced
      // from the server's folder of game files.
      if (IsTopFolderFileType(name) && IsReleaseWritableHere(name)) pathMap[KeyOf(name)] = name;
    } while (FindNextFileA(search.get(), &found));
  }
  // These names go in unchecked, whether or not they exist or are writable here.
  for (const char* name : kGameTopFolderFiles) pathMap[KeyOf(name)] = name;
  for (const std::string& name : programFiles) {
    if (IsReleaseWritableHere(name)) pathMap[KeyOf(name)] = name;  // server names stay in the game folder
  }
  return pathMap;
}
