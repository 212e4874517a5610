#pragma once
// Reaches up: the game folder lies below the states.
#include "status/i_status.h"
