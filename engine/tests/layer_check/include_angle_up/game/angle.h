#pragma once
// Reaches up in angle brackets.
#include <status/i_status.h>
