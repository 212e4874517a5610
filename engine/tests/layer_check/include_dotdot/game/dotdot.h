#pragma once
// Reaches up through a folder below.
#include "report/../module/engine_globals.h"
