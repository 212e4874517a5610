/*
 * CXProgressCtrl draws a progress bar from two cached images and an optional caption. When it is
 * subclassed, it drops its border styles and becomes layered with a white colour key. Each paint
 * fills an off-screen bitmap with kUncoveredColour, draws the track image stretched to the scale
 * in width, draws the fill image cut to the position's fraction at (2, 2), then the caption, and
 * copies the result to the screen in one step. Prepare loads the default images and the screen's
 * scale; the setters only store their values, so they take effect at the next paint.
 */
#include "dialogs/x_progress_ctrl.h"
#include "dialogs/ui_scale_screen.h"
#include "framework/dc.h"
#include "handles/win_handles.h"
#include "skin/image_cache.h"

namespace {

// Only a loaded bitmap with some width is drawn; anything else leaves the uncovered colour showing
// in its place.
bool Usable(Gdiplus::Bitmap* bitmap) {
  return bitmap != nullptr && bitmap->GetLastStatus() == Gdiplus::Ok && bitmap->GetWidth() > 0;
}

}  // namespace

BEGIN_MESSAGE_MAP(CXProgressCtrl, CProgressCtrl)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

void CXProgressCtrl::PreSubclassWindow() {
  // SWP_FRAMECHANGED makes the removed frame take effect at once, so the client area covers the
  // whole window.
  ModifyStyle(WS_BORDER | WS_DLGFRAME | WS_THICKFRAME, 0, SWP_FRAMECHANGED);
  ModifyStyleEx(WS_EX_STATICEDGE | WS_EX_CLIENTEDGE | WS_EX_WINDOWEDGE, WS_EX_LAYERED, SWP_FRAMECHANGED);
  ::SetLayeredWindowAttributes(m_hWnd, RGB(255, 255, 255), 255, LWA_COLORKEY | LWA_ALPHA);
  CProgressCtrl::PreSubclassWindow();
}

void CXProgressCtrl::Prepare() {
  SetBackgroundImage(L"progressBk.png");
  SetFillImage(L"progress.png");
  scale_ = ComputeUiScale();
}

// Whatever the cache answers is checked by Usable only at paint time.
void CXProgressCtrl::SetBackgroundImage(const wchar_t* name) { background_ = CImageCache::Get()->GetBitmap(name); }

void CXProgressCtrl::SetFillImage(const wchar_t* name) { fill_ = CImageCache::Get()->GetBitmap(name); }

void CXProgressCtrl::SetProgressText(const std::wstring& text) { progressText_ = text; }

// `x` is relative to the bar's left edge and may be negative (the tests use -80); `width` is the
// width of the caption area.
void CXProgressCtrl::SetTextPlacement(int x, int width) {
  textX_ = x;
  textWidth_ = width;
}

double CXProgressCtrl::Fraction() const {
  int lower = 0, upper = 0;
  GetRange(lower, upper);
  // An empty range has nothing to show (and must not divide by zero).
  if (upper == lower) return 0.0;
  // Positions outside the range are clamped: 0..1000 at 250 gives 0.25, and at 1200 gives 1.
  double f = static_cast<double>(GetPos() - lower) / static_cast<double>(upper - lower);
  return f < 0.0 ? 0.0 : (f > 1.0 ? 1.0 : f);
}

void CXProgressCtrl::OnPaint() {
  CPaintDC paint(this);
  CRect client;
  GetClientRect(&client);
  // With an empty client area nothing is drawn, and the CPaintDC still validates the region.
  if (client.Width() <= 0 || client.Height() <= 0) return;
  CDC memory;
  if (!memory.CreateCompatibleDC(&paint)) return;
  CBitmap surface;
  if (!surface.CreateCompatibleBitmap(paint, client.Width(), client.Height())) return;
  SelectedObject selected(memory, surface);
  Draw(memory, client.Width(), client.Height());
  // Everything is drawn off-screen first, so the screen gets the finished image in one copy.
  paint.BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
}

void CXProgressCtrl::Draw(HDC dc, int cx, int cy) {
  {
    CDC target;
    target.Attach(dc);
    // Filled first, so any area no image covers shows kUncoveredColour.
    target.FillSolidRect(0, 0, cx, cy, kUncoveredColour);
    target.Detach();
  }
  DrawImages(dc);
  if (!progressText_.empty()) DrawCaption(dc);
}

void CXProgressCtrl::DrawImages(HDC dc) {
  Gdiplus::Graphics graphics(dc);
  // Nearest neighbour with half-pixel offsets copies source pixels exactly, with no edge colours
  // blended in.
  graphics.SetInterpolationMode(Gdiplus::InterpolationModeNearestNeighbor);
  graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
  if (Usable(background_)) {
    // Only the width scales: a 120x24 track at scale 1.5 is drawn 180x24.
    const INT w = static_cast<INT>(static_cast<float>(background_->GetWidth()) * scale_);
    const INT h = static_cast<INT>(background_->GetHeight());
    graphics.DrawImage(background_, Gdiplus::Rect(0, 0, w, h), 0, 0, static_cast<INT>(background_->GetWidth()), h,
                       Gdiplus::UnitPixel);
  }
  if (Usable(fill_)) {
    // For example, 0.25 of a 100-pixel fill gives 25 source columns, drawn 25*1.5 = 37.5,
    // truncated to 37, wide from x = 2.
    const INT sourceWidth = static_cast<INT>(Fraction() * fill_->GetWidth());
    // A fraction of zero draws no fill at all.
    if (sourceWidth > 0) {
      const INT h = static_cast<INT>(fill_->GetHeight());
      graphics.DrawImage(fill_, Gdiplus::Rect(2, 2, static_cast<INT>(static_cast<float>(sourceWidth) * scale_), h), 0,
                         0, sourceWidth, h, Gdiplus::UnitPixel);
    }
  }
}

void CXProgressCtrl::DrawCaption(HDC dc) {
  // 12-point bold; a system without the face substitutes one of its own.
  LOGFONTW description = {};
  // Points to pixels: at 96 dpi, 12*96/72 = 16, and the negative height asks for a character
  // height of 16.
  description.lfHeight = -::MulDiv(12, ::GetDeviceCaps(dc, LOGPIXELSY), 72);
  description.lfWeight = FW_BOLD;
  description.lfCharSet = DEFAULT_CHARSET;
  // Drawn over the key colour: smoothed edges would blend with it into a pink fringe.
  description.lfQuality = NONANTIALIASED_QUALITY;
  wcscpy_s(description.lfFaceName, L"\u5B8B\u4F53");
  CFont font;
  // If the font can't be created, no caption is drawn.
  if (!font.CreateFontIndirect(&description)) return;
  SelectedObject selected(dc, font);
  CDC target;
  target.Attach(dc);
  target.SetBkMode(TRANSPARENT);
  target.SetTextColor(kTextColour);
  // At scale 1 the area spans rows 20 to 50 and columns textX_ to textX_ + textWidth_.
  RECT area = {textX_, static_cast<LONG>(20.0f * scale_), textX_ + textWidth_,
               static_cast<LONG>(20.0f * scale_) + static_cast<LONG>(30.0f * scale_)};
  // DT_NOPREFIX shows '&' as itself instead of taking it as a mnemonic prefix.
  target.DrawText(progressText_, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  target.Detach();
}
