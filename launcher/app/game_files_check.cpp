#include "app/game_files_check.h"

#include <windows.h>

#include "settings/profile_store.h"

bool RequestGameFilesCheck(ProfileStore& store) {
  // Never overwrites: an existing file is the player's.
  ::CopyFileA(kConfigBaseFile, kGameConfigFile, TRUE);
  return store.Write(kGameConfigFile, kOptionSection, kCheckGameFilesKey, "1");
}
