#pragma once
// Reaches down: the states lie above the game folder.
#include "game/game_path.h"
