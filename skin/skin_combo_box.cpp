/*
 * Skins a combo box by taking over the system combo box's edit and list windows, either at
 * subclass time or at creation, with the skinned parts and pointing those parts back at this
 * window. The edit is kept placed left of the arrow whenever the size, font or item height
 * changes. Painting layers a solid fill, the parent's background when transparent, a hover or
 * normal background image, and an arrow image chosen by its pressed, hover or normal state. Hover
 * and arrow flags are set by this window's own mouse messages and by WM_CBO_* messages from the
 * parts. They are cleared when the list reports that it is hidden.
 */
#include "skin/skin_combo_box.h"
#include "handles/win_handles.h"
#include "skin/image_slot.h"
#include "skin/memory_dc.h"

namespace {
const int kArrowRightGap = 2;  // the arrow's right edge sits this far inside the client area
}  // namespace

// The WM_CBO_* entries receive what the parts send to the owner window that SubclassParts gives
// them through SetOwnerWnd.
BEGIN_MESSAGE_MAP(CSkinComboBox, CComboBox)
  ON_WM_CREATE()
  ON_WM_ERASEBKGND()
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_MOUSELEAVE()
  ON_WM_DESTROY()
  ON_WM_SIZE()
  ON_WM_CTLCOLOR()
  ON_MESSAGE(WM_CBO_EDIT_MOUSEHOVER, OnEditMouseHover)
  ON_MESSAGE(WM_CBO_EDIT_MOUSELEAVE, OnEditMouseLeave)
  ON_MESSAGE(WM_CBO_LIST_HIDE, OnListHide)
  ON_MESSAGE(WM_CBO_LIST_RBUTTONUP, OnListRButtonUp)
END_MESSAGE_MAP()

CSkinComboBox::CSkinComboBox() = default;

CSkinComboBox::~CSkinComboBox() {
  skin::ReleaseImages({&m_pBackImgN, &m_pBackImgH, &m_pArrowImgN, &m_pArrowImgH, &m_pArrowImgP});
}

// ------------------------------------------------------------------ setters

BOOL CSkinComboBox::Repainted(bool loaded) {
  // Guarded because setters may run before the window exists; the image is still kept for the
  // first paint. The result is TRUE only when the load succeeded.
  if (m_hWnd != nullptr) Invalidate(FALSE);
  return loaded ? TRUE : FALSE;
}

BOOL CSkinComboBox::SetBgNormalPic(const wchar_t* path, RECT* margins) {
  return Repainted(skin::ReplaceImage(m_pBackImgN, path, margins));
}

BOOL CSkinComboBox::SetBgHotPic(const wchar_t* path, RECT* margins) {
  return Repainted(skin::ReplaceImage(m_pBackImgH, path, margins));
}

BOOL CSkinComboBox::SetArrowNormalPic(const wchar_t* path) { return Repainted(skin::ReplaceImage(m_pArrowImgN, path)); }

BOOL CSkinComboBox::SetArrowHotPic(const wchar_t* path) { return Repainted(skin::ReplaceImage(m_pArrowImgH, path)); }

BOOL CSkinComboBox::SetArrowPushedPic(const wchar_t* path) { return Repainted(skin::ReplaceImage(m_pArrowImgP, path)); }

void CSkinComboBox::SetArrowWidth(int width) {
  m_nArrowWidth = width;
  // Before the window exists only the width is stored; SubclassParts later derives the arrow
  // rectangle and the edit layout from it.
  if (m_hWnd == nullptr) return;
  m_rcArrow = ArrowRect();
  LayoutEdit();
  Invalidate();
}

