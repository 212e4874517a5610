/*
 * Draws the label double-buffered: each paint first copies the parent's background under the label
 * into a memory DC, then the text, so a changed or hidden text leaves no trace behind.
 */
#include "verify/skin_label.h"
#include "framework/dc.h"
#include "skin/memory_dc.h"

BEGIN_MESSAGE_MAP(CSkinLabel, CStatic)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

void CSkinLabel::SetLabel(const std::wstring& text) {
  SetWindowText(text.c_str());
  // FALSE, because OnPaint repaints the background itself; UpdateWindow then paints at once.
  Invalidate(FALSE);
  UpdateWindow();
}

HFONT CSkinLabel::TextFont() { return GetFont(); }

void CSkinLabel::OnPaint() {
  CPaintDC paint(this);
  CRect client;
  GetClientRect(&client);
  CMemoryDC dc(&paint, client);
  DrawParentWndBg(m_hWnd, dc.GetSafeHdc());
  HGDIOBJ oldFont = dc.SelectObject(TextFont());
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(colour_);
  dc.DrawText(GetWindowText(), &client, format_ | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  dc.SelectObject(oldFont);
}
