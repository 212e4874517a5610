/*
 * Centres the text vertically by pushing the client area's top down, in WM_NCCALCSIZE, by an inset
 * that CentreText works out from the font.
 */
#include "window/centred_edit.h"
#include "handles/win_handles.h"

BEGIN_MESSAGE_MAP(CCentredEdit, CSkinEdit)
  ON_WM_NCCALCSIZE()
END_MESSAGE_MAP()

void CCentredEdit::CentreText() {
  TEXTMETRICW metrics = {};
  {
    CClientDC dc(this);
    SelectedObject font(dc, GetFont());
    dc.GetTextMetrics(&metrics);
  }
  // The inset is cleared and the frame recalculated first so the client height measured next is
  // the full one; e.g. a 30-pixel client and a 16-pixel font give an inset of 7.
  topInset_ = 0;
  SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  CRect client;
  GetClientRect(&client);
  topInset_ = (client.Height() - metrics.tmHeight) / 2;
  if (topInset_ < 0) topInset_ = 0;
  SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void CCentredEdit::OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params) {
  CSkinEdit::OnNcCalcSize(calcValidRects, params);
  RECT& client = params->rgrc[0];
  client.top += topInset_;
  if (client.bottom < client.top) client.bottom = client.top;
}
