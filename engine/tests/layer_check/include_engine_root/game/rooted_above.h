#pragma once
// Reaches up through the source root: the engine layers are named from engine/.
#include "engine/module/engine_globals.h"
