// Bitmap helpers of the image button: private 32-bit copies, grey and
// darker variants, and key-colour masks.
#pragma once
#include <windows.h>

namespace buttonst {

// A 32-bit DIB copy of `source` (null when it cannot be read).
HBITMAP CopyBitmap32(HBITMAP source, int* width, int* height);
// Each pixel that is not the key becomes 0.299 R + 0.587 G + 0.114 B.
void MakeGrey(HBITMAP bitmap, COLORREF key);
// Each channel c of a pixel that is not the key becomes c - 0.25 c.
void MakeDarker(HBITMAP bitmap, COLORREF key);
// A 1-bit mask set exactly where the image equals the key; those image
// pixels are turned black.
HBITMAP MakeMask(HBITMAP image, int width, int height, COLORREF key);

}  // namespace buttonst
