#include "game/release_writable.h"

#include "archive/own_file_alias.h"
#include "game/game_path.h"

bool IsReleaseWritable(const std::string& path) {
  return IsInsideGameFolder(path) && !archive::NamesEngineOwnFile(path);
}
