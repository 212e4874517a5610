#pragma once
// The language selector of the game client's "voxa.cfg":
// Config/GameData/Settinig@game_env (names case-sensitive).

// Sets *gameEnv from the file; leaves it unchanged when the file, an element
// or the attribute is missing or the XML is malformed.
void ReadGameEnv(int* gameEnv, const char* path = "voxa.cfg");