void CSkinComboBox::SetAllItemHeight(UINT height) {
  m_nItemHeight = height;
  // A box made from a dialog template measured its items before it was
  // subclassed: tell it the height now.
  if (m_hWnd != nullptr && (GetStyle() & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0) SetItemHeight(0, height);
}

void CSkinComboBox::SetDefaultText(const wchar_t* text) { m_ComboEdit.SetDefaultText(text); }

int CSkinComboBox::IsDefaultText() { return m_ComboEdit.IsDefaultText(); }

void CSkinComboBox::SetEditTextColor(COLORREF colour) {
  // Before the edit exists, or while it is editable, the colour goes to the normal slot; when it
  // is read-only it goes to the read-only slot. GetTextColour picks between the two slots by the
  // current style.
  if (m_ComboEdit.m_hWnd != nullptr && m_ComboEdit.IsReadOnly())
    m_ComboEdit.SetReadOnlyText(colour);
  else
    m_ComboEdit.SetNormalText(colour);
  if (m_ComboEdit.m_hWnd != nullptr) m_ComboEdit.Invalidate();
}

BOOL CSkinComboBox::SetBackGroundColor(COLORREF colour) { return m_ComboEdit.SetBackGroundColor(colour); }

void CSkinComboBox::SetDropList() {
  // Does nothing until SubclassParts has attached the edit, so call it only after the window
  // exists. Read-only makes IsDropList true, so a click anywhere on the box opens the list.
  if (m_ComboEdit.m_hWnd == nullptr) return;
  m_ComboEdit.SetReadOnly(TRUE);
  m_ComboEdit.SetReadOnlyText(RGB(255, 0, 0));
  m_ComboEdit.Invalidate();
}

// Null until SubclassParts has attached the part to a real window.
CSkinComboBox_Edit* CSkinComboBox::GetEditWnd() { return m_ComboEdit.m_hWnd != nullptr ? &m_ComboEdit : nullptr; }

CSkinComboBox_ListBox* CSkinComboBox::GetListBoxWnd() { return m_ComboList.m_hWnd != nullptr ? &m_ComboList : nullptr; }

bool CSkinComboBox::VerdictOverButton(CPoint point) {
  // Masking with 0x3 keeps the CBS_SIMPLE, DROPDOWN or DROPDOWNLIST type bits. Example: client
  // 120x22 and arrow width 17 accept x from 102 to 119 and y from 1 to 21.
  if ((GetStyle() & 0x3) == CBS_SIMPLE) return true;
  CRect client;
  GetClientRect(&client);
  const int arrowWidth = ArrowRect().Width();
  return point.y > 0 && point.y <= client.Height() - 1 && point.x >= client.Width() - arrowWidth - 1 &&
         point.x <= client.Width() - 1;
}

// Every item gets the same height, 15 unless SetAllItemHeight changed it.
void CSkinComboBox::MeasureItem(LPMEASUREITEMSTRUCT mis) { mis->itemHeight = m_nItemHeight; }

void CSkinComboBox::DrawItem(LPDRAWITEMSTRUCT dis) { m_ComboList.DrawItem(dis); }

// ------------------------------------------------------------------- parts

void CSkinComboBox::PreSubclassWindow() {
  // Covers boxes made from dialog templates, whose parts already exist; OnCreate covers boxes this
  // object creates.
  CComboBox::PreSubclassWindow();
  SubclassParts();
}

int CSkinComboBox::OnCreate(LPCREATESTRUCTW cs) {
  int result = CComboBox::OnCreate(cs);
  // A result of -1 means creation failed; otherwise the base handler has made the parts, so they
  // can be taken.
  if (result != -1) SubclassParts();
  return result;
}

void CSkinComboBox::SubclassParts() {
  COMBOBOXINFO info = {};
  if (m_hWnd == nullptr || !GetComboBoxInfo(&info)) return;
  // For a drop-down list hwndItem is the combo box itself, so it is skipped. Each handle is taken
  // only if no MFC object already holds it permanently, since one handle can belong to only one
  // such object.
  if (m_ComboEdit.m_hWnd == nullptr && info.hwndItem != nullptr && info.hwndItem != m_hWnd &&
      CWnd::FromHandlePermanent(info.hwndItem) == nullptr && m_ComboEdit.SubclassWindow(info.hwndItem))
    m_ComboEdit.SetOwnerWnd(m_hWnd);
  if (m_ComboList.m_hWnd == nullptr && info.hwndList != nullptr &&
      CWnd::FromHandlePermanent(info.hwndList) == nullptr && m_ComboList.SubclassWindow(info.hwndList))
    m_ComboList.SetOwnerWnd(m_hWnd);
  // Runs even if no part was taken, so the arrow and edit positions follow the current client
  // size.
  m_rcArrow = ArrowRect();
  LayoutEdit();
}

HBRUSH CSkinComboBox::OnCtlColor(CDC* dc, CWnd* control, UINT ctlType) {
  // A list that escaped the subclassing at creation is taken over now.
  if (ctlType == CTLCOLOR_LISTBOX && m_ComboList.m_hWnd == nullptr && control != nullptr &&
      CWnd::FromHandlePermanent(control->m_hWnd) == nullptr && m_ComboList.SubclassWindow(control->m_hWnd))
    m_ComboList.SetOwnerWnd(m_hWnd);
  return CComboBox::OnCtlColor(dc, control, ctlType);
}

LRESULT CSkinComboBox::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Default handling runs first, so this placement is the last one applied.
  LRESULT result = CComboBox::DefWindowProc(message, wParam, lParam);
  // The combo box places its edit again on these; ours goes back in place.
  if (message == WM_SETFONT || message == CB_SETITEMHEIGHT) LayoutEdit();
  return result;
}

