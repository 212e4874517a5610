/*
 * Path and checksum-key predicates; both path rules defer to the archive entry-name rules, and the
 * second also excludes the engine's own files.
 */
#include "game/game_path.h"

#include "archive/entry_name.h"

bool IsInsideGameFolder(const std::string& path) { return archive::IsSafeEntryName(path); }

bool IsReleaseWritable(const std::string& path) { return IsInsideGameFolder(path) && !archive::IsEngineOwnFile(path); }

bool IsChecksumKey(const std::string& key) {
  if (key.size() != 32) return false;
  for (const char c : key) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}
