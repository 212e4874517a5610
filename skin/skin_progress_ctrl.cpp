/*
 * Paints a progress bar off-screen from up to three images: the background at the top-left corner,
 * a slice of the step image across the filled length, and a float image that a timer moves along
 * that length. FilledLength turns the control's position and range into pixels for both the
 * painting and the timer, so the highlight wraps once it passes the end of the filled part. The
 * Set calls replace images; destroy and destruction release them.
 */
#include "skin/skin_progress_ctrl.h"
#include "skin/image_slot.h"
#include "skin/memory_dc.h"
#include "skin/range_fraction.h"

namespace {
using skin::IsLoaded;
using skin::ReplaceImage;
}  // namespace

BEGIN_MESSAGE_MAP(CSkinProgressCtrl, CProgressCtrl)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_NCPAINT()
  ON_WM_DESTROY()
  ON_WM_TIMER()
END_MESSAGE_MAP()

CSkinProgressCtrl::CSkinProgressCtrl() = default;

CSkinProgressCtrl::~CSkinProgressCtrl() { ReleaseImages(); }

void CSkinProgressCtrl::ReleaseImages() { skin::ReleaseImages({&m_pBackImg, &m_pStepImg, &m_pFloatImg}); }

BOOL CSkinProgressCtrl::SetBackImage(const wchar_t* path, bool fit) {
  if (!ReplaceImage(m_pBackImg, path)) return FALSE;
  // Fitting only happens once a window exists.
  if (fit && m_hWnd != nullptr)
    SetWindowPos(nullptr, 0, 0, m_pBackImg->GetWidth() + 2, m_pBackImg->GetHeight() + 2,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return TRUE;
}

BOOL CSkinProgressCtrl::SetStepImage(const wchar_t* path) { return ReplaceImage(m_pStepImg, path) ? TRUE : FALSE; }

BOOL CSkinProgressCtrl::SetFloatImage(const wchar_t* path, int elapse) {
  if (!ReplaceImage(m_pFloatImg, path)) {
    // A failed load clears the float size and stops the timer, leaving the bar with no highlight.
    m_szFloat = CSize();
    if (m_hWnd != nullptr) KillTimer(kFloatTimer);
    return FALSE;
  }
  m_szFloat = CSize(m_pFloatImg->GetWidth(), m_pFloatImg->GetHeight());
  m_nFloatPos = 0;
  // The timer needs a window: before creation the image is set but nothing moves. Intervals below
  // 1 become 1 millisecond.
  if (m_hWnd != nullptr) SetTimer(kFloatTimer, static_cast<UINT>(elapse > 0 ? elapse : 1));
  return TRUE;
}

int CSkinProgressCtrl::FilledLength(const CRect& client) const {
  int lower = 0, upper = 0;
  GetRange(lower, upper);
  return skin::ScaleToRange(GetPos(), lower, upper, IsVertical() ? client.Height() : client.Width());
}

void CSkinProgressCtrl::OnTimer(UINT_PTR id) {
  if (id != kFloatTimer) {
    CProgressCtrl::OnTimer(id);
    return;
  }
  CRect client;
  GetClientRect(&client);
  m_nFloatPos += kFloatStep;
  // Past the filled end the highlight restarts one image length before the start and slides in
  // from outside; with a 30-pixel image the next positions are -30, -25, -20 and so on.
  if (m_nFloatPos > FilledLength(client)) m_nFloatPos = -(IsVertical() ? m_szFloat.cy : m_szFloat.cx);
  Invalidate(FALSE);
}

void CSkinProgressCtrl::OnDestroy() {
  KillTimer(kFloatTimer);
  ReleaseImages();
  CProgressCtrl::OnDestroy();
}

void CSkinProgressCtrl::OnPaint() {
  CPaintDC paint(this);
  CRect client;
  GetClientRect(&client);
  CMemoryDC dc(&paint, client);
  // Layers from the bottom: the parent's background, the background image, the filled part, then
  // the highlight.
  DrawParentWndBg(m_hWnd, dc.GetSafeHdc());
  if (IsLoaded(m_pBackImg)) m_pBackImg->DrawImage(&dc, 0, 0);
  DrawStep(&dc, client);
  DrawFloat(&dc, client);
}

// The filled part shows the same fraction of the step image: its left part
// (bottom part when vertical), stretched across the bar.
void CSkinProgressCtrl::DrawStep(CDC* dc, const CRect& client) {
  const int filled = FilledLength(client);
  if (!IsLoaded(m_pStepImg) || filled <= 0) return;
  const int imageW = m_pStepImg->GetWidth(), imageH = m_pStepImg->GetHeight();
  if (IsVertical()) {
    const int sourceH = skin::ScaleToRange(filled, 0, client.Height(), imageH);
    // Bottom-aligned: the destination covers the last `filled` rows of the client, and the source
    // is the image's bottom sourceH rows.
    m_pStepImg->DrawImage(dc, 0, client.Height() - filled, client.Width(), filled, 0, imageH - sourceH, imageW,
                          sourceH);
  } else {
    const int sourceW = skin::ScaleToRange(filled, 0, client.Width(), imageW);
    m_pStepImg->DrawImage(dc, 0, 0, filled, client.Height(), 0, 0, sourceW, imageH);
  }
}

void CSkinProgressCtrl::DrawFloat(CDC* dc, const CRect& client) {
  int lower = 0, upper = 0;
  GetRange(lower, upper);
  // No highlight is drawn over an empty range.
  if (!IsLoaded(m_pFloatImg) || skin::IsEmptyRange(lower, upper)) return;
  if (IsVertical())
    m_pFloatImg->DrawImage(dc, 0, client.Height() - m_nFloatPos - m_szFloat.cy, client.Width(), m_szFloat.cy);
  else
    m_pFloatImg->DrawImage(dc, m_nFloatPos, 0, m_szFloat.cx, client.Height());
}
