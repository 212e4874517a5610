/*
 * Paints a slider from images and places its own thumb and handles the mouse itself, while the
 * system slider keeps the position and range. The thumb's size comes from the thumb image, or from
 * a third of the button image's width. SetChannelRect insets the client by half that size at each
 * end, and PlaceThumb maps the position onto that channel and invalidates. Clicks and drags turn a
 * point back into a position with PositionAtPoint, set it through the clamping SetPos and report
 * it to the parent as WM_HSCROLL or WM_VSCROLL. Hover comes from the thumb rectangle and
 * TrackMouseLeave.
 */
#include "skin/skin_slider_ctrl.h"
#include "skin/image_slot.h"
#include "skin/memory_dc.h"
#include "skin/range_fraction.h"

namespace {
using skin::IsLoaded;
using skin::ReplaceImage;
// The button image holds three frames side by side: a 60x20 image gives a 20x20 thumb with frames
// at x 0, 20 and 40.
const int kButtonStates = 3;  // normal, hovered, pressed
}  // namespace

BEGIN_MESSAGE_MAP(CSkinSliderCtrl, CSliderCtrl)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_DESTROY()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSELEAVE()
  ON_WM_KEYDOWN()
END_MESSAGE_MAP()

CSkinSliderCtrl::CSkinSliderCtrl() = default;

CSkinSliderCtrl::~CSkinSliderCtrl() { ReleaseImages(); }

void CSkinSliderCtrl::ReleaseImages() {
  skin::ReleaseImages({&m_pBackImg, &m_pDisImg, &m_pTraceImg, &m_pThumImg, &m_pButtonImg});
}

BOOL CSkinSliderCtrl::SetBackImage(const wchar_t* path, bool fit) {
  if (!ReplaceImage(m_pBackImg, path)) return FALSE;
  if (fit && m_hWnd != nullptr) {
    SetWindowPos(nullptr, 0, 0, m_pBackImg->GetWidth(), m_pBackImg->GetHeight(),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Setting the same position again places the thumb for the window's new size.
    SetPos(GetPos());
  }
  return TRUE;
}

BOOL CSkinSliderCtrl::SetDisImage(const wchar_t* path) { return ReplaceImage(m_pDisImg, path) ? TRUE : FALSE; }

BOOL CSkinSliderCtrl::SetTraceImage(const wchar_t* path, RECT* margins) {
  return ReplaceImage(m_pTraceImg, path, margins) ? TRUE : FALSE;
}

BOOL CSkinSliderCtrl::SetThumImage(const wchar_t* path) {
  if (!ReplaceImage(m_pThumImg, path)) return FALSE;
  // The thumb image and the button image both set m_szThumb; whichever was set last decides the
  // size.
  m_szThumb = CSize(m_pThumImg->GetWidth(), m_pThumImg->GetHeight());
  if (m_hWnd != nullptr) SetPos(GetPos());
  return TRUE;
}

BOOL CSkinSliderCtrl::SetButtonImage(const wchar_t* path) {
  if (!ReplaceImage(m_pButtonImg, path)) return FALSE;
  m_szThumb = CSize(m_pButtonImg->GetWidth() / kButtonStates, m_pButtonImg->GetHeight());
  if (m_hWnd != nullptr) SetPos(GetPos());
  return TRUE;
}

// ------------------------------------------------------------- geometry

void CSkinSliderCtrl::SetChannelRect() {
  // Insetting by half a thumb keeps the thumb inside the client at both ends: a 200-wide client
  // with a 20-wide thumb gives a channel from 10 to 190, 180 long.
  GetClientRect(&m_rcChannel);
  if (IsVertical()) {
    m_rcChannel.top += m_szThumb.cy / 2;
    m_rcChannel.bottom -= m_szThumb.cy / 2;
  } else {
    m_rcChannel.left += m_szThumb.cx / 2;
    m_rcChannel.right -= m_szThumb.cx / 2;
  }
}

int CSkinSliderCtrl::ChannelLength() const { return IsVertical() ? m_rcChannel.Height() : m_rcChannel.Width(); }

// The offset is the thumb's leading edge, so its centre lands at channel start plus offset; on the
// other axis the thumb is centred.
void CSkinSliderCtrl::SetThumbRect(int offset) {
  CRect client;
  GetClientRect(&client);
  if (IsVertical())
    m_rcThumb = CRect(CPoint((client.Width() - m_szThumb.cx) / 2, offset), m_szThumb);
  else
    m_rcThumb = CRect(CPoint(offset, (client.Height() - m_szThumb.cy) / 2), m_szThumb);
}

void CSkinSliderCtrl::SetPos(int pos) {
  const int lower = GetRangeMin(), upper = GetRangeMax();
  // Clamped before the system control sees it, so the thumb stays on the channel.
  if (pos > upper) pos = upper;
  if (pos < lower) pos = lower;
  CSliderCtrl::SetPos(pos);
  PlaceThumb();
}

void CSkinSliderCtrl::PlaceThumb() {
  SetChannelRect();  // the window or the thumb may have changed size since
  SetThumbRect(skin::ScaleToRange(GetPos(), GetRangeMin(), GetRangeMax(), ChannelLength()));
  Invalidate(FALSE);
}

void CSkinSliderCtrl::OnKeyDown(UINT, UINT, UINT) {
  Default();  // the system's slider moves and tells the parent
  // The thumb then follows whatever position the system settled on.
  PlaceThumb();
}

int CSkinSliderCtrl::PositionAtPoint(CPoint point) const {
  // Points before the channel's start give a negative distance; skin::PositionAt gets it with the
  // channel length and the range.
  const int along = IsVertical() ? point.y - m_rcChannel.top : point.x - m_rcChannel.left;
  return skin::PositionAt(along, ChannelLength(), GetRangeMin(), GetRangeMax());
}

// ---------------------------------------------------------------- mouse

void CSkinSliderCtrl::NotifyParent(int code, int pos) {
  HWND parent = ::GetParent(m_hWnd);
  if (parent == nullptr) return;
  ::SendMessageW(parent, IsVertical() ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, pos),
                 reinterpret_cast<LPARAM>(m_hWnd));
}

