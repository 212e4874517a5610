#pragma once
// One engine per executable name: a named mutex, the lower-cased file name of
// the host executable. The engine's context keeps the mutex while it is held.
#include "handles/win_handles.h"

// The held mutex; empty (nothing held) when another holder exists.
ScopedHandle AcquireSingleInstance();
