/*
 * Sets the engine's check-every-file key in the game config, first seeding that file from the base
 * config when it is absent.
 */
#include "tools/engine-host/repair_request.h"

#include <windows.h>

#include "config/engine_config.h"

bool RequestGameFileCheck() {
  using namespace engine_config;
  if (GetFileAttributesA(kGameConfig) == INVALID_FILE_ATTRIBUTES) CopyFileA(kConfigBase, kGameConfig, TRUE);
  return WriteText(kGameConfig, kCheckGameFilesKey, "1");
}