void CSkinSliderCtrl::MoveByMouse(int pos, int code) {
  // No change, no message: moving within one step sends nothing.
  if (pos == GetPos()) return;
  SetPos(pos);
  // The parent gets the clamped position, not the raw one.
  NotifyParent(code, GetPos());
}

void CSkinSliderCtrl::OnLButtonDown(UINT, CPoint point) {
  if (::GetFocus() != m_hWnd) ::SetFocus(m_hWnd);
  // A press on the thumb starts a drag with capture, so moves outside the window still arrive; a
  // press elsewhere jumps the thumb to that point.
  if (m_rcThumb.PtInRect(point)) {
    m_bDrag = true;
    m_bPress = true;
    SetCapture();
    Invalidate(FALSE);
    return;
  }
  MoveByMouse(PositionAtPoint(point), TB_THUMBPOSITION);
}

void CSkinSliderCtrl::OnMouseMove(UINT, CPoint point) {
  if (m_bDrag) {
    MoveByMouse(PositionAtPoint(point), TB_THUMBTRACK);
    return;
  }
  const bool over = m_rcThumb.PtInRect(point);
  // Leave tracking is asked for once per entry; OnMouseLeave clears the flag so the next entry
  // asks again.
  if (over && !m_bTracking) m_bTracking = TrackMouseLeave(m_hWnd) != FALSE;
  if (over != m_bHover) {
    m_bHover = over;
    Invalidate(FALSE);
  }
}

void CSkinSliderCtrl::OnLButtonUp(UINT, CPoint point) {
  if (!m_bDrag) return;
  m_bDrag = false;
  m_bPress = false;
  ::ReleaseCapture();
  // The release point may lie off the thumb, so hover is worked out again.
  m_bHover = m_rcThumb.PtInRect(point);
  NotifyParent(TB_ENDTRACK, GetPos());
  Invalidate(FALSE);
}

void CSkinSliderCtrl::OnMouseLeave() {
  m_bTracking = false;
  if (m_bHover) {
    m_bHover = false;
    Invalidate(FALSE);
  }
}

void CSkinSliderCtrl::OnDestroy() {
  ReleaseImages();
  // Flags are reset so a recreated window starts with no drag, press or hover.
  m_bPress = m_bHover = m_bDrag = m_bTracking = false;
  CSliderCtrl::OnDestroy();
}

// ------------------------------------------------------------- painting

void CSkinSliderCtrl::OnPaint() {
  CPaintDC paint(this);
  CRect client;
  GetClientRect(&client);
  CMemoryDC dc(&paint, client);
  DrawParentWndBg(m_hWnd, dc.GetSafeHdc());
  // A disabled slider shows the disabled image in place of the background.
  CImageEx* back = IsWindowEnabled() ? m_pBackImg : m_pDisImg;
  if (IsLoaded(back)) back->DrawImage(&dc, 0, 0);
  // The trace covers what lies before the thumb: left of it, or above it
  // on a vertical slider.
  if (IsLoaded(m_pTraceImg)) {
    if (IsVertical())
      m_pTraceImg->Draw(&dc, CRect(0, 0, m_pTraceImg->GetWidth(), m_rcThumb.top));
    else
      m_pTraceImg->Draw(&dc, CRect(0, 0, m_rcThumb.left, m_pTraceImg->GetHeight()));
  }
  if (IsLoaded(m_pThumImg)) m_pThumImg->DrawImage(&dc, m_rcThumb);
  if (IsLoaded(m_pButtonImg)) {
    // Pressed wins over hovered; the state picks the frame at state times the thumb width in the
    // button image.
    const int state = m_bPress ? 2 : m_bHover ? 1 : 0;
    m_pButtonImg->DrawImage(&dc, m_rcThumb.left, m_rcThumb.top, m_szThumb.cx, m_szThumb.cy, state * m_szThumb.cx, 0);
  }
}
