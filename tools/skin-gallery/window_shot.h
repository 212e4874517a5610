// Copies a window's client area, as it is on screen, into a GDI bitmap or a
// PNG file.
#pragma once
#include <string>
#include <windows.h>

#include "handles/win_handles.h"

namespace gallery {

// The client area of hwnd (or its part `area`, client coordinates) as a new bitmap.
OwnedBitmap CopyClientArea(HWND hwnd, const RECT& area);
// The whole window hwnd, frame included, as a new bitmap.
OwnedBitmap CopyWindowArea(HWND hwnd);
// Saves the whole client area as PNG; reloads the file to check its size.
bool SaveClientAreaAsPng(HWND hwnd, const std::wstring& path);

}  // namespace gallery