// ------------------------------------------------------------------ layout

CRect CSkinComboBox::ArrowRect() const {
  CRect client;
  ::GetClientRect(m_hWnd, &client);
  // Example: client 0..120, width 17 and gap 2 give left 101 and right 118, spanning the full
  // client height.
  return CRect(client.right - m_nArrowWidth - kArrowRightGap, client.top, client.right - kArrowRightGap, client.bottom);
}

void CSkinComboBox::LayoutEdit() {
  if (m_ComboEdit.m_hWnd == nullptr) return;
  CRect client;
  GetClientRect(&client);
  CRect edit;
  m_ComboEdit.GetWindowRect(&edit);
  ScreenToClient(&edit);
  TEXTMETRICW metrics = {};
  {
    // The scope ends the client DC and the font selection before the edit is moved.
    CClientDC dc(&m_ComboEdit);
    SelectedObject font(dc.GetSafeHdc(), m_ComboEdit.GetFont());
    dc.GetTextMetrics(&metrics);
  }
  // One text line, capped at the client height and centred. Example: tmHeight 16, no leading and
  // client height 24 give top 4.
  int height = metrics.tmHeight + metrics.tmExternalLeading;
  if (height > client.Height()) height = client.Height();
  const int top = client.top + (client.Height() - height) / 2;
  // Example: client width 120 and arrow 17 give right 101. Clamping to edit.left keeps the width
  // from going negative; the left edge stays where the system put it.
  int right = client.Width() - m_nArrowWidth - 2;
  if (right < edit.left) right = edit.left;
  m_ComboEdit.SetWindowPos(nullptr, edit.left, top, right - edit.left, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CSkinComboBox::OnSize(UINT type, int cx, int cy) {
  CComboBox::OnSize(type, cx, cy);
  m_rcArrow = ArrowRect();
  LayoutEdit();
}

// ---------------------------------------------------------------- painting

void CSkinComboBox::OnPaint() {
  CPaintDC paint(this);
  CRect client;
  GetClientRect(&client);
  // The edit paints itself: our background must not cover its text.
  if (m_ComboEdit.m_hWnd != nullptr && m_ComboEdit.IsWindowVisible()) {
    CRect edit;
    m_ComboEdit.GetWindowRect(&edit);
    ScreenToClient(&edit);
    paint.ExcludeClipRect(edit);
  }
  {
    CMemoryDC dc(&paint, client);
    // Layer order: fill, then the parent's background when transparent, then the background image,
    // the arrow and, for a box without an edit, the selection text.
    dc.FillSolidRect(&client, m_colBack);
    DrawParentWndBg(m_hWnd, dc.GetSafeHdc());
    // The hot image is used only while hovered and loaded; if the normal image is also absent,
    // only the fill shows.
    CImageEx* back = m_bHover && skin::IsLoaded(m_pBackImgH) ? m_pBackImgH : m_pBackImgN;
    if (skin::IsLoaded(back)) back->Draw(&dc, client);
    if (skin::IsLoaded(m_pArrowImgN)) {
      const int arrowH = m_pArrowImgN->GetHeight();
      // The arrow keeps its image height and is centred vertically. Example: client height 24 and
      // image height 9 give rows 7 to 16.
      CRect arrow(client.right - kArrowRightGap - m_nArrowWidth, client.top + (client.Height() - arrowH) / 2,
                  client.right - kArrowRightGap, 0);
      arrow.bottom = arrow.top + arrowH;
      // An open list keeps the arrow pressed even when m_bArrowPress is false.
      const bool pushed = m_bArrowPress || GetDroppedState();
      CImageEx* image = pushed ? m_pArrowImgP : m_bArrowHover ? m_pArrowImgH : m_pArrowImgN;
      // A missing hot or pressed image falls back to the normal image, which this branch knows is
      // loaded.
      if (!skin::IsLoaded(image)) image = m_pArrowImgN;
      image->Draw(&dc, arrow);
    }
    if (m_ComboEdit.m_hWnd == nullptr) DrawSelectionField(&dc, client);
  }
  // Drawn after every paint of the box, and only while the list is visible.
  m_ComboList.DrawListFrame();
}

void CSkinComboBox::DrawSelectionField(CDC* dc, const CRect& client) {
  // A combo box without an edit (CBS_DROPDOWNLIST) shows its selection here.
  const int selection = GetCurSel();
  // With no selection (CB_ERR) nothing is drawn.
  if (selection < 0) return;
  std::wstring text;
  GetLBText(selection, text);
  // The text runs from 4 pixels in to 2 pixels left of the arrow, and is cut with an ellipsis.
  CRect field(client.left + 4, client.top, client.right - kArrowRightGap - m_nArrowWidth - 2, client.bottom);
  SelectedObject font(dc->GetSafeHdc(), GetFont());
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(IsWindowEnabled() ? m_colNormalText : m_colDisableText);
  dc->DrawText(text, &field, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

void CSkinComboBox::RedrawArrow() {
  CRect arrow = ArrowRect();
  InvalidateRect(&arrow, FALSE);
}

// ------------------------------------------------------------------- mouse

bool CSkinComboBox::IsDropList() const {
  // Without an edit the style decides; with an edit, read-only (set by SetDropList) marks a drop
  // list.
  if (m_ComboEdit.m_hWnd == nullptr) return (GetStyle() & 0x3) == CBS_DROPDOWNLIST;
  return m_ComboEdit.IsReadOnly();
}

void CSkinComboBox::OnLButtonDown(UINT, CPoint point) {
  SetFocus();
  // A drop list opens from a click anywhere, an editable box only from a click on the arrow.
  if (IsDropList()) {
    m_bArrowPress = true;
    ShowDropDown(TRUE);
    if (m_ComboEdit.m_hWnd != nullptr) m_ComboEdit.SetSel(0, 0);
  } else if (VerdictOverButton(point)) {
    m_bArrowPress = true;
    ShowDropDown(TRUE);
  }
  // If the list did not open, the pressed look is dropped at once.
  if (!GetDroppedState()) m_bArrowPress = false;
  RedrawArrow();
}

void CSkinComboBox::OnMouseMove(UINT flags, CPoint point) {
  // Runs on the first move after entering: it requests one WM_MOUSELEAVE and shows the hot
  // background.
  if (!m_bMouseTracking) {
    TrackMouseLeave(m_hWnd);
    m_bMouseTracking = true;
    m_bHover = true;
    Invalidate(FALSE);
  }
  const bool overArrow = VerdictOverButton(point);
  // Repaints only when the cursor crosses the arrow boundary.
  if (overArrow != m_bArrowHover) {
    m_bArrowHover = overArrow;
    RedrawArrow();
  }
  CComboBox::OnMouseMove(flags, point);
}

void CSkinComboBox::OnMouseLeave() {
  m_bMouseTracking = false;
  // While the list is open the hot look is kept; OnListHide clears it.
  if (!GetDroppedState()) {
    CPoint cursor;
    ::GetCursorPos(&cursor);
    CRect window;
    GetWindowRect(&window);
    // Moving onto the edit child also sends a leave, but the cursor is still inside the window
    // rectangle, so the hot look stays.
    if (!window.PtInRect(cursor)) m_bHover = false;
    m_bArrowHover = false;
    Invalidate(FALSE);
  }
  CComboBox::OnMouseLeave();
}

// The edit reports entering and leaving because the box gets no mouse messages while the cursor is
// over its edit.
LRESULT CSkinComboBox::OnEditMouseHover(WPARAM, LPARAM) {
  m_bHover = true;
  Invalidate(FALSE);
  return 0;
}

LRESULT CSkinComboBox::OnEditMouseLeave(WPARAM, LPARAM) {
  m_bHover = false;
  Invalidate(FALSE);
  return 0;
}

LRESULT CSkinComboBox::OnListHide(WPARAM, LPARAM) {
  m_bHover = m_bArrowHover = m_bArrowPress = false;
  Invalidate(FALSE);
  return 0;
}

LRESULT CSkinComboBox::OnListRButtonUp(WPARAM wParam, LPARAM lParam) {
  ::PostMessageW(::GetParent(m_hWnd), WM_CBO_RBUTTONUP, wParam, lParam);
  return 0;
}

void CSkinComboBox::OnDestroy() {
  skin::ReleaseImages({&m_pBackImgN, &m_pBackImgH, &m_pArrowImgN, &m_pArrowImgH, &m_pArrowImgP});
  // Resets the flags, so a window created again on this object starts without hover or press.
  m_bHover = m_bMouseTracking = m_bArrowHover = m_bArrowPress = false;
  CComboBox::OnDestroy();
}
