/*
 * Provides the shared skinning base: a default font from the render manager, copying of the
 * parent's background for transparent controls, centring arithmetic and mouse-leave tracking.
 */
#include "skin/skin_control.h"
#include "skin/render_manager.h"

ISkinControl::ISkinControl() : m_hFont(CRenderManager::GetInstance()->GetDeaultFont()) {}

ISkinControl::~ISkinControl() { m_bTransparent = FALSE; }

void ISkinControl::SetParentBack(HDC dc) {
  // The handle is stored, not copied, so the DC must stay valid for as long as controls call
  // DrawParentWndBg.
  m_hParentDC = dc;
  m_bTransparent = TRUE;
}

void ISkinControl::SetUnTransparent() { m_bTransparent = FALSE; }

void ISkinControl::DrawParentWndBg(HWND hwnd, HDC dc) {
  if (!m_bTransparent || hwnd == nullptr) return;
  RECT window = {};
  ::GetWindowRect(hwnd, &window);
  ::MapWindowPoints(nullptr, ::GetParent(hwnd), reinterpret_cast<LPPOINT>(&window), 2);
  ::BitBlt(dc, 0, 0, window.right - window.left, window.bottom - window.top, m_hParentDC, window.left, window.top,
           SRCCOPY);
}

void ISkinControl::CalcCenterRect(RECT& area, int cx, int cy, RECT& out) {
  // Example: area 0..100 and cx 31 give left (100-31+1)/2 = 35 and right 66; the +1 rounds an odd
  // leftover up.
  out.left = area.left + ((area.right - area.left) - cx + 1) / 2;
  out.top = area.top + ((area.bottom - area.top) - cy + 1) / 2;
  out.right = out.left + cx;
  out.bottom = out.top + cy;
}

BOOL ISkinControl::TrackMouseLeave(HWND hwnd) {
  // TME_LEAVE yields a single WM_MOUSELEAVE per request, so callers request again on their next
  // mouse move.
  TRACKMOUSEEVENT track = {sizeof(TRACKMOUSEEVENT), TME_LEAVE, hwnd, 0};
  return ::TrackMouseEvent(&track);
}

void ISkinControl::RemoveScorll() { CRenderManager::GetInstance()->RemoveImage(m_pImageScroll); }
