/*
 * Turns a list control into a fixed-height owner-drawn report list. On creation or subclassing it
 * adds LVS_OWNERDRAWFIXED, subclasses the header into m_header, and asks for a new layout so the
 * header and row heights apply. Each row is drawn into a memory DC as wide as the item, with a
 * selection or hover image, then each column's text. Column 0 may carry check images and a
 * per-item image before its text. The list's own check boxes and grid lines are refused; checks
 * are drawn from images and toggled by clicks inside CheckBoxRect, which repeats DrawReportItem's
 * placement.
 */
#include "skin/skin_list_ctrl.h"
#include "handles/win_handles.h"
#include "skin/image_slot.h"
#include "skin/list_layout.h"
#include "skin/memory_dc.h"
#include "skin/render_manager.h"

namespace {
const int kCellInset = 5;    // the cell's content starts this far in
const int kImageInset = 2;   // a check or item image sits this far further right
const int kImageGap = 8;     // and the content after it moves by its width and this
const int kTextChars = 256;  // cell texts are read up to 255 characters
}  // namespace

BEGIN_MESSAGE_MAP(CSkinListCtrl, CListCtrl)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_ERASEBKGND()
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_MOUSELEAVE()
END_MESSAGE_MAP()

CSkinListCtrl::CSkinListCtrl() = default;

CSkinListCtrl::~CSkinListCtrl() { ReleaseAllImages(); }

void CSkinListCtrl::ReleaseAllImages() {
  // Each per-item image goes to the render manager's RemoveImage and the list is emptied, so the
  // second call, from OnDestroy then the destructor, finds none left.
  skin::ReleaseImages({&m_pHoverImg, &m_pSelectImg, &m_pCheckImg, &m_pUncheckImg});
  CRenderManager* manager = CRenderManager::GetInstance();
  for (ItemImage& entry : m_itemImages) manager->RemoveImage(entry.image);
  m_itemImages.clear();
}

// ---------------------------------------------------------------- setters

BOOL CSkinListCtrl::SetHovenImage(const wchar_t* path, RECT* margins) {
  return skin::ReplaceImage(m_pHoverImg, path, margins) ? TRUE : FALSE;
}

BOOL CSkinListCtrl::SetSelectImage(const wchar_t* path, RECT* margins) {
  return skin::ReplaceImage(m_pSelectImg, path, margins) ? TRUE : FALSE;
}

BOOL CSkinListCtrl::SetCheckImage(const wchar_t* checked, const wchar_t* unchecked) {
  const bool a = skin::ReplaceImage(m_pCheckImg, checked);
  const bool b = skin::ReplaceImage(m_pUncheckImg, unchecked);
  // Both loads are always attempted, and the result is TRUE only when both succeed.
  return a && b ? TRUE : FALSE;
}

BOOL CSkinListCtrl::InsertImage(int item, const wchar_t* path) {
  for (ItemImage& entry : m_itemImages)
    if (entry.item == item) return skin::ReplaceImage(entry.image, path) ? TRUE : FALSE;
  ItemImage entry{item, nullptr};
  const bool loaded = skin::ReplaceImage(entry.image, path);
  // A failed load adds no entry, so ImageOf keeps returning null for that item.
  if (loaded) m_itemImages.push_back(entry);
  return loaded ? TRUE : FALSE;
}

CImageEx* CSkinListCtrl::ImageOf(int item) const {
  for (const ItemImage& entry : m_itemImages)
    if (entry.item == item) return entry.image;
  return nullptr;
}

void CSkinListCtrl::SetItemHeight(int height) {
  m_nItemHeight = height;
  // The new height reaches the rows through MeasureItem when the list lays itself out again.
  skin::LayOutAgain(m_hWnd);
}

void CSkinListCtrl::MeasureItem(LPMEASUREITEMSTRUCT mis) {
  // A height of 0 or less leaves the list's own measurement.
  if (m_nItemHeight > 0) mis->itemHeight = static_cast<UINT>(m_nItemHeight);
}

int CSkinListCtrl::InsertItem(const LVITEMW* item) {
  const int index = CListCtrl::InsertItem(item);
  // Every item inserted through these overloads starts unchecked.
  if (index >= 0) SetCheck(index, FALSE);
  return index;
}

// Both short forms forward to the mask form, which also clears the check.
int CSkinListCtrl::InsertItem(int index, const wchar_t* text) { return InsertItem(LVIF_TEXT, index, text, 0, 0, 0, 0); }

