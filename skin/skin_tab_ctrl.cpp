/*
 * Draws a tab strip from images while keeping the system tab control's item count and selection in
 * step. Tabs live in m_ItemArray and are laid out by GetItemRectangle from m_ptLeftTop, each
 * shifted by the widths and paddings of the tabs before it; hit testing, painting and the tool tip
 * all use these rectangles, not the system control's. The mouse handlers track the hovered and
 * selected indices, repaint, and tell the parent through WM_NOTIFY. Each image is looked up on the
 * tab first, then on the control's shared set; all are released on destroy and on destruction.
 */
#include "skin/skin_tab_ctrl.h"
#include "skin/image_slot.h"
#include "handles/win_handles.h"
#include "skin/memory_dc.h"

namespace {
using skin::IsLoaded;
const int kMaxTipWidth = 200;
const UINT_PTR kTipTool = 1;  // one tool over the hovered tab
const UINT kTextFlags = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS;

// Falls back to the shared image when the tab's own is not loaded; the result may still be
// unloaded, so callers check IsLoaded before drawing.
CImageEx* FirstLoaded(CImageEx* own, CImageEx* shared) { return IsLoaded(own) ? own : shared; }
}  // namespace

BEGIN_MESSAGE_MAP(CSkinTabCtrl, CTabCtrl)
  ON_WM_ERASEBKGND()
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_WM_MOUSELEAVE()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CSkinTabCtrl::CSkinTabCtrl() = default;

CSkinTabCtrl::~CSkinTabCtrl() { ReleaseImages(); }

void CSkinTabCtrl::ReleaseImages() {
  // Shared images first, then each tab's own; the items themselves stay in m_ItemArray, so a tab
  // keeps its text, sizes and style after a release.
  skin::ReleaseImages({&m_lpBgImg, &m_lpItemBgImgN, &m_lpItemBgImgH, &m_lpItemBgImgD, &m_lpArrowImgH, &m_lpArrowImgD});
  for (auto& item : m_ItemArray) item->ReleaseImages();
}

CSkinTabCtrlItem* CSkinTabCtrl::ItemAt(int index) const {
  // Null for any index outside 0..count-1, including -1 for "no tab"; every per-tab setter relies
  // on this to ignore a bad index.
  return index >= 0 && index < GetItemCount() ? m_ItemArray[static_cast<size_t>(index)].get() : nullptr;
}

// ------------------------------------------------------------------ images

BOOL CSkinTabCtrl::SetBackImage(const wchar_t* path, RECT* margins) {
  return skin::ReplaceImage(m_lpBgImg, path, margins) ? TRUE : FALSE;
}

BOOL CSkinTabCtrl::SetItemsImage(const wchar_t* normal, const wchar_t* hover, const wchar_t* selected, RECT* margins) {
  // One margins rectangle serves all three state images.
  return skin::ReplaceImages({{&m_lpItemBgImgN, normal}, {&m_lpItemBgImgH, hover}, {&m_lpItemBgImgD, selected}},
                             margins)
             ? TRUE
             : FALSE;
}

BOOL CSkinTabCtrl::SetItemsArrowImage(const wchar_t* hover, const wchar_t* pressed) {
  return skin::ReplaceImages({{&m_lpArrowImgH, hover}, {&m_lpArrowImgD, pressed}}) ? TRUE : FALSE;
}

BOOL CSkinTabCtrl::SetItemBack(int index, const wchar_t* normal, const wchar_t* hover, const wchar_t* selected,
                               RECT* margins) {
  CSkinTabCtrlItem* item = ItemAt(index);
  if (item == nullptr) return FALSE;
  return skin::ReplaceImages({{&item->m_lpBgImgN, normal}, {&item->m_lpBgImgH, hover}, {&item->m_lpBgImgD, selected}},
                             margins)
             ? TRUE
             : FALSE;
}

BOOL CSkinTabCtrl::SetItemArrowImage(int index, const wchar_t* hover, const wchar_t* pressed) {
  CSkinTabCtrlItem* item = ItemAt(index);
  if (item == nullptr) return FALSE;
  return skin::ReplaceImages({{&item->m_lpArrowImgH, hover}, {&item->m_lpArrowImgD, pressed}}) ? TRUE : FALSE;
}

BOOL CSkinTabCtrl::SetItemIconImage(int index, const wchar_t* normal, const wchar_t* selected) {
  CSkinTabCtrlItem* item = ItemAt(index);
  if (item == nullptr) return FALSE;
  return skin::ReplaceImages({{&item->m_lpIconImg, normal}, {&item->m_lpSelIconImg, selected}}) ? TRUE : FALSE;
}

