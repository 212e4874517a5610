/*
 * A shared pop-up tip: the constructor takes the system status font, CreateTip makes the hidden
 * top-most tool window, Measure sizes a text in that font, and ShowAt stores the text, places and
 * shows the window without activating it and starts the hide timer. Hide, called by the timer or
 * directly, stops the timer, hides the window and releases the mouse capture only when ShowAt took
 * it and that window still holds it. CreateTip must come first, since every other call uses the
 * window handle.
 */
#include "skin/combo_tip_window.h"
#include "handles/win_handles.h"

namespace {
const UINT_PTR kHideTimer = 1;
const COLORREF kTipBack = RGB(245, 245, 245);
const UINT kTipFormat = DT_CENTER | DT_VCENTER | DT_WORDBREAK | DT_NOCLIP | DT_NOPREFIX | DT_EDITCONTROL;
}  // namespace

BEGIN_MESSAGE_MAP(CComboTipWindow, CWnd)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_TIMER()
END_MESSAGE_MAP()

CComboTipWindow::CComboTipWindow() {
  NONCLIENTMETRICSW metrics = {};
  metrics.cbSize = sizeof(metrics);
  if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
    m_font.CreateFontIndirect(&metrics.lfStatusFont);
}

CComboTipWindow::~CComboTipWindow() {
  if (m_hWnd != nullptr) DestroyWindow();
}

BOOL CComboTipWindow::CreateTip() {
  return CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, nullptr, L"", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
}

CSize CComboTipWindow::Measure(const std::wstring& text, int width) {
  // The width is at least 1 so DT_CALCRECT always has a wrapping width; the height starts at 0 and
  // DrawText grows it to the text's height.
  CRect rect(0, 0, width > 1 ? width : 1, 0);
  CClientDC dc(this);
  SelectedObject font(dc.GetSafeHdc(), m_font);
  dc.DrawText(text, &rect, kTipFormat | DT_CALCRECT);
  rect.InflateRect(2, 2);
  return CSize(rect.Width(), rect.Height());
}

void CComboTipWindow::ShowAt(const std::wstring& text, CPoint at, CSize size, UINT delayMs, HWND captureFor) {
  m_text = text;
  SetWindowText(text.c_str());  // readable by accessibility tools
  // The capture is taken and remembered only when captureFor does not already hold it, so Hide
  // never releases a capture that was there before the tip.
  if (captureFor != nullptr && ::GetCapture() != captureFor) {
    ::SetCapture(captureFor);
    m_captureOwner = captureFor;
  }
  ::SetWindowPos(m_hWnd, HWND_TOPMOST, at.x, at.y, size.cx, size.cy, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  Invalidate();
  SetTimer(kHideTimer, delayMs);
}

void CComboTipWindow::Hide() {
  KillTimer(kHideTimer);
  if (IsWindowVisible()) ::ShowWindow(m_hWnd, SW_HIDE);
  HWND owner = m_captureOwner;
  m_captureOwner = nullptr;
  if (owner != nullptr && ::GetCapture() == owner) ::ReleaseCapture();
}

void CComboTipWindow::OnTimer(UINT_PTR id) {
  if (id != kHideTimer) return;
  Hide();
}

void CComboTipWindow::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, kTipBack);
  CBrush frame(RGB(0, 0, 0));
  dc.FrameRect(&client, &frame);
  SelectedObject font(dc.GetSafeHdc(), m_font);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(RGB(0, 0, 0));
  CRect text(client);
  text.DeflateRect(2, 2);
  dc.DrawText(m_text, &text, kTipFormat);
}
