#pragma once
// MD5 lives in the portable codecs library; include "codecs/md5.h" in new code.
#include "codecs/md5.h"