int CSkinListCtrl::InsertItem(int index, const wchar_t* text, int image) {
  return InsertItem(LVIF_TEXT | LVIF_IMAGE, index, text, 0, 0, image, 0);
}

int CSkinListCtrl::InsertItem(UINT mask, int index, const wchar_t* text, UINT state, UINT stateMask, int image,
                              LPARAM param) {
  const int inserted = CListCtrl::InsertItem(mask, index, text, state, stateMask, image, param);
  if (inserted >= 0) SetCheck(inserted, FALSE);
  return inserted;
}

DWORD CSkinListCtrl::SetExtendedStyle(DWORD style) {
  // Asking for check boxes removes them and grid lines from the request. LVS_EX_CHECKBOXES |
  // LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT is passed on as LVS_EX_FULLROWSELECT alone. Grid lines
  // asked for without check boxes stay.
  if (style & LVS_EX_CHECKBOXES) style &= ~static_cast<DWORD>(LVS_EX_CHECKBOXES | LVS_EX_GRIDLINES);
  return CListCtrl::SetExtendedStyle(style);
}

// ------------------------------------------------------- window and header

void CSkinListCtrl::TakeOver() {
  // Fixed owner draw has the list send MeasureItem and DrawItem for its rows.
  if ((GetStyle() & LVS_OWNERDRAWFIXED) == 0) ModifyStyle(0, LVS_OWNERDRAWFIXED);
  HWND header = reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER));
  // The header is subclassed once; a later TakeOver finds m_header attached and skips.
  if (header != nullptr && m_header.m_hWnd == nullptr && m_header.SubclassWindow(header)) {
    // The header uses the list's font.
    m_header.SetCtrlFont(m_hFont);
    skin::LayOutAgain(m_hWnd);  // the header's height is now ours
  }
}

void CSkinListCtrl::PreSubclassWindow() {
  CListCtrl::PreSubclassWindow();
  // A list being created has no header yet: OnCreate takes over then.
  if (::SendMessageW(m_hWnd, LVM_GETHEADER, 0, 0) != 0) TakeOver();
}

int CSkinListCtrl::OnCreate(LPCREATESTRUCTW cs) {
  const int result = CListCtrl::OnCreate(cs);
  // -1 means creation failed, so there is no header to take.
  if (result != -1) TakeOver();
  return result;
}

void CSkinListCtrl::OnDestroy() {
  ReleaseAllImages();
  CListCtrl::OnDestroy();
}

BOOL CSkinListCtrl::OnEraseBkgnd(CDC* dc) {
  CRect client;
  GetClientRect(&client);
  // The whole client area, including space below the last row, is filled with the background
  // colour.
  dc->FillSolidRect(&client, m_colBack);
  return TRUE;
}

// ---------------------------------------------------------------- drawing

bool CSkinListCtrl::HasCheckImages() { return skin::IsLoaded(m_pCheckImg) && skin::IsLoaded(m_pUncheckImg); }

void CSkinListCtrl::DrawItem(LPDRAWITEMSTRUCT dis) {
  const int item = static_cast<int>(dis->itemID);
  CRect row(dis->rcItem);
  if (item < 0 || row.IsRectEmpty()) return;
  // The row is the item's whole width: the list may hand over its label
  // part only, a margin in from the item's left.
  CRect bounds;
  if (GetItemRect(item, &bounds, LVIR_BOUNDS)) {
    row.left = bounds.left;
    // The row is widened to the item's bounds but never narrowed.
    if (bounds.right > row.right) row.right = bounds.right;
  }
  CDC target;
  target.Attach(dis->hDC);
  CRect clip;
  // Only cells meeting the clip box are drawn, so columns outside the area being repainted are
  // skipped.
  target.GetClipBox(&clip);
  {
    CMemoryDC dc(&target, row);
    SelectedObject fontIn(dc.GetSafeHdc(), m_hFont);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(m_colNormalText);
    dc.FillSolidRect(&row, m_colBack);
    // Selection is taken from either the draw flags or the list's own item state.
    const bool selected = (dis->itemState & ODS_SELECTED) != 0 || (GetItemState(item, LVIS_SELECTED) != 0);
    if (selected && skin::IsLoaded(m_pSelectImg))
      m_pSelectImg->Draw(&dc, row);
    else if (!selected && item == m_nHoverItem && skin::IsLoaded(m_pHoverImg))
      m_pHoverImg->Draw(&dc, row);
    const HWND header = reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER));
    // Without a header, only column 0 is drawn.
    const int columns = header != nullptr ? static_cast<int>(::SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 1;
    for (int column = 0; column < columns; ++column) {
      CRect cell;
      if (!GetSubItemRect(item, column, LVIR_LABEL, cell)) continue;
      if (column == 0) cell.left = row.left;  // the first column's label starts after its icon space
      cell.top = row.top;
      cell.bottom = row.bottom;
      CRect visible;
      if (!visible.IntersectRect(&cell, &clip)) continue;
      DrawReportItem(&dc, item, cell, column);
    }
  }
  target.Detach();
}

