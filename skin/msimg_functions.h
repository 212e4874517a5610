// Gradient fill and alpha blending from "msimg32.dll", looked up by name on
// first use, with our own fall-backs when the system lacks either.
#pragma once
#include <windows.h>

namespace skin {

using GradientFillFn = BOOL(WINAPI*)(HDC, PTRIVERTEX, ULONG, PVOID, ULONG, ULONG);
using AlphaBlendFn = BOOL(WINAPI*)(HDC, int, int, int, int, HDC, int, int, int, int, BLENDFUNCTION);

GradientFillFn SystemGradientFill();
AlphaBlendFn SystemAlphaBlend();

// Two-colour gradient over rect (colours 0x00RRGGBB) in 2^k bands.
void FillGradientBands(HDC dc, const RECT& rect, DWORD from, DWORD to, bool vertical, int steps);
// Number of bands the fall-back uses for a step count.
int GradientBandCount(int steps);
// Blends src (cx x cy at 0,0) onto dst at (x, y) with a constant opacity,
// pixel by pixel on 32-bit copies.
void BlendPerPixel(HDC dst, int x, int y, int cx, int cy, HDC src, BYTE alpha);

}  // namespace skin
