// Laying a list view out again in place: the list measures its owner-drawn
// rows and asks its header for its height when its position changes, so a
// change of either takes effect at once.
#pragma once
#include <windows.h>

namespace skin {

// Sends `list` a WM_WINDOWPOSCHANGED with its current position and size
// (nothing for a null or missing window, or one that is not a list view).
void LayOutAgain(HWND list);

}  // namespace skin
