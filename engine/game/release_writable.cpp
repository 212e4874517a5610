/*
 * Joins the game-folder rule with the short-name-aware own-file check.
 */
#include "game/release_writable.h"

#include "archive/own_file_alias.h"
#include "game/game_path.h"

bool IsReleaseWritableHere(const std::string& path) {
  return IsInsideGameFolder(path) && !archive::NamesEngineOwnFile(path);
}
