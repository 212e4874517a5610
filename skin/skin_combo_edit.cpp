/*
 * Runs the edit part of the skinned combo box. It reports mouse entry and exit to its owner
 * through WM_CBO_EDIT_* messages and keeps the placeholder hint informed of focus, text and mode
 * changes. Its colours come from the reflected control-colour message. With ES_READONLY set it
 * acts as the face of a drop list: selections are refused, clicks go to the owner, double clicks
 * are dropped, the cursor is an arrow, and focus gained from another window goes back to it. The
 * forwarding needs SetOwnerWnd to have been called.
 */
#include "skin/skin_combo_edit.h"
#include "skin/combo_messages.h"

BEGIN_MESSAGE_MAP(CSkinComboBox_Edit, CEdit)
  ON_WM_ERASEBKGND()
  ON_WM_MOUSEMOVE()
  ON_WM_MOUSELEAVE()
  ON_WM_SETFOCUS()
  ON_WM_KILLFOCUS()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_SETCURSOR()
  ON_WM_LBUTTONUP()
  ON_WM_CTLCOLOR_REFLECT()
  ON_MESSAGE(WM_MOUSEWHEEL, OnMouseWheelToOwner)
END_MESSAGE_MAP()

CSkinComboBox_Edit::CSkinComboBox_Edit() = default;
CSkinComboBox_Edit::~CSkinComboBox_Edit() = default;

void CSkinComboBox_Edit::SetDefaultText(const wchar_t* text) {
  m_placeholder.SetText(text);
  m_placeholder.Refresh(m_hWnd);
}

void CSkinComboBox_Edit::SetDefaultTextMode(int on) {
  // Non-zero shows the hint; zero hides it.
  if (on)
    m_placeholder.Show(m_hWnd, false);
  else
    m_placeholder.Hide(m_hWnd, false);
}

BOOL CSkinComboBox_Edit::SetBackGroundColor(COLORREF colour) {
  m_colours.SetBackground(colour);
  if (m_hWnd != nullptr) Invalidate();
  return TRUE;
}

HBRUSH CSkinComboBox_Edit::CtlColor(CDC* dc, UINT ctlType) {
  // While the hint shows, text is drawn in m_colDefText, grey by default; otherwise in the colour
  // for the current mode.
  return m_colours.Apply(dc, ctlType, m_placeholder.IsShown() ? m_colDefText : GetTextColour());
}

LRESULT CSkinComboBox_Edit::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // A drop list shows its text without a selection.
  if (message == EM_SETSEL && IsReadOnly()) return 1;
  // A non-empty WM_SETTEXT, such as the combo box copying a chosen item, tells the placeholder
  // that real text arrived; null or empty text does not.
  if (message == WM_SETTEXT && lParam != 0 && *reinterpret_cast<const wchar_t*>(lParam) != L'\0')
    m_placeholder.OnForeignText(m_hWnd, false);
  return CEdit::DefWindowProc(message, wParam, lParam);
}

void CSkinComboBox_Edit::OnMouseMove(UINT flags, CPoint point) {
  if (!m_bMouseTracking) {
    TrackMouseLeave(m_hWnd);
    m_bMouseTracking = true;
    if (m_hOwnerWnd != nullptr) ::SendMessageW(m_hOwnerWnd, WM_CBO_EDIT_MOUSEHOVER, 0, 0);
  }
  CEdit::OnMouseMove(flags, point);
}

void CSkinComboBox_Edit::OnMouseLeave() {
  m_bMouseTracking = false;
  if (m_hOwnerWnd != nullptr) ::SendMessageW(m_hOwnerWnd, WM_CBO_EDIT_MOUSELEAVE, 0, 0);
  CEdit::OnMouseLeave();
}

void CSkinComboBox_Edit::OnSetFocus(CWnd* old) {
  // A drop list's edit hands the focus back to whoever had it; the combo
  // box itself passes the focus on to its edit, so that one is kept.
  HWND previous = old != nullptr ? old->m_hWnd : nullptr;
  // Returning before the base handler means the edit never shows a caret in this case.
  if (IsReadOnly() && previous != nullptr && previous != m_hOwnerWnd && ::IsWindow(previous)) {
    ::SetFocus(previous);
    return;
  }
  m_placeholder.Hide(m_hWnd, false);
  CEdit::OnSetFocus(old);
}

void CSkinComboBox_Edit::OnKillFocus(CWnd* next) {
  CEdit::OnKillFocus(next);
  m_placeholder.OnFocusLost(m_hWnd, false);
}

void CSkinComboBox_Edit::OnLButtonDown(UINT flags, CPoint point) {
  if (IsReadOnly() && m_hOwnerWnd != nullptr) {
    ::MapWindowPoints(m_hWnd, m_hOwnerWnd, &point, 1);
    ::SendMessageW(m_hOwnerWnd, WM_LBUTTONDOWN, flags, MAKELPARAM(point.x, point.y));
    return;
  }
  CEdit::OnLButtonDown(flags, point);
}

void CSkinComboBox_Edit::OnLButtonDblClk(UINT flags, CPoint point) {
  if (IsReadOnly()) return;
  CEdit::OnLButtonDblClk(flags, point);
}

BOOL CSkinComboBox_Edit::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
  if (IsReadOnly()) {
    ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
    return TRUE;
  }
  return CEdit::OnSetCursor(wnd, hitTest, message);
}

LRESULT CSkinComboBox_Edit::OnMouseWheelToOwner(WPARAM wParam, LPARAM lParam) {
  // With no owner, Default() gives the wheel to the edit's own handling.
  if (m_hOwnerWnd == nullptr) return Default();
  return ::SendMessageW(m_hOwnerWnd, WM_MOUSEWHEEL, wParam, lParam);
}
