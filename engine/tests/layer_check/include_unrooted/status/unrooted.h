#pragma once
// Names its neighbour without its folder.
#include "beside.h"
