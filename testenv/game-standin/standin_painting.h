#pragma once
#include <windows.h>

namespace standin {

// Paints the stand-in's window (a night-blue backdrop with the game's name),
// so that screenshots show which window is the game; answers WM_PAINT.
void PaintWindow(HWND window);

}  // namespace standin
