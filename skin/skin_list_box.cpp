/*
 * Draws an owner-drawn list box's rows through an item canvas. Selected rows get a selection
 * image, the row under the mouse gets a hover image, and an optional frame image fills the
 * non-client area. Item sizes live in m_itemSizes, one record per item added through AddString or
 * InsertItem. MeasureItem answers from the last record, so a record must be appended before the
 * list box measures its item. DeleteString keeps record indexes in step with the list. Mouse moves
 * repaint only rows that gain or lose hover, and a right click selects the row under it and
 * notifies the parent.
 */
#include "skin/skin_list_box.h"
#include "handles/win_handles.h"
#include "skin/frame_area.h"
#include "skin/image_slot.h"
#include "skin/item_canvas.h"
#include "skin/memory_dc.h"

BEGIN_MESSAGE_MAP(CSkinListBox, CListBox)
  ON_WM_DESTROY()
  ON_WM_RBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_WM_MOUSELEAVE()
  ON_WM_NCPAINT()
END_MESSAGE_MAP()

CSkinListBox::CSkinListBox() = default;

CSkinListBox::~CSkinListBox() { skin::ReleaseImages({&m_pFrameImg, &m_pHoverImg, &m_pSelectImg}); }

BOOL CSkinListBox::SetBackNormalImage(const wchar_t* path, RECT* margins) {
  return skin::ReplaceImage(m_pFrameImg, path, margins) ? TRUE : FALSE;
}

BOOL CSkinListBox::SetHovenImage(const wchar_t* path, RECT* margins) {
  return skin::ReplaceImage(m_pHoverImg, path, margins) ? TRUE : FALSE;
}

BOOL CSkinListBox::SetSelectImage(const wchar_t* path, RECT* margins) {
  return skin::ReplaceImage(m_pSelectImg, path, margins) ? TRUE : FALSE;
}

// ------------------------------------------------------------- item sizes

void CSkinListBox::InsertItem() {
  CRect client;
  if (m_hWnd != nullptr) GetClientRect(&client);
  // Before the window exists the width is that of an empty rectangle, 0. The index is the count so
  // far, so the first record gets 0 and the second 1.
  m_itemSizes.push_back(
      ItemSize{static_cast<int>(m_itemSizes.size()), client.Width(), static_cast<int>(m_nDefaultHeight)});
}

int CSkinListBox::AddString(const wchar_t* text) {
  InsertItem();
  // The record goes in first, because the list box measures the new item during AddString and
  // reads the last record then.
  return CListBox::AddString(text);
}

int CSkinListBox::SetItemHeight(int index, UINT height) {
  // -1 matches no record, so here it only changes the default that later records take.
  if (index == -1) m_nDefaultHeight = height;
  for (ItemSize& size : m_itemSizes)
    if (size.index == index) size.height = static_cast<int>(height);
  return CListBox::SetItemHeight(index, height);
}

int CSkinListBox::DeleteString(UINT index) {
  // The records follow the items: the ones after the deleted item move up
  // one place, so an index names the same item in the list and here.
  for (auto it = m_itemSizes.begin(); it != m_itemSizes.end();) {
    if (it->index == static_cast<int>(index)) {
      it = m_itemSizes.erase(it);
      continue;
    }
    // Example: deleting item 1 of records 0,1,2,3 leaves 0,1,2, where the last two were 2 and 3.
    if (it->index > static_cast<int>(index)) --it->index;
    ++it;
  }
  // The hover index is cleared only when the deleted row itself was hovered.
  if (m_nHoverItem == static_cast<int>(index)) m_nHoverItem = -1;
  return CListBox::DeleteString(index);
}

bool CSkinListBox::IsSingleSel() const { return (GetStyle() & (LBS_EXTENDEDSEL | LBS_MULTIPLESEL)) == 0; }

void CSkinListBox::MeasureItem(LPMEASUREITEMSTRUCT mis) {
  // Without records, every item gets the default height and the width is left as given.
  if (m_itemSizes.empty()) {
    mis->itemHeight = m_nDefaultHeight;
    return;
  }
  // The list box measures an item as it is added: its record is the last one.
  mis->itemWidth = static_cast<UINT>(m_itemSizes.back().width);
  mis->itemHeight = static_cast<UINT>(m_itemSizes.back().height);
}

// ---------------------------------------------------------------- drawing