// ------------------------------------------------------------------- items

int CSkinTabCtrl::AddItem(int id, DWORD style) {
  auto item = std::make_unique<CSkinTabCtrlItem>();
  item->m_nID = id;
  item->m_dwStyle = style;
  // A new tab copies the sizes last given to SetItemSize; an arrow x offset in m_szArrow.cx
  // becomes the left width and the arrow width in cy becomes the right width.
  item->m_nWidth = m_szItem.cx;
  item->m_nHeight = m_szItem.cy;
  item->m_nLeftWidth = m_szArrow.cx;
  item->m_nRightWidth = m_szArrow.cy;
  item->m_nPadding = 1;
  m_ItemArray.push_back(std::move(item));
  const int index = GetItemCount() - 1;
  // The system control gets a blank item only once the window exists, so tabs added before
  // creation are not in the system control's list.
  if (m_hWnd != nullptr) CTabCtrl::InsertItem(index, L"");
  return index;
}

void CSkinTabCtrl::SetCurSel(int index) {
  // -1 is accepted and clears the selection; any other out-of-range index is ignored. Before the
  // window exists only the index is stored.
  if (index < -1 || index >= GetItemCount()) return;
  m_nSelIndex = index;
  if (m_hWnd != nullptr) {
    CTabCtrl::SetCurSel(index);
    Invalidate(FALSE);
  }
}

void CSkinTabCtrl::SetItemID(int index, int id) {
  if (CSkinTabCtrlItem* item = ItemAt(index)) item->m_nID = id;
}

void CSkinTabCtrl::SetItemStyle(int index, int style) {
  if (CSkinTabCtrlItem* item = ItemAt(index)) item->m_dwStyle = static_cast<DWORD>(style);
}

void CSkinTabCtrl::SetItemPadding(int index, int padding) {
  if (CSkinTabCtrlItem* item = ItemAt(index)) item->m_nPadding = padding;
}

void CSkinTabCtrl::SetItemText(int index, const wchar_t* text) {
  if (CSkinTabCtrlItem* item = ItemAt(index)) item->m_strText = text != nullptr ? text : L"";
}

void CSkinTabCtrl::SetItemToolTipText(int index, const wchar_t* text) {
  CSkinTabCtrlItem* item = ItemAt(index);
  if (item == nullptr) return;
  item->m_strToolTipText = text != nullptr ? text : L"";
  // The tip window is made when a tab first has a tip.
  if (m_ToolTipCtrl.m_hWnd == nullptr && m_hWnd != nullptr && !item->m_strToolTipText.empty() &&
      m_ToolTipCtrl.Create(this)) {
    m_ToolTipCtrl.SetMaxTipWidth(kMaxTipWidth);
    // One tool with an empty rectangle; ShowToolTipOf later moves it onto the hovered tab and sets
    // its text.
    m_ToolTipCtrl.AddTool(this, L"", CRect(0, 0, 0, 0), kTipTool);
  }
  // A tab under the mouse gets its new text at once rather than on the next hover change.
  if (index == m_nHoverIndex) ShowToolTipOf(index);
}

CSize CSkinTabCtrl::SetItemSize(CSize size, SIZE* arrow) {
  m_szItem = size;
  if (arrow != nullptr) m_szArrow = *arrow;
  // Overwrites every tab's width and height, including any set per tab; the arrow values change
  // only when arrow is given.
  for (auto& item : m_ItemArray) {
    item->m_nWidth = size.cx;
    item->m_nHeight = size.cy;
    if (arrow != nullptr) {
      item->m_nLeftWidth = arrow->cx;
      item->m_nRightWidth = arrow->cy;
    }
  }
  // Before the window exists there is no previous system size, so an empty CSize is returned.
  return m_hWnd != nullptr ? CTabCtrl::SetItemSize(size) : CSize();
}

void CSkinTabCtrl::SetLeftTop(int x, int y) { m_ptLeftTop = CPoint(x, y); }

CRect CSkinTabCtrl::GetItemRectangle(int index) const {
  // Sums the preceding tabs' widths and paddings. With m_ptLeftTop (10, 0), width 80 and padding
  // 1, tab 2 starts at 10 + 81 + 81 = 172. An out-of-range index yields an empty rectangle.
  int x = m_ptLeftTop.x;
  for (int i = 0; i < index && i < GetItemCount(); ++i)
    x += m_ItemArray[static_cast<size_t>(i)]->m_nWidth + m_ItemArray[static_cast<size_t>(i)]->m_nPadding;
  const CSkinTabCtrlItem* item = ItemAt(index);
  if (item == nullptr) return CRect();
  return CRect(x, m_ptLeftTop.y, x + item->m_nWidth, m_ptLeftTop.y + item->m_nHeight);
}

