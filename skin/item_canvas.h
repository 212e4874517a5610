// Drawing one row of a list off-screen: a bitmap of the row's size, drawn in
// the row's own coordinates (0, 0 at its top-left corner) and copied to the
// target in one piece, so a row never flickers while it is built up.
#pragma once
#include <string>
#include "framework/dc.h"
#include "handles/win_handles.h"

namespace skin {

class ItemCanvas {
 public:
  // `target` is the DC the row goes to; `row` its rectangle there.
  ItemCanvas(HDC target, const RECT& row);
  ~ItemCanvas();
  ItemCanvas(const ItemCanvas&) = delete;
  ItemCanvas& operator=(const ItemCanvas&) = delete;

  CDC* dc() { return &m_memory; }
  // The row in its own coordinates.
  CRect Local() const { return CRect(0, 0, m_row.Width(), m_row.Height()); }

 private:
  HDC m_target;
  CRect m_row;
  CDC m_memory;
  CBitmap m_bitmap;
  HGDIOBJ m_oldBitmap = nullptr;
};

// The text of a list row: 4 pixels in from the left, given the row's width
// less 8, one line, vertically centred, cut with an ellipsis.
void DrawRowText(CDC* dc, const std::wstring& text, const RECT& row);

}  // namespace skin
