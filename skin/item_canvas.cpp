#include "skin/item_canvas.h"

namespace skin {

namespace {
const int kTextLeft = 4;     // the text starts this far into the row
const int kTextMargins = 8;  // and is given the row's width less this
}  // namespace

ItemCanvas::ItemCanvas(HDC target, const RECT& row) : m_target(target), m_row(row) {
  CDC targetDc;
  targetDc.Attach(target);
  m_memory.CreateCompatibleDC(&targetDc);
  targetDc.Detach();
  m_bitmap.CreateCompatibleBitmap(target, m_row.Width(), m_row.Height());
  m_oldBitmap = m_memory.SelectObject(&m_bitmap);
}

ItemCanvas::~ItemCanvas() {
  ::BitBlt(m_target, m_row.left, m_row.top, m_row.Width(), m_row.Height(), m_memory.GetSafeHdc(), 0, 0, SRCCOPY);
  m_memory.SelectObject(m_oldBitmap);
}

void DrawRowText(CDC* dc, const std::wstring& text, const RECT& row) {
  CRect area(row.left + kTextLeft, row.top, row.left + kTextLeft + (row.right - row.left) - kTextMargins, row.bottom);
  dc->DrawText(text, &area, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

}  // namespace skin
