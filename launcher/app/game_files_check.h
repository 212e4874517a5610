#pragma once
// How the launcher asks the engine to check the game files: key
// CHECK_GAME_FILES=1 in section [OPTION] of "./gameconfig.ini", written
// before GameStart. The engine reads it when it starts, checks every file of
// the server's checksum list and every program file of the top folder
// whatever CurVer says, fetches what differs, and clears the key once the
// check has completed (a check cut short is done again at the next start).
class ProfileStore;

constexpr char kGameConfigFile[] = "./gameconfig.ini";
constexpr char kCheckGameFilesKey[] = "CHECK_GAME_FILES";

// Writes the key. A missing "./gameconfig.ini" is first made from
// "./configbase.ini", as the engine makes it when it starts: a file holding
// the key alone would stand for the player's settings and hide the
// release's. False when the key could not be written.
bool RequestGameFilesCheck(ProfileStore& store);
