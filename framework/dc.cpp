/*
 * Implements CDC's handle bookkeeping and drawing helpers, plus three window DC wrappers. A CDC
 * deletes its handle in the destructor only when CreateCompatibleDC made it; Attach and Detach
 * never pass ownership. Each window DC gets its handle in the constructor and, in the destructor,
 * detaches it first so the base destructor leaves it alone, then gives it back to Windows.
 */
#include "framework/dc.h"
#include "framework/wnd.h"

CDC::~CDC() {
  if (m_ownsDC) DeleteDC();
}

BOOL CDC::Attach(HDC dc) {
  // Refuses to replace a held handle or to store null.
  if (m_hDC != nullptr || dc == nullptr) return FALSE;
  m_hDC = m_hAttribDC = dc;
  m_ownsDC = false;
  return TRUE;
}

HDC CDC::Detach() {
  HDC dc = m_hDC;
  m_hDC = m_hAttribDC = nullptr;
  m_ownsDC = false;
  return dc;
}

BOOL CDC::CreateCompatibleDC(CDC* other) {
  if (m_hDC != nullptr) return FALSE;
  // A null source makes a DC compatible with the screen.
  HDC dc = ::CreateCompatibleDC(other != nullptr ? other->m_hDC : nullptr);
  if (dc == nullptr) return FALSE;
  m_hDC = m_hAttribDC = dc;
  m_ownsDC = true;
  return TRUE;
}

BOOL CDC::DeleteDC() {
  if (m_hDC == nullptr) return FALSE;
  BOOL ok = ::DeleteDC(m_hDC);
  m_hDC = m_hAttribDC = nullptr;
  m_ownsDC = false;
  return ok;
}

CPoint CDC::SetWindowOrg(int x, int y) {
  POINT old = {};
  ::SetWindowOrgEx(m_hDC, x, y, &old);
  return CPoint(old);
}

CPoint CDC::SetViewportOrg(int x, int y) {
  POINT old = {};
  ::SetViewportOrgEx(m_hDC, x, y, &old);
  return CPoint(old);
}

CPoint CDC::GetWindowOrg() const {
  POINT p = {};
  ::GetWindowOrgEx(m_hDC, &p);
  return CPoint(p);
}

BOOL CDC::BitBlt(int x, int y, int cx, int cy, CDC* src, int sx, int sy, DWORD rop) {
  return ::BitBlt(m_hDC, x, y, cx, cy, src != nullptr ? src->m_hDC : nullptr, sx, sy, rop);
}

BOOL CDC::StretchBlt(int x, int y, int cx, int cy, CDC* src, int sx, int sy, int sw, int sh, DWORD rop) {
  return ::StretchBlt(m_hDC, x, y, cx, cy, src != nullptr ? src->m_hDC : nullptr, sx, sy, sw, sh, rop);
}

void CDC::FillSolidRect(const RECT* rect, COLORREF c) {
  // ExtTextOutW with ETO_OPAQUE and no text fills rect with the background color, which is then
  // put back.
  COLORREF old = ::SetBkColor(m_hDC, c);
  ::ExtTextOutW(m_hDC, 0, 0, ETO_OPAQUE, rect, nullptr, 0, nullptr);
  ::SetBkColor(m_hDC, old);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF c) {
  RECT r = {x, y, x + cx, y + cy};
  FillSolidRect(&r, c);
}

CPoint CDC::MoveTo(int x, int y) {
  POINT old = {};
  ::MoveToEx(m_hDC, x, y, &old);
  return CPoint(old);
}

CSize CDC::GetTextExtent(const std::wstring& text) const {
  SIZE s = {};
  ::GetTextExtentPoint32W(m_hDC, text.c_str(), static_cast<int>(text.size()), &s);
  return CSize(s);
}

CPaintDC::CPaintDC(CWnd* wnd) : m_hWnd(wnd->GetSafeHwnd()) { Attach(::BeginPaint(m_hWnd, &m_ps)); }

CPaintDC::~CPaintDC() {
  // Detached before EndPaint so the handle is released only by EndPaint.
  Detach();
  ::EndPaint(m_hWnd, &m_ps);
}

// A null window gives the screen's DC.
CClientDC::CClientDC(CWnd* wnd) : m_hWnd(wnd != nullptr ? wnd->GetSafeHwnd() : nullptr) { Attach(::GetDC(m_hWnd)); }

CClientDC::~CClientDC() { ::ReleaseDC(m_hWnd, Detach()); }

CWindowDC::CWindowDC(CWnd* wnd) : m_hWnd(wnd != nullptr ? wnd->GetSafeHwnd() : nullptr) {
  Attach(::GetWindowDC(m_hWnd));
}

CWindowDC::~CWindowDC() { ::ReleaseDC(m_hWnd, Detach()); }
