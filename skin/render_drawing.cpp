// The render manager's small GDI drawing operations.
#include "skin/msimg_functions.h"
#include "skin/render_manager.h"
#include "handles/win_handles.h"

SIZE CRenderManager::GetTextSize(HDC dc, const wchar_t* text, HFONT font, UINT) {
  SIZE size = {0, 0};
  if (text == nullptr) return size;
  ::SetBkMode(dc, TRANSPARENT);
  HGDIOBJ old = ::SelectObject(dc, font);
  ::GetTextExtentPoint32W(dc, text, lstrlenW(text), &size);
  ::SelectObject(dc, old);
  return size;
}

void CRenderManager::DrawColor(HDC dc, const RECT& rect, COLORREF colour) {
  COLORREF old = ::SetBkColor(dc, colour);
  ::ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
  ::SetBkColor(dc, old);
}

namespace {
void FillGradient(HDC dc, const RECT& rect, DWORD from, DWORD to, bool vertical, int steps) {
  skin::GradientFillFn gradientFill = skin::SystemGradientFill();
  // Without the system function the banded fall-back draws; steps matters only there.
  if (gradientFill == nullptr) {
    skin::FillGradientBands(dc, rect, from, to, vertical, steps);
    return;
  }
  TRIVERTEX vertices[2] = {};
  const DWORD colours[2] = {from, to};
  for (int i = 0; i < 2; ++i) {
    // TRIVERTEX channels are 16-bit, so each 8-bit channel goes in the high byte: 0xFF becomes
    // 0xFF00.
    vertices[i].Red = static_cast<COLOR16>(((colours[i] >> 16) & 0xFF) << 8);
    vertices[i].Green = static_cast<COLOR16>(((colours[i] >> 8) & 0xFF) << 8);
    vertices[i].Blue = static_cast<COLOR16>((colours[i] & 0xFF) << 8);
  }
  vertices[0].x = rect.left;
  vertices[0].y = rect.top;
  vertices[1].x = rect.right;
  vertices[1].y = rect.bottom;
  // One rectangle, from vertex 0 at top-left to vertex 1 at bottom-right.
  GRADIENT_RECT piece = {0, 1};
  gradientFill(dc, vertices, 2, &piece, 1, vertical ? GRADIENT_FILL_RECT_V : GRADIENT_FILL_RECT_H);
}
}  // namespace

void CRenderManager::DrawGradient(HDC dc, const RECT& rect, DWORD from, DWORD to, bool vertical, int steps) {
  // Opacity is the mean of both alpha bytes: 0xFF and 0x80 give 191. A mean of 0 draws nothing,
  // and 255 fills dc directly.
  const int alpha = static_cast<int>(((from >> 24) + (to >> 24)) / 2);
  if (alpha == 0) return;
  if (alpha >= 255) {
    FillGradient(dc, rect, from, to, vertical, steps);
    return;
  }
  const int cx = rect.right - rect.left, cy = rect.bottom - rect.top;
  if (cx <= 0 || cy <= 0) return;
  // For partial opacity, the gradient is drawn at the origin of an off-screen bitmap the size of
  // rect and then blended onto dc at rect's corner.
  const MemoryDc memory = MemoryDc::CompatibleWith(dc);
  const OwnedBitmap bitmap(::CreateCompatibleBitmap(dc, cx, cy));
  if (!memory || !bitmap) return;
  const SelectedObject selected(memory.get(), bitmap.get());
  RECT local = {0, 0, cx, cy};
  FillGradient(memory.get(), local, from, to, vertical, steps);
  skin::AlphaBlendFn alphaBlend = skin::SystemAlphaBlend();
  if (alphaBlend != nullptr) {
    // Constant source alpha with no per-pixel alpha (format 0).
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, static_cast<BYTE>(alpha), 0};
    alphaBlend(dc, rect.left, rect.top, cx, cy, memory.get(), 0, 0, cx, cy, blend);
  } else {
    skin::BlendPerPixel(dc, rect.left, rect.top, cx, cy, memory.get(), static_cast<BYTE>(alpha));
  }
}

namespace {
// Selects a pen (and the hollow brush) for the time of one drawing.
class ScopedPen {
 public:
  // Members initialise in declaration order, so the pen exists before it is selected, and the old
  // pen and brush are kept for the destructor.
  ScopedPen(HDC dc, int style, int width, COLORREF colour)
      : m_dc(dc),
        m_pen(::CreatePen(style, width, colour)),
        m_oldPen(::SelectObject(dc, m_pen)),
        m_oldBrush(::SelectObject(dc, ::GetStockObject(NULL_BRUSH))) {}
  // The old objects go back before the pen is deleted, since GDI does not delete a pen still
  // selected into a DC.
  ~ScopedPen() {
    ::SelectObject(m_dc, m_oldBrush);
    ::SelectObject(m_dc, m_oldPen);
    ::DeleteObject(m_pen);
  }
  ScopedPen(const ScopedPen&) = delete;
  ScopedPen& operator=(const ScopedPen&) = delete;

 private:
  HDC m_dc;
  HPEN m_pen;
  HGDIOBJ m_oldPen;
  HGDIOBJ m_oldBrush;
};
}  // namespace

void CRenderManager::DrawLine(HDC dc, const RECT& rect, int width, COLORREF colour, int penStyle) {
  // Draws from rect's top-left corner to its bottom-right corner.
  ScopedPen pen(dc, penStyle, width, colour);
  ::MoveToEx(dc, rect.left, rect.top, nullptr);
  ::LineTo(dc, rect.right, rect.bottom);
}

void CRenderManager::DrawRect(HDC dc, const RECT& rect, int width, COLORREF colour) {
  // With the hollow brush only the outline is drawn; PS_INSIDEFRAME keeps a wide pen inside rect.
  ScopedPen pen(dc, PS_INSIDEFRAME, width, colour);
  ::Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
}

void CRenderManager::DrawRoundRect(HDC dc, const RECT& rect, int ellipseW, int ellipseH, int width, COLORREF colour) {
  ScopedPen pen(dc, PS_INSIDEFRAME, width, colour);
  ::RoundRect(dc, rect.left, rect.top, rect.right, rect.bottom, ellipseW, ellipseH);
}
