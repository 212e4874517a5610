/*
 * Paints a tree view itself. OnPaint walks the visible items, and DrawRow draws each row's
 * selection or hover background, the expand button from one half of a two-state strip, an item
 * image (a per-item one from m_itemImages, else the system image list) and the text. The hover
 * item follows the cursor through OnSetCursor's hit test and is cleared on mouse leave; each
 * change repaints the whole control. Images are released on destroy and again on destruction.
 */
#include "skin/skin_tree_ctrl.h"
#include "handles/win_handles.h"
#include "skin/image_slot.h"
#include "skin/memory_dc.h"
#include "skin/render_manager.h"

namespace {
const int kImageGap = 3;   // an item image ends this far left of the text
const int kTextInset = 5;  // the text is drawn this far into its rectangle

// The module that holds this code: Veneer.dll, or the program that builds the classes in.
HMODULE OwnModule() {
  // The function's own address names the module it lives in. The unchanged-refcount flag means no
  // FreeLibrary is owed; on failure module stays null.
  HMODULE module = nullptr;
  ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&OwnModule), &module);
  return module;
}
}  // namespace

BEGIN_MESSAGE_MAP(CSkinTreeCtrl, CTreeCtrl)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_SETCURSOR()
  ON_WM_MOUSEMOVE()
  ON_WM_MOUSELEAVE()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CSkinTreeCtrl::CSkinTreeCtrl() = default;

CSkinTreeCtrl::~CSkinTreeCtrl() { ReleaseAllImages(); }

// The map is cleared, so a second call (destroy, then destructor) has no per-item images left to
// remove.
void CSkinTreeCtrl::ReleaseAllImages() {
  skin::ReleaseImages({&m_pButtonImg, &m_pHoverImg, &m_pSelectImg});
  CRenderManager* manager = CRenderManager::GetInstance();
  for (auto& entry : m_itemImages) manager->RemoveImage(entry.second);
  m_itemImages.clear();
}

BOOL CSkinTreeCtrl::SetButtonImage(const wchar_t* path) {
  return skin::ReplaceImage(m_pButtonImg, path) ? TRUE : FALSE;
}

BOOL CSkinTreeCtrl::SetHovenImage(const wchar_t* path, RECT* margins) {
  return skin::ReplaceImage(m_pHoverImg, path, margins) ? TRUE : FALSE;
}

BOOL CSkinTreeCtrl::SetPressImage(const wchar_t* path, RECT* margins) {
  return skin::ReplaceImage(m_pSelectImg, path, margins) ? TRUE : FALSE;
}

BOOL CSkinTreeCtrl::InsertImage(HTREEITEM item, const wchar_t* path) {
  // operator[] creates a null slot for a new item; if it is still null after the replace, the
  // entry is erased, so the map keeps no null entries.
  CImageEx*& slot = m_itemImages[item];
  const bool loaded = skin::ReplaceImage(slot, path);
  if (slot == nullptr) m_itemImages.erase(item);
  return loaded ? TRUE : FALSE;
}

// ---------------------------------------------------------------- painting

