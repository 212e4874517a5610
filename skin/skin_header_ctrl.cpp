/*
 * Paints a header control through a memory DC. First come the fill colour, the parent's background
 * and the background image, then a pressed image under the column held by the left button. Each
 * column then gets a separator image at its right end and its centred text. HDM_LAYOUT is answered
 * here with a fixed kHeight. A header subclassed after its list was laid out kept the old height,
 * so it posts itself a registered message that asks the parent list to lay out again. Track
 * notifications reflected back to it are refused for the first m_uLockCount columns.
 */
#include "skin/skin_header_ctrl.h"
#include "handles/win_handles.h"
#include "skin/image_slot.h"
#include "skin/list_layout.h"
#include "skin/memory_dc.h"

namespace {
const int kTextChars = 64;  // column texts are read up to 63 characters

// Posted to itself when subclassed: by the time it arrives the header
// answers the layout request itself.
UINT LayoutMessage() {
  // The id is registered once, on first use. Registering the same string again returns the same
  // id.
  static const UINT message = ::RegisterWindowMessageW(L"Veneer.SkinHeaderCtrl.LayOutAgain");
  return message;
}
}  // namespace

BEGIN_MESSAGE_MAP(CSkinHeaderCtrl, CHeaderCtrl)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_DESTROY()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_MESSAGE(HDM_LAYOUT, OnLayout)
END_MESSAGE_MAP()

CSkinHeaderCtrl::CSkinHeaderCtrl() = default;

CSkinHeaderCtrl::~CSkinHeaderCtrl() { skin::ReleaseImages({&m_pBackImg, &m_pPressImg, &m_pGridImg}); }

BOOL CSkinHeaderCtrl::SetBackImage(const wchar_t* path, RECT* margins) {
  return skin::ReplaceImage(m_pBackImg, path, margins) ? TRUE : FALSE;
}

BOOL CSkinHeaderCtrl::SetPressImage(const wchar_t* path, RECT* margins) {
  return skin::ReplaceImage(m_pPressImg, path, margins) ? TRUE : FALSE;
}

BOOL CSkinHeaderCtrl::SetGridImage(const wchar_t* path) { return skin::ReplaceImage(m_pGridImg, path) ? TRUE : FALSE; }

void CSkinHeaderCtrl::PreSubclassWindow() {
  CHeaderCtrl::PreSubclassWindow();
  // A header that already has a list around it was laid out at the
  // system's height: the list lays it out again at ours once this object
  // answers the header's messages.
  ::PostMessageW(m_hWnd, LayoutMessage(), 0, 0);
}

LRESULT CSkinHeaderCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == LayoutMessage()) {
    // Subclassing has finished by now, so the parent's fresh layout reaches OnLayout.
    skin::LayOutAgain(::GetParent(m_hWnd));
    return 0;
  }
  return CHeaderCtrl::WindowProc(message, wParam, lParam);
}

BOOL CSkinHeaderCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_NOTIFY) {
    const NMHEADERW* notify = reinterpret_cast<const NMHEADERW*>(lParam);
    // Both the wide and narrow notification codes are checked, since either may arrive.
    const bool beginTrack = notify->hdr.code == HDN_BEGINTRACKW || notify->hdr.code == HDN_BEGINTRACKA;
    // With a lock count of 2, dragging the divider of column 0 or 1 is refused, while column 2
    // onward can be dragged. A negative iItem is never locked.
    if (beginTrack && notify->iItem >= 0 && static_cast<UINT>(notify->iItem) < m_uLockCount) {
      *result = TRUE;  // refused: a locked column keeps its width
      return TRUE;
    }
  }
  return CHeaderCtrl::OnChildNotify(message, wParam, lParam, result);
}

