/*
 * Keeps a memory DC with a bitmap the size of the client area, and rebuilds the bitmap only when
 * that size changes. With m_bExtrude set, a click on an edge or corner of the frameless window
 * starts system resizing, and a click on the caption starts moving. OnInitDialog and OnPaint both
 * call EnsureBackground before the DC is used. OnPaint fills the bitmap, lets DrawClientArea draw
 * over it, then copies the result to the screen. With m_bExtrude off, both hit handlers defer to
 * CDialog.
 */
#include "skin/skin_dialog.h"

namespace {
const int kBandWidth = 3;   // resize band along each edge
const int kCornerSize = 6;  // resize square at each corner
const UINT kMoveCommand = 0xF014;
}  // namespace

BEGIN_MESSAGE_MAP(CSkinDialog, CDialog)
  ON_WM_PAINT()
  ON_WM_NCHITTEST()
  ON_WM_NCLBUTTONDOWN()
END_MESSAGE_MAP()

CSkinDialog::CSkinDialog(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}

CSkinDialog::~CSkinDialog() {
  // Members are destroyed in reverse order, so m_bmpBack goes before m_dcBack. A bitmap still
  // selected into a DC cannot be deleted, so the DC's first bitmap is put back here.
  if (m_hOldBitmap != nullptr) m_dcBack.SelectObject(m_hOldBitmap);
}

BOOL CSkinDialog::Create(UINT templateId, CWnd* parent) { return CDialog::Create(templateId, parent); }

void CSkinDialog::DoDataExchange(CDataExchange*) {}

// Empty here; a derived dialog overrides it to draw over the background fill, given the client
// size cx by cy.
void CSkinDialog::DrawClientArea(CDC*, int, int) {}

BOOL CSkinDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  CRect client;
  GetClientRect(&client);
  EnsureBackground(client.Width(), client.Height());
  return TRUE;
}

void CSkinDialog::EnsureBackground(int cx, int cy) {
  // The memory DC is created once and kept; only its bitmap is replaced.
  if (m_dcBack.GetSafeHdc() == nullptr) {
    CClientDC screen(this);
    m_dcBack.CreateCompatibleDC(&screen);
  }
  BITMAP info = {};
  if (m_bmpBack.GetSafeHandle() != nullptr) m_bmpBack.GetBitmap(&info);
  // A first call, or a resize from 300x200 to 320x200, falls through and builds a new bitmap.
  if (m_bmpBack.GetSafeHandle() != nullptr && info.bmWidth == cx && info.bmHeight == cy) return;
  CClientDC screen(this);
  CBitmap replacement;
  // The bitmap is made compatible with the window DC, because a fresh memory DC holds only a
  // monochrome 1x1 bitmap.
  replacement.CreateCompatibleBitmap(screen.GetSafeHdc(), cx, cy);
  HGDIOBJ previous = m_dcBack.SelectObject(&replacement);
  // Only the first swap returns the DC's own bitmap. Later swaps return the old m_bmpBack, which
  // is deleted next, so only the original is kept for the destructor.
  if (m_hOldBitmap == nullptr) m_hOldBitmap = previous;
  m_bmpBack.DeleteObject();
  m_bmpBack.Attach(replacement.Detach());
}

void CSkinDialog::OnPaint() {
  CPaintDC paint(this);
  CRect client;
  GetClientRect(&client);
  // A resize between paints changes the client size, so the bitmap is checked again here.
  EnsureBackground(client.Width(), client.Height());
  m_dcBack.FillSolidRect(&client, kBackgroundColour);
  DrawClientArea(&m_dcBack, client.Width(), client.Height());
  // Drawing happens off-screen, and only one finished copy reaches the screen.
  paint.BitBlt(0, 0, client.Width(), client.Height(), &m_dcBack, 0, 0, SRCCOPY);
}

void CSkinDialog::RemoveBorder() {
  ::SetWindowLongW(m_hWnd, GWL_STYLE, static_cast<LONG>(GetStyle() & 0x160B0000));
  ::SetWindowLongW(m_hWnd, GWL_EXSTYLE, 0);
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

LRESULT CSkinDialog::OnNcHitTest(CPoint point) {
  if (!m_bExtrude) return CDialog::OnNcHitTest(point);
  CRect window;
  GetWindowRect(&window);
  const int x = point.x - window.left, y = point.y - window.top;
  const int w = window.Width(), h = window.Height();
  // A point outside the window rectangle gets the default answer.
  if (x < 0 || y < 0 || x >= w || y >= h) return CDialog::OnNcHitTest(point);
  // Corners win over edges. In a 200x100 window, (2,2) gives HTTOPLEFT and (100,2) gives HTTOP.
  // (100,4) is past the 3-pixel band and gets the default answer.
  const bool nearLeft = x < kCornerSize, nearRight = x >= w - kCornerSize;
  const bool nearTop = y < kCornerSize, nearBottom = y >= h - kCornerSize;
  if (nearLeft && nearTop) return HTTOPLEFT;
  if (nearRight && nearTop) return HTTOPRIGHT;
  if (nearLeft && nearBottom) return HTBOTTOMLEFT;
  if (nearRight && nearBottom) return HTBOTTOMRIGHT;
  if (x < kBandWidth) return HTLEFT;
  if (x >= w - kBandWidth) return HTRIGHT;
  if (y < kBandWidth) return HTTOP;
  if (y >= h - kBandWidth) return HTBOTTOM;
  return CDialog::OnNcHitTest(point);
}

void CSkinDialog::OnNcLButtonDown(UINT hitTest, CPoint point) {
  if (m_bExtrude) {
    UINT command = 0;
    // HTLEFT through HTBOTTOMRIGHT are eight consecutive codes, so HTLEFT becomes SC_SIZE + 1 and
    // HTBOTTOMRIGHT becomes SC_SIZE + 8.
    if (hitTest >= HTLEFT && hitTest <= HTBOTTOMRIGHT)
      command = SC_SIZE + (hitTest - HTLEFT + 1);
    else if (hitTest == HTCAPTION)
      command = kMoveCommand;
    if (command != 0) {
      SendMessage(WM_SYSCOMMAND, command, MAKELPARAM(point.x, point.y));
      // The system's own sizing or moving has run to the release of the
      // button; starting it a second time would wait for another click.
      if (::GetKeyState(VK_LBUTTON) >= 0) return;
    }
  }
  // This runs with extrude off, for other hit codes, or when the button is still down after the
  // command.
  CDialog::OnNcLButtonDown(hitTest, point);
}
