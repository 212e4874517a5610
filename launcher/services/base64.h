#pragma once
// The Base64 codecs live in the portable codecs library; include
// "codecs/base64.h" in new code.
#include "codecs/base64.h"