LRESULT CSkinHeaderCtrl::OnLayout(WPARAM, LPARAM lParam) {
  HDLAYOUT* layout = reinterpret_cast<HDLAYOUT*>(lParam);
  // A request with a missing pointer is refused, and the list's rectangle is left as it was.
  if (layout == nullptr || layout->prc == nullptr || layout->pwpos == nullptr) return FALSE;
  RECT* area = layout->prc;
  WINDOWPOS* pos = layout->pwpos;
  pos->hwnd = m_hWnd;
  pos->hwndInsertAfter = nullptr;
  pos->x = area->left;
  pos->y = area->top;
  pos->cx = area->right - area->left;
  // The height is always kHeight, whatever m_uItemHeight holds.
  pos->cy = kHeight;
  pos->flags = SWP_NOZORDER | SWP_NOACTIVATE;
  // Moving the area's top down by the header's height tells the list where its rows start.
  area->top += kHeight;
  return TRUE;
}

// ---------------------------------------------------------------- painting

void CSkinHeaderCtrl::DrawColumn(CDC* dc, int column, const CRect& rect) {
  if (skin::IsLoaded(m_pGridImg)) {
    const int gridW = m_pGridImg->GetWidth(), gridH = m_pGridImg->GetHeight();
    // The separator sits flush with the column's right edge, centred vertically.
    m_pGridImg->DrawImage(dc, rect.right - gridW, rect.top + (rect.Height() - gridH) / 2);
  }
  wchar_t text[kTextChars] = {};
  HDITEMW item = {};
  item.mask = HDI_TEXT;
  item.pszText = text;
  item.cchTextMax = kTextChars;
  // A column whose text cannot be read keeps its separator but gets no text.
  if (!GetItem(column, &item)) return;
  // The text sits 3 pixels in at the sides and 1 at top and bottom; long text ends in an ellipsis.
  CRect textRect(rect.left + 3, rect.top + 1, rect.right - 3, rect.bottom - 1);
  dc->DrawText(text, -1, &textRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
}

void CSkinHeaderCtrl::OnPaint() {
  CPaintDC paint(this);
  CRect client;
  GetClientRect(&client);
  CMemoryDC dc(&paint, client);
  // The fill and the parent's background go first, so transparent parts of the images show what
  // lies behind.
  dc.FillSolidRect(&client, m_colBack);
  DrawParentWndBg(m_hWnd, dc.GetSafeHdc());
  SelectedObject fontIn(dc.GetSafeHdc(), m_hFont);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(m_colNormalText);
  if (skin::IsLoaded(m_pBackImg)) m_pBackImg->Draw(&dc, client);
  CRect column;
  // The pressed image goes under the texts, and is drawn only when the pressed column's rectangle
  // can be read.
  if (m_bPress && skin::IsLoaded(m_pPressImg) && GetItemRect(m_nPressItem, &column)) m_pPressImg->Draw(&dc, column);
  const int count = GetItemCount();
  for (int i = 0; i < count; ++i)
    if (GetItemRect(i, &column)) DrawColumn(&dc, i, column);
}

// ------------------------------------------------------------------- mouse

void CSkinHeaderCtrl::OnLButtonDown(UINT flags, CPoint point) {
  // HitTest gives the column under the press. UpdateWindow paints the pressed image before the
  // base handler starts its own handling.
  m_nPressItem = HitTest(point);
  m_bPress = true;
  Invalidate(FALSE);
  UpdateWindow();
  CHeaderCtrl::OnLButtonDown(flags, point);
}

void CSkinHeaderCtrl::OnLButtonUp(UINT flags, CPoint point) {
  // A release clears the press, whichever column it is over.
  m_bPress = false;
  Invalidate(FALSE);
  UpdateWindow();
  CHeaderCtrl::OnLButtonUp(flags, point);
}

void CSkinHeaderCtrl::OnDestroy() {
  // Images are released when the window goes, as well as by the destructor.
  skin::ReleaseImages({&m_pBackImg, &m_pPressImg, &m_pGridImg});
  CHeaderCtrl::OnDestroy();
}
