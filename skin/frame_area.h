// The frame of a control drawn in its non-client area: the whole window in
// its own coordinates, with the client area clipped out of the window DC so
// the frame drawing leaves the control's own content alone.
#pragma once
#include "framework/dc.h"

namespace skin {

// Clips the client area of `wnd` out of `windowDC` (a DC of the whole
// window) and answers the window's rectangle at (0, 0).
CRect ClipToFrame(HWND wnd, CDC& windowDC);

}  // namespace skin
