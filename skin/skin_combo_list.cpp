/*
 * Draws and reports for the drop-down list part. DrawItem is reached through the owner combo box's
 * own DrawItem. It paints one row into an item canvas and takes the text from whichever control
 * dis->hwndItem names. Hiding and right clicks go to the owner as WM_CBO_LIST_* messages. The
 * combo box calls DrawListFrame after each of its paints.
 */
#include "skin/skin_combo_list.h"
#include "handles/win_handles.h"
#include "skin/combo_messages.h"
#include "skin/image_slot.h"
#include "skin/item_canvas.h"

BEGIN_MESSAGE_MAP(CSkinComboBox_ListBox, CListBox)
  ON_WM_SHOWWINDOW()
  ON_WM_DESTROY()
  ON_WM_RBUTTONUP()
END_MESSAGE_MAP()

CSkinComboBox_ListBox::CSkinComboBox_ListBox() = default;

CSkinComboBox_ListBox::~CSkinComboBox_ListBox() { skin::ReleaseImages({&m_pBackImgN, &m_pSelectImg}); }

BOOL CSkinComboBox_ListBox::SetBackNormalImage(const wchar_t* path, RECT* margins) {
  return skin::ReplaceImage(m_pBackImgN, path, margins) ? TRUE : FALSE;
}

BOOL CSkinComboBox_ListBox::SetSelectImage(const wchar_t* path, RECT* margins) {
  return skin::ReplaceImage(m_pSelectImg, path, margins) ? TRUE : FALSE;
}

std::wstring CSkinComboBox_ListBox::ItemText(const DRAWITEMSTRUCT& dis) const {
  // itemID is -1 when there is no item to draw; the signed cast catches that case.
  if (static_cast<int>(dis.itemID) < 0) return std::wstring();
  // CtlType shows whether hwndItem is a combo box or a list box, which picks the message pair.
  const bool combo = dis.CtlType == ODT_COMBOBOX;
  const UINT lengthMessage = combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN;
  const UINT textMessage = combo ? CB_GETLBTEXT : LB_GETTEXT;
  LRESULT length = ::SendMessageW(dis.hwndItem, lengthMessage, dis.itemID, 0);
  if (length <= 0) return std::wstring();
  // One extra character holds the terminator. Example: length 5 gives a buffer of 6, then size 5
  // after the copy; an error count empties the string.
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  LRESULT copied = ::SendMessageW(dis.hwndItem, textMessage, dis.itemID, reinterpret_cast<LPARAM>(&text[0]));
  text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
  return text;
}

void CSkinComboBox_ListBox::DrawItem(LPDRAWITEMSTRUCT dis) {
  if (::IsRectEmpty(&dis->rcItem)) return;
  skin::ItemCanvas canvas(dis->hDC, dis->rcItem);
  CDC* memory = canvas.dc();
  const CRect local = canvas.Local();
  const bool selected = (dis->itemState & ODS_SELECTED) != 0;
  // Selected rows are filled with kSelectedBack and then the selection image, inset one pixel so a
  // pixel of the fill shows around it; other rows are white.
  memory->FillSolidRect(&local, selected ? kSelectedBack : RGB(255, 255, 255));
  if (selected && skin::IsLoaded(m_pSelectImg)) {
    CRect inner(local);
    inner.DeflateRect(1, 1);
    m_pSelectImg->Draw(memory, inner);
  }
  SelectedObject fontIn(memory->GetSafeHdc(), m_hFont);
  memory->SetBkMode(TRANSPARENT);
  // Text uses m_hFont, and selected text uses m_colSelectText, white by default.
  memory->SetTextColor(selected ? m_colSelectText : m_colNormalText);
  skin::DrawRowText(memory, ItemText(*dis), local);
}

void CSkinComboBox_ListBox::DrawListFrame() {
  if (m_hWnd == nullptr || !IsWindowVisible()) return;
  // A window DC, so the frame lands on the outer edge of the window; its coordinates are
  // window-relative, hence the rectangle starts at 0,0.
  CWindowDC dc(this);
  CRect window;
  GetWindowRect(&window);
  CBrush frame(m_colFrame);
  CRect whole(0, 0, window.Width(), window.Height());
  dc.FrameRect(&whole, &frame);
}

void CSkinComboBox_ListBox::OnShowWindow(BOOL show, UINT status) {
  CListBox::OnShowWindow(show, status);
  // Only hiding is reported; the owner then clears its hover and pressed looks.
  if (!show && m_hOwnerWnd != nullptr) ::SendMessageW(m_hOwnerWnd, WM_CBO_LIST_HIDE, 0, 0);
}

void CSkinComboBox_ListBox::OnDestroy() {
  skin::ReleaseImages({&m_pBackImgN, &m_pSelectImg});
  CListBox::OnDestroy();
}

void CSkinComboBox_ListBox::OnRButtonUp(UINT flags, CPoint point) {
  BOOL outside = TRUE;
  const UINT index = ItemFromPoint(point, outside);
  CRect client;
  GetClientRect(&client);
  // ItemFromPoint sets outside when the point is beyond the items; the client-area and count
  // checks reject the remaining misses, which are sent as -1.
  const bool onItem = !outside && client.PtInRect(point) && static_cast<int>(index) < GetCount();
  if (m_hOwnerWnd != nullptr)
    ::SendMessageW(m_hOwnerWnd, WM_CBO_LIST_RBUTTONUP, onItem ? index : static_cast<WPARAM>(-1),
                   MAKELPARAM(point.x, point.y));
  CListBox::OnRButtonUp(flags, point);
}
