/*
 * Draws an edit box's frame in the non-client area: the background colour, the parent's
 * background, then the hover or normal image. An optional icon column is cut from the right of the
 * client area. The icon's screen rectangle from GetIconRect is the one test behind hit testing,
 * the cursor, clicks and painting. Over the icon the edit reports HTBORDER, so a release there
 * arrives as a non-client message and posts WM_COMMAND to the parent. The placeholder hint is
 * hidden on focus, and it is told of focus loss and of any non-empty WM_SETTEXT.
 */
#include "skin/skin_edit.h"
#include "skin/frame_area.h"
#include "skin/image_slot.h"
#include "skin/memory_dc.h"

namespace {
const DWORD kEditExStyle = WS_EX_CLIENTEDGE | WS_EX_NOPARENTNOTIFY;
const DWORD kEditStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL;
const int kIconRightGap = 2;  // the icon's right edge sits this far inside the window
}  // namespace

BEGIN_MESSAGE_MAP(CSkinEdit, CEdit)
  ON_WM_MOUSELEAVE()
  ON_WM_NCCALCSIZE()
  ON_WM_NCPAINT()
  ON_WM_ERASEBKGND()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_WM_DESTROY()
  ON_WM_SETFOCUS()
  ON_WM_KILLFOCUS()
  ON_WM_SETCURSOR()
  ON_WM_CTLCOLOR_REFLECT()
  ON_WM_NCHITTEST()
  ON_WM_NCLBUTTONUP()
END_MESSAGE_MAP()

CSkinEdit::CSkinEdit() = default;

CSkinEdit::~CSkinEdit() { skin::ReleaseImages({&m_pBackImgN, &m_pBackImgH, &m_pIconImg}); }

BOOL CSkinEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  // CreateEx allows the extended styles to be given, and kEditStyle is added to whatever style the
  // caller passes.
  return CWnd::CreateEx(kEditExStyle, L"EDIT", nullptr, style | kEditStyle, rect, parent, id);
}

// ------------------------------------------------------------------ setters

BOOL CSkinEdit::SetBackNormalImage(const wchar_t* path, RECT* margins) {
  BOOL loaded = skin::ReplaceImage(m_pBackImgN, path, margins) ? TRUE : FALSE;
  // The edit is redrawn only once its window exists; before Create the image is just stored.
  if (m_hWnd != nullptr) Redraw();
  return loaded;
}

BOOL CSkinEdit::SetBackHotImage(const wchar_t* path, RECT* margins) {
  BOOL loaded = skin::ReplaceImage(m_pBackImgH, path, margins) ? TRUE : FALSE;
  if (m_hWnd != nullptr) Redraw();
  return loaded;
}

BOOL CSkinEdit::SetIconImage(const wchar_t* path, bool handCursor) {
  const bool loaded = skin::ReplaceImage(m_pIconImg, path);
  // The width is read once here. A failed load sets it to 0, which HasIcon treats as no icon, so
  // the text area keeps its full width.
  m_nIconWidth = loaded ? m_pIconImg->GetWidth() : 0;
  m_bHandCursor = handCursor;
  // The icon changes the frame's width, so the frame is recalculated, not only repainted.
  FrameChanged();
  return loaded ? TRUE : FALSE;
}

void CSkinEdit::SetClientPoint(CPoint inset) {
  m_ptClient = inset;
  FrameChanged();
}

void CSkinEdit::GetIconRect(RECT& out) {
  CRect window;
  GetWindowRect(&window);
  // Example: with the window's right edge at x=500 and a 16-pixel icon, the rectangle runs from
  // 482 to 498 over the full window height.
  out.left = window.right - kIconRightGap - m_nIconWidth;
  out.right = window.right - kIconRightGap;
  out.top = window.top;
  out.bottom = window.bottom;
}

void CSkinEdit::SetDefaultText(const wchar_t* text) {
  m_placeholder.SetText(text);
  m_placeholder.Refresh(m_hWnd);
}

void CSkinEdit::SetDefaultTextMode(int on) {
  if (on)
    m_placeholder.Show(m_hWnd, true);
  else
    m_placeholder.Hide(m_hWnd, true);
}

BOOL CSkinEdit::SetBackGroundColor(COLORREF colour) {
  m_colours.SetBackground(colour);
  if (m_hWnd != nullptr) Redraw();
  return TRUE;
}

HBRUSH CSkinEdit::CtlColor(CDC* dc, UINT ctlType) {
  // While the hint shows, it is drawn in its own colour so it is not taken for input.
  return m_colours.Apply(dc, ctlType, m_placeholder.IsShown() ? m_colDefText : m_colNormalText);
}

// ---------------------------------------------------------------- behaviour

LRESULT CSkinEdit::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Only non-null, non-empty text is reported to the placeholder, and before the edit stores it;
  // empty text passes straight through.
  if (message == WM_SETTEXT && lParam != 0 && *reinterpret_cast<const wchar_t*>(lParam) != L'\0')
    m_placeholder.OnForeignText(m_hWnd, true);
  return CEdit::DefWindowProc(message, wParam, lParam);
}

// RDW_FRAME includes the non-client frame, and RDW_ERASENOW erases at once instead of at the next
// paint.
void CSkinEdit::Redraw() { RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ERASENOW | RDW_FRAME); }

void CSkinEdit::FrameChanged() {
  if (m_hWnd == nullptr) return;
  // SWP_FRAMECHANGED sends WM_NCCALCSIZE again without moving or resizing the window.
  SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  Redraw();
}

// A loaded image whose width read 0 still counts as no icon.
bool CSkinEdit::HasIcon() const { return m_pIconImg != nullptr && m_nIconWidth > 0; }

