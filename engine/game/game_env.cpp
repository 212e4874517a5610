/*
 * Reads one integer setting from an XML file through a null-checked chain of first child elements,
 * so any missing link leaves the caller's value as it was.
 */
#include "game/game_env.h"

#include <cstdlib>

#include <tinyxml.h>

void ReadGameEnv(int* gameEnv, const char* path) {
  TiXmlDocument document(path);
  if (!document.LoadFile()) return;
  const TiXmlElement* config = document.FirstChildElement("Config");
  const TiXmlElement* gameData = config ? config->FirstChildElement("GameData") : nullptr;
  const TiXmlElement* settings = gameData ? gameData->FirstChildElement("Settinig") : nullptr;
  const char* value = settings ? settings->Attribute("game_env") : nullptr;
  if (value) *gameEnv = std::atoi(value);
}
