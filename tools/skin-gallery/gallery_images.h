// The gallery draws every image it shows itself: PNG files for the skinned
// buttons and the nine-grid panel, 32-bit bitmaps for the image buttons.
#pragma once
#include <string>
#include <windows.h>

#include <functional>
#include "handles/win_handles.h"
#include "skin/gdiplus_include.h"

namespace gallery {

struct ImageFiles {
  std::wstring pushNormal, pushHover, pushPressed, pushFocus;
  std::wstring checkOff, checkOffHover, checkOn, checkOnHover;
  std::wstring icon, arrow, panel;
  // Edit and combo box: input frames, the drop-down arrow in three states,
  // the list's selection bar, the edit's icon.
  std::wstring inputNormal, inputHot, dropNormal, dropHot, dropPushed, listSelect, editIcon;
};

// Writes a w x h PNG painted by `paint` into folder\name; answers its path.
std::wstring Write(const std::wstring& folder, const wchar_t* name, int w, int h,
                   const std::function<void(Gdiplus::Graphics&)>& paint);
// A rounded rectangle with a vertical two-colour fill and a frame.
void Face(Gdiplus::Graphics& g, int w, int h, Gdiplus::Color top, Gdiplus::Color bottom, Gdiplus::Color frame);

// Writes the PNG files into `folder` (created when missing).
ImageFiles WriteImageFiles(const std::wstring& folder);

// A w x h bitmap of a rounded button face in `colour` on black (the key).
OwnedBitmap MakeFaceBitmap(int w, int h, COLORREF colour);
// A check box face: a white box, or the tick drawn on black.
OwnedBitmap MakeBoxBitmap(int size);
OwnedBitmap MakeTickBitmap(int size);

}  // namespace gallery