bool CSkinEdit::OverIcon(CPoint screenPoint) {
  if (!HasIcon()) return false;
  RECT icon;
  GetIconRect(icon);
  return ::PtInRect(&icon, screenPoint) != FALSE;
}

void CSkinEdit::OnMouseMove(UINT flags, CPoint point) {
  // The first move after entering asks for one WM_MOUSELEAVE and switches to the hover image.
  // Later moves skip this until the leave resets the flag.
  if (!m_bMouseTracking) {
    TrackMouseLeave(m_hWnd);
    m_bMouseTracking = true;
    m_bHover = true;
    Redraw();
  }
  CEdit::OnMouseMove(flags, point);
}

void CSkinEdit::OnMouseLeave() {
  m_bMouseTracking = false;
  m_bHover = false;
  Redraw();
  CEdit::OnMouseLeave();
}

void CSkinEdit::OnLButtonDown(UINT flags, CPoint point) {
  CPoint screen(point);
  ClientToScreen(&screen);
  // A press over the icon is swallowed, so the edit neither starts a selection nor takes focus
  // from it.
  if (OverIcon(screen)) return;
  m_bPress = true;
  CEdit::OnLButtonDown(flags, point);
}

void CSkinEdit::OnLButtonUp(UINT flags, CPoint point) {
  CPoint screen(point);
  ClientToScreen(&screen);
  if (OverIcon(screen)) return;
  m_bPress = false;
  CEdit::OnLButtonUp(flags, point);
}

void CSkinEdit::OnSetFocus(CWnd* old) {
  m_placeholder.Hide(m_hWnd, true);
  m_bFocus = true;
  CEdit::OnSetFocus(old);
}

void CSkinEdit::OnKillFocus(CWnd* next) {
  CEdit::OnKillFocus(next);
  m_bFocus = false;
  m_placeholder.OnFocusLost(m_hWnd, true);
}

BOOL CSkinEdit::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
  CPoint cursor;
  ::GetCursorPos(&cursor);
  // GetCursorPos gives screen coordinates, the same space as GetIconRect. The hand or arrow
  // follows the flag given with the icon, and returning TRUE keeps the edit's I-beam from
  // replacing it.
  if (OverIcon(cursor)) {
    ::SetCursor(::LoadCursorW(nullptr, m_bHandCursor ? IDC_HAND : IDC_ARROW));
    return TRUE;
  }
  return CEdit::OnSetCursor(wnd, hitTest, message);
}

LRESULT CSkinEdit::OnNcHitTest(CPoint point) {
  // The point is in screen coordinates. HTBORDER makes the icon part of the frame, so its clicks
  // come to OnNcLButtonUp.
  if (OverIcon(point)) return HTBORDER;
  return CEdit::OnNcHitTest(point);
}

void CSkinEdit::OnNcLButtonUp(UINT hitTest, CPoint point) {
  // The message is posted with wParam holding the control id and notification code 0, and lParam
  // 0. Posting means the parent handles it after this message returns.
  if (OverIcon(point)) {
    ::PostMessageW(::GetParent(m_hWnd), WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID()), 0);
    return;
  }
  CEdit::OnNcLButtonUp(hitTest, point);
}

void CSkinEdit::OnDestroy() {
  // Images are released here as well as in the destructor. The flags return to their starting
  // values, so a later window on the same object begins clean.
  skin::ReleaseImages({&m_pBackImgN, &m_pBackImgH, &m_pIconImg});
  m_nIconWidth = 0;
  m_bHover = m_bMouseTracking = m_bPress = m_bFocus = false;
  CEdit::OnDestroy();
}

// ----------------------------------------------------------------- the frame

void CSkinEdit::OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params) {
  // The base call sets the standard client rectangle first; the icon adjustments narrow that.
  CEdit::OnNcCalcSize(calcValidRects, params);
  if (!HasIcon()) return;
  // Narrowing rgrc[0] widens the non-client frame that OnNcPaint draws into.
  RECT& client = params->rgrc[0];
  client.left += m_ptClient.x;
  client.top += m_ptClient.y;
  client.right -= m_nIconWidth;
  // The clamps stop the rectangle from inverting. For a client from 0 to 16 with a 10-pixel inset
  // and a 16-pixel icon, left is 10 and right is 0, so right is clamped to 10.
  if (client.right < client.left) client.right = client.left;
  if (client.bottom < client.top) client.bottom = client.top;
}

void CSkinEdit::OnNcPaint() {
  CWindowDC windowDC(this);
  // The client area is the edit's own: the frame drawing leaves it alone.
  const CRect whole = skin::ClipToFrame(m_hWnd, windowDC);
  CMemoryDC dc(&windowDC, whole);
  dc.FillSolidRect(&whole, m_colours.Background());
  DrawParentWndBg(m_hWnd, dc.GetSafeHdc());
  // The hot image is used only while hovering and only if it loaded; otherwise the normal image,
  // which may also be missing.
  CImageEx* frame = m_bHover && skin::IsLoaded(m_pBackImgH) ? m_pBackImgH : m_pBackImgN;
  if (skin::IsLoaded(frame)) frame->Draw(&dc, whole);
  if (HasIcon() && skin::IsLoaded(m_pIconImg)) {
    const int iconH = m_pIconImg->GetHeight();
    // The icon is kIconRightGap from the right, as in GetIconRect, and centred vertically. A
    // 24-pixel-high frame and a 15-pixel icon give y = (24 - 15 + 1) / 2 = 5.
    m_pIconImg->DrawImage(&dc, whole.right - kIconRightGap - m_nIconWidth, (whole.Height() - iconH + 1) / 2);
  }
}
