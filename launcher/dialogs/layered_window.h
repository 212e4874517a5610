// Shows a 32-bit premultiplied bitmap as the whole content of a top-level
// window, with per-pixel alpha.
#pragma once
#include <windows.h>

// Adds the layered style and updates the window at its current screen
// position with the bitmap's size (source-over, constant alpha 255, no
// colour key). False when the bitmap cannot be read or the update fails.
BOOL ApplyLayeredImage(HWND window, HBITMAP bitmap);