void CSkinListBox::DrawItem(LPDRAWITEMSTRUCT dis) {
  // Nothing is drawn for an empty list, for itemID -1, or for an empty rectangle.
  if (GetCount() <= 0 || static_cast<int>(dis->itemID) < 0 || ::IsRectEmpty(&dis->rcItem)) return;
  skin::ItemCanvas canvas(dis->hDC, dis->rcItem);
  CDC* dc = canvas.dc();
  // Local is the item rectangle in the canvas's own coordinates, so drawing uses it instead of
  // rcItem.
  const CRect local = canvas.Local();
  dc->FillSolidRect(&local, m_colBack);
  const bool selected = (dis->itemState & ODS_SELECTED) != 0;
  // A selected row shows only the selection image, even under the mouse; hover applies to
  // unselected rows.
  if (selected && skin::IsLoaded(m_pSelectImg))
    m_pSelectImg->Draw(dc, local);
  else if (!selected && static_cast<int>(dis->itemID) == m_nHoverItem && skin::IsLoaded(m_pHoverImg))
    m_pHoverImg->Draw(dc, local);
  SelectedObject fontIn(dc->GetSafeHdc(), m_hFont);
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(selected ? m_colSelectText : m_colNormalText);
  std::wstring text;
  GetText(static_cast<int>(dis->itemID), text);
  skin::DrawRowText(dc, text, local);
}

void CSkinListBox::OnNcPaint() {
  // Without a frame image, the list box draws its standard border.
  if (!skin::IsLoaded(m_pFrameImg)) {
    Default();
    return;
  }
  CWindowDC windowDC(this);
  // The rows are the list box's own: the frame leaves the client area alone.
  const CRect whole = skin::ClipToFrame(m_hWnd, windowDC);
  CMemoryDC dc(&windowDC, whole);
  dc.FillSolidRect(&whole, m_colBack);
  DrawParentWndBg(m_hWnd, dc.GetSafeHdc());
  m_pFrameImg->Draw(&dc, whole);
}

// ------------------------------------------------------------------ mouse

int CSkinListBox::ItemAt(CPoint point) const {
  CRect client;
  GetClientRect(&client);
  // A point outside the client area is rejected before asking the list box.
  if (!client.PtInRect(point)) return -1;
  BOOL outside = TRUE;
  const UINT index = ItemFromPoint(point, outside);
  // A point below the last row sets outside, and an index at or past the count is rejected too.
  return outside || static_cast<int>(index) >= GetCount() ? -1 : static_cast<int>(index);
}

void CSkinListBox::RedrawItem(int item) {
  CRect rect;
  // Only the row's rectangle is invalidated, without erasing.
  if (item >= 0 && GetItemRect(item, &rect) != LB_ERR) InvalidateRect(&rect, FALSE);
}

void CSkinListBox::SetHoverItem(int item) {
  // Nothing is repainted while the mouse stays on one row.
  if (item == m_nHoverItem) return;
  RedrawItem(m_nHoverItem);
  m_nHoverItem = item;
  // Both the old and the new row are invalidated before one UpdateWindow paints them together.
  RedrawItem(m_nHoverItem);
  UpdateWindow();
}

void CSkinListBox::OnMouseMove(UINT flags, CPoint point) {
  // If the tracking request fails, the flag stays false and the next move asks again.
  if (!m_bTracking) m_bTracking = TrackMouseLeave(m_hWnd) != FALSE;
  SetHoverItem(ItemAt(point));
  CListBox::OnMouseMove(flags, point);
}

void CSkinListBox::OnMouseLeave() {
  m_bTracking = false;
  SetHoverItem(-1);
  CListBox::OnMouseLeave();
}

void CSkinListBox::OnRButtonUp(UINT flags, CPoint point) {
  const int item = ItemAt(point);
  if (IsSingleSel()) {
    SetCurSel(item);  // -1 clears the selection
  } else {
    // Multiple-selection lists clear every selection first, so the right-clicked row ends up the
    // only one selected, or none is.
    SetSel(-1, FALSE);
    if (item >= 0) SetSel(item, TRUE);
  }
  CWnd* parent = GetParent();
  // The message has notification code 0 in wParam's high word and the list box's handle in lParam.
  // It is posted, so the parent sees the new selection after this handler.
  if (parent != nullptr)
    parent->PostMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), 0), reinterpret_cast<LPARAM>(m_hWnd));
  CListBox::OnRButtonUp(flags, point);
}

void CSkinListBox::OnDestroy() {
  skin::ReleaseImages({&m_pFrameImg, &m_pHoverImg, &m_pSelectImg});
  CListBox::OnDestroy();
}