void CSkinTreeCtrl::DrawRow(CDC* dc, HTREEITEM item, const CRect& textRect, int clientWidth) {
  const DWORD style = GetStyle();
  const UINT state = GetItemState(item, TVIS_SELECTED | TVIS_EXPANDED);
  const bool focused = ::GetFocus() == m_hWnd;
  // As in the system tree, a selected row is shown only while the control has the focus or has
  // TVS_SHOWSELALWAYS.
  const bool selected = (state & TVIS_SELECTED) != 0 && (focused || (style & TVS_SHOWSELALWAYS) != 0);
  // The highlight spans the whole client width, from one pixel below the text's top.
  const CRect row(0, textRect.top + 1, clientWidth, textRect.bottom);
  if (selected) {
    if (skin::IsLoaded(m_pSelectImg))
      m_pSelectImg->Draw(dc, row);
    else
      dc->FillSolidRect(&row, kSelectFill);
  } else if (item == m_hHoverItem) {
    if (skin::IsLoaded(m_pHoverImg))
      m_pHoverImg->Draw(dc, row);
    else
      dc->FillSolidRect(&row, kHoverFill);
  }

  CRect text(textRect);
  if ((style & TVS_HASBUTTONS) != 0 && ItemHasChildren(item) && skin::IsLoaded(m_pButtonImg)) {
    const int stripW = m_pButtonImg->GetWidth(), h = m_pButtonImg->GetHeight();
    const int half = stripW / 2;
    // With a 32-wide strip, half is 16: an expanded item draws source x 16 to 32 at text.left -
    // 16. The text then moves right by the full 32.
    const int srcX = (state & TVIS_EXPANDED) != 0 ? half : 0;
    m_pButtonImg->DrawImage(dc, text.left - half, text.top + (text.Height() - h) / 2 + 1, half, h, srcX, 0);
    text.left += stripW;
  }

  auto found = m_itemImages.find(item);
  // A per-item image wins over the image list; either one ends kImageGap pixels left of the text.
  if (found != m_itemImages.end() && skin::IsLoaded(found->second)) {
    CImageEx* image = found->second;
    const int w = image->GetWidth(), h = image->GetHeight();
    image->DrawImage(dc, text.left - kImageGap - w, text.top + (text.Height() - h) / 2);
  } else if (HIMAGELIST list = GetImageList(TVSIL_NORMAL)) {
    int normal = 0, selectedImage = 0;
    int w = 0, h = 0;
    if (GetItemImage(item, normal, selectedImage) && ::ImageList_GetIconSize(list, &w, &h))
      ::ImageList_Draw(list, (state & TVIS_SELECTED) != 0 ? selectedImage : normal, dc->GetSafeHdc(),
                       text.left - kImageGap - w, text.top + (text.Height() - h) / 2, ILD_TRANSPARENT);
  }

  // Disabled colour first, then selected, then normal.
  dc->SetTextColor(!IsWindowEnabled() ? m_colDisableText : selected ? m_colSelectText : m_colNormalText);
  CRect textArea(text.left + kTextInset, text.top, clientWidth, text.bottom);
  dc->DrawText(GetItemText(item), &textArea, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

void CSkinTreeCtrl::OnPaint() {
  CPaintDC paint(this);
  CRect client;
  GetClientRect(&client);
  CRect clip;
  paint.GetClipBox(&clip);
  CMemoryDC dc(&paint, client);
  // The background colour is filled before the parent's background is drawn over it.
  dc.FillSolidRect(&client, m_colBack);
  DrawParentWndBg(m_hWnd, dc.GetSafeHdc());
  SelectedObject fontIn(dc.GetSafeHdc(), m_hFont);
  dc.SetBkMode(TRANSPARENT);
  // Every visible item once: the walk ends at the last one, and never
  // takes more steps than the tree has items.
  const UINT count = GetCount();
  HTREEITEM item = GetFirstVisibleItem();
  for (UINT step = 0; item != nullptr && step < count; ++step, item = GetNextVisibleItem(item)) {
    CRect text;
    if (!GetItemRect(item, &text, TRUE)) continue;
    // Items start in order from the first visible one, so once one starts below the client area
    // none after it can show.
    if (text.top >= client.bottom) break;
    // The row spans the client's width: it is drawn when it reaches into the clip box.
    if (text.top < clip.bottom && text.bottom > clip.top) DrawRow(&dc, item, text, client.Width());
  }
}

// ------------------------------------------------------------------- mouse

void CSkinTreeCtrl::SetHoverItem(HTREEITEM item) {
  // Repaints only when the hovered item changes.
  if (item == m_hHoverItem) return;
  m_hHoverItem = item;
  Invalidate(FALSE);
}

BOOL CSkinTreeCtrl::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
  CPoint point;
  ::GetCursorPos(&point);
  ScreenToClient(&point);
  UINT flags = 0;
  HTREEITEM item = HitTest(point, &flags);
  // Only the item's label or the space to its right counts as hovering; the indent and button area
  // do not.
  if ((flags & TVHT_ONITEM) == 0 && (flags & TVHT_ONITEMRIGHT) == 0) item = nullptr;
  SetHoverItem(item);
  if (item != nullptr && m_uCursorId != 0) {
    // The library's own cursor resource is tried first, then a system cursor with that ID; if
    // neither loads, the base class picks the cursor.
    HCURSOR cursor = ::LoadCursorW(OwnModule(), MAKEINTRESOURCEW(m_uCursorId));
    if (cursor == nullptr) cursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(m_uCursorId));
    if (cursor != nullptr) {
      ::SetCursor(cursor);
      return TRUE;
    }
  }
  return CTreeCtrl::OnSetCursor(wnd, hitTest, message);
}

void CSkinTreeCtrl::OnMouseMove(UINT flags, CPoint point) {
  // WM_MOUSELEAVE is requested once per entry; OnMouseLeave clears the flag and the hover item.
  if (!m_bTracking) m_bTracking = TrackMouseLeave(m_hWnd) != FALSE;
  CTreeCtrl::OnMouseMove(flags, point);
}

void CSkinTreeCtrl::OnMouseLeave() {
  m_bTracking = false;
  SetHoverItem(nullptr);
  CTreeCtrl::OnMouseLeave();
}

void CSkinTreeCtrl::OnDestroy() {
  ReleaseAllImages();
  CTreeCtrl::OnDestroy();
}
