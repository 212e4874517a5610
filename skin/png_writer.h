// Saves a GDI+ bitmap as a PNG file through the system's PNG encoder.
#pragma once
#include "skin/gdiplus_include.h"

bool SaveBitmapAsPng(Gdiplus::Bitmap& bitmap, const wchar_t* path);