void CSkinListCtrl::DrawReportItem(CDC* dc, int item, CRect& cell, int column) {
  const std::wstring full = GetItemText(item, column);
  // Text past 255 characters is cut before drawing.
  const std::wstring text = full.substr(0, kTextChars - 1);
  CRect area(cell);
  area.left += kCellInset;
  if (column == 0) {
    auto drawImage = [&](CImageEx* image) {
      const int w = image->GetWidth(), h = image->GetHeight();
      image->DrawImage(dc, area.left + kImageInset, area.top + (area.Height() - h) / 2);
      // Each image moves the text right by its width plus kImageGap. A 16-pixel check image puts
      // the text 5 + 16 + 8 = 29 pixels in from the cell's left.
      area.left += w + kImageGap;
    };
    // The check image comes before the item's own image.
    if (HasCheckImages()) drawImage(GetCheck(item) ? m_pCheckImg : m_pUncheckImg);
    CImageEx* own = ImageOf(item);
    if (skin::IsLoaded(own)) drawImage(own);
  }
  dc->DrawText(text, &area, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

// ------------------------------------------------------------------ mouse

CRect CSkinListCtrl::CheckBoxRect(int item) {
  CRect row;
  // Without both check images there is an empty rectangle, so no click counts as a check click.
  if (!HasCheckImages() || !GetItemRect(item, &row, LVIR_BOUNDS)) return CRect();
  // The unchecked image's size serves both states, at the same offsets as drawImage in column 0:
  // left is row.left + 5 + 2, centred vertically.
  const int w = m_pUncheckImg->GetWidth(), h = m_pUncheckImg->GetHeight();
  const int left = row.left + kCellInset + kImageInset;
  const int top = row.top + (row.Height() - h) / 2;
  return CRect(left, top, left + w, top + h);
}

void CSkinListCtrl::OnLButtonDown(UINT flags, CPoint point) {
  const int item = HitTest(point);
  if (item >= 0 && CheckBoxRect(item).PtInRect(point)) {
    SetCheck(item, !GetCheck(item));
    // In a single-selection list, or without Ctrl and Shift, every row is deselected first; item
    // -1 applies the state to all items.
    if ((GetStyle() & LVS_SINGLESEL) != 0 || (flags & (MK_CONTROL | MK_SHIFT)) == 0) SetItemState(-1, 0, LVIS_SELECTED);
    SetItemState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    SetFocus();
    // The base handler is skipped, so a check click does not also go through the list's own click
    // handling.
    Invalidate(FALSE);
    return;
  }
  CListCtrl::OnLButtonDown(flags, point);
}

void CSkinListCtrl::SetHoverItem(int item) {
  if (item == m_nHoverItem) return;
  const int previous = m_nHoverItem;
  m_nHoverItem = item;
  // The old row is redrawn after m_nHoverItem changes, so it paints without the hover image.
  if (previous >= 0) RedrawItems(previous, previous);
  if (item >= 0) RedrawItems(item, item);
  UpdateWindow();
}

void CSkinListCtrl::OnMouseMove(UINT flags, CPoint point) {
  // If the tracking request fails, the flag stays false and the next move asks again.
  if (!m_bTracking) m_bTracking = TrackMouseLeave(m_hWnd) != FALSE;
  // HitTest gives -1 off any item, which clears the hover.
  SetHoverItem(HitTest(point));
  CListCtrl::OnMouseMove(flags, point);
}

void CSkinListCtrl::OnMouseLeave() {
  m_bTracking = false;
  // Leaving the control clears the hover, and the row that had it is repainted.
  SetHoverItem(-1);
  CListCtrl::OnMouseLeave();
}