CRect CSkinTabCtrl::GetArrowRectangle(int index) const {
  const CSkinTabCtrlItem* item = ItemAt(index);
  if (item == nullptr) return CRect();
  const CRect rect = GetItemRectangle(index);
  // With a tab at x 172, m_nLeftWidth 60 and m_nRightWidth 16, the arrow spans x 232 to 248 over
  // the tab's full height.
  const int left = rect.left + item->m_nLeftWidth;
  return CRect(left, rect.top, left + item->m_nRightWidth, rect.bottom);
}

int CSkinTabCtrl::HitTest(POINT point) {
  // Scans in index order and returns the first tab containing the point, or -1 when the point is
  // between or beyond the tabs.
  for (int i = 0; i < GetItemCount(); ++i)
    if (GetItemRectangle(i).PtInRect(point)) return i;
  return -1;
}

// ------------------------------------------------------------------- mouse

void CSkinTabCtrl::SendNotify(UINT code) {
  HWND parent = ::GetParent(m_hWnd);
  if (parent == nullptr) return;
  // Built the way the system tab control fills NMHDR: this window, its control ID and the code;
  // SendMessageW returns only after the parent has handled it.
  NMHDR header = {m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID()), code};
  ::SendMessageW(parent, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

void CSkinTabCtrl::OnLButtonDown(UINT, CPoint point) {
  const int hit = HitTest(point);
  if (hit < 0) return;
  // A click on another tab selects it and paints at once, so the new selection is already on
  // screen when the parent handles TCN_SELCHANGE.
  if (hit != m_nSelIndex) {
    SetCurSel(hit);
    UpdateWindow();
    SendNotify(TCN_SELCHANGE);
    return;
  }
  const CSkinTabCtrlItem* item = ItemAt(hit);
  // Only the selected tab's arrow reacts; a click elsewhere on the selected tab does nothing.
  if (item->HasArrow() && GetArrowRectangle(hit).PtInRect(point)) {
    // Drawn pressed while the parent answers (it may show a menu there).
    m_bPressArrow = true;
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    SendNotify(NM_RCLICK);
    m_bPressArrow = false;
    // The parent's handler may have destroyed the control, so the window is checked before the
    // pressed look is repainted away.
    if (IsWindow()) Invalidate(FALSE);
  }
}

// Left to the base class; the press is handled entirely in OnLButtonDown.
void CSkinTabCtrl::OnLButtonUp(UINT flags, CPoint point) { CTabCtrl::OnLButtonUp(flags, point); }

void CSkinTabCtrl::OnMouseMove(UINT, CPoint point) {
  // Asks once for WM_MOUSELEAVE; the flag stays set until the leave arrives or the request fails,
  // so it is not requested again on every move.
  if (!m_bTracking) m_bTracking = TrackMouseLeave(m_hWnd) != FALSE;
  const int hit = HitTest(point);
  // Repaints and moves the tip only when the hovered tab changes, not on every pixel of movement.
  if (hit == m_nHoverIndex) return;
  m_nHoverIndex = hit;
  ShowToolTipOf(hit);
  Invalidate(FALSE);
}

void CSkinTabCtrl::OnMouseLeave() {
  m_bTracking = false;
  if (m_nHoverIndex == -1) return;
  m_nHoverIndex = -1;
  ShowToolTipOf(-1);
  Invalidate(FALSE);
}

// The one tool follows the hovered tab; a tab without tip text empties it,
// and an empty tool shows nothing.
void CSkinTabCtrl::ShowToolTipOf(int index) {
  if (m_ToolTipCtrl.m_hWnd == nullptr) return;
  const CSkinTabCtrlItem* item = ItemAt(index);
  // The shown tip is hidden before the tool's text and rectangle change; index -1 gives an empty
  // text and rectangle.
  m_ToolTipCtrl.Pop();
  m_ToolTipCtrl.UpdateTipText(item != nullptr ? item->m_strToolTipText.c_str() : L"", this, kTipTool);
  m_ToolTipCtrl.SetToolRect(this, kTipTool, item != nullptr ? GetItemRectangle(index) : CRect());
}

BOOL CSkinTabCtrl::PreTranslateMessage(MSG* msg) {
  // The tip window sees the mouse only through this relay, and only messages aimed at this control
  // are passed on.
  if (m_ToolTipCtrl.m_hWnd != nullptr && msg->hwnd == m_hWnd && msg->message >= WM_MOUSEFIRST &&
      msg->message <= WM_MOUSELAST)
    m_ToolTipCtrl.RelayEvent(msg);
  return CTabCtrl::PreTranslateMessage(msg);
}

void CSkinTabCtrl::OnDestroy() {
  if (m_ToolTipCtrl.m_hWnd != nullptr) m_ToolTipCtrl.DestroyWindow();
  ReleaseImages();
  // Hover, press and tracking state reset so a window created again starts clean; the tabs stay in
  // m_ItemArray.
  m_nHoverIndex = -1;
  m_bPressArrow = m_bTracking = false;
  CTabCtrl::OnDestroy();
}

// ---------------------------------------------------------------- painting

void CSkinTabCtrl::OnPaint() {
  CPaintDC paint(this);
  CRect client;
  GetClientRect(&client);
  CMemoryDC dc(&paint, client);
  // The parent's background goes down first because OnEraseBkgnd erases nothing, then the strip
  // image, then the tabs in index order.
  DrawParentWndBg(m_hWnd, dc.GetSafeHdc());
  if (IsLoaded(m_lpBgImg)) m_lpBgImg->Draw(&dc, client);
  for (int i = 0; i < GetItemCount(); ++i) DrawItem(&dc, i);
}

void CSkinTabCtrl::DrawItem(CDC* dc, int index) {
  const CSkinTabCtrlItem* item = ItemAt(index);
  if (item == nullptr) return;
  const CRect rect = GetItemRectangle(index);
  const bool selected = index == m_nSelIndex;
  // Selected wins over hovered, hovered over normal; in each state the tab's own image comes
  // before the shared one.
  CImageEx* back = selected                 ? FirstLoaded(item->m_lpBgImgD, m_lpItemBgImgD)
                   : index == m_nHoverIndex ? FirstLoaded(item->m_lpBgImgH, m_lpItemBgImgH)
                                            : FirstLoaded(item->m_lpBgImgN, m_lpItemBgImgN);
  if (IsLoaded(back)) back->Draw(dc, rect);

  // A selected tab uses its selected icon when loaded, otherwise its normal icon.
  CImageEx* icon = selected ? FirstLoaded(item->m_lpSelIconImg, item->m_lpIconImg) : item->m_lpIconImg;
  const bool hasIcon = IsLoaded(icon);
  SelectedObject font(dc->GetSafeHdc(), m_hFont);
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(m_colNormalText);
  if (hasIcon && !item->m_strText.empty()) {
    CRect measure(rect);
    dc->DrawText(item->m_strText, &measure, DT_CALCRECT | DT_SINGLELINE);
    const int iconW = icon->GetWidth(), iconH = icon->GetHeight();
    int textW = measure.Width();
    // Centres icon, a 1-pixel gap and text together. With a 100-wide tab, a 16-wide icon and
    // 60-wide text, x = left + (100 - 17 - 60) / 2 = left + 11. With 120-wide text, textW shrinks
    // to 83 and x = left.
    if (iconW + 1 + textW > rect.Width()) textW = rect.Width() - iconW - 1;  // ellipsis takes over
    const int x = rect.left + (rect.Width() - iconW - 1 - textW) / 2;
    icon->DrawImage(dc, x, rect.top + (rect.Height() - iconH) / 2);
    CRect text(x + iconW + 1, rect.top, x + iconW + 1 + textW, rect.bottom);
    dc->DrawText(item->m_strText, &text, DT_LEFT | kTextFlags);
  } else if (hasIcon) {
    RECT at;
    CRect area(rect);
    // With an icon and no text, the icon is centred in the tab.
    CalcCenterRect(area, icon->GetWidth(), icon->GetHeight(), at);
    icon->DrawImage(dc, at.left, at.top);
  } else if (!item->m_strText.empty()) {
    CRect text(rect);
    dc->DrawText(item->m_strText, &text, DT_CENTER | kTextFlags);
  }

  if (selected && item->HasArrow()) {
    // Pressed beats hover; a selected arrow tab that is neither pressed nor hovered shows no arrow
    // image.
    CImageEx* arrow = m_bPressArrow            ? FirstLoaded(item->m_lpArrowImgD, m_lpArrowImgD)
                      : index == m_nHoverIndex ? FirstLoaded(item->m_lpArrowImgH, m_lpArrowImgH)
                                               : nullptr;
    if (IsLoaded(arrow)) arrow->Draw(dc, GetArrowRectangle(index));
  }
}
