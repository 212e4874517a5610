// ISkinControl: what every skinned control carries beside its window class:
// the parent's background, the control font and the text and frame colours.
#pragma once
#include <windows.h>
#include "skin/image_ex.h"
#include "skin/veneer_export.h"

// Mixed into each skinned control beside its MFC window class; it holds state but is no window
// itself.
class VENEER_API ISkinControl {
 public:
  ISkinControl();
  virtual ~ISkinControl();
  // The default copy copies handle values, so a copy refers to the same parent DC, font and scroll
  // image.
  ISkinControl(const ISkinControl&) = default;
  ISkinControl& operator=(const ISkinControl&) = default;

  void SetParentBack(HDC dc);
  void SetUnTransparent();
  void DrawParentWndBg(HWND hwnd, HDC dc);
  // Writes into out a cx by cy rectangle centred in area.
  void CalcCenterRect(RECT& area, int cx, int cy, RECT& out);
  void SetDefText(COLORREF colour) { m_colDefText = colour; }
  void SetNormalText(COLORREF colour) { m_colNormalText = colour; }
  void SetSelectText(COLORREF colour) { m_colSelectText = colour; }
  void SetDisableText(COLORREF colour) { m_colDisableText = colour; }
  void SetFrameColor(COLORREF colour) { m_colFrame = colour; }
  void SetBackColor(COLORREF colour) { m_colBack = colour; }
  void SetCtrlFont(HFONT font) { m_hFont = font; }
  HFONT GetCtrlFont() const { return m_hFont; }
  // Returns the result of TrackMouseEvent.
  BOOL TrackMouseLeave(HWND hwnd);
  void RemoveScorll();

 protected:
  HDC m_hParentDC = nullptr;
  BOOL m_bTransparent = FALSE;  // draw the parent's background under the control
  CImageEx* m_pImageScroll = nullptr;
  // The constructor sets it from the render manager's default font; SetCtrlFont replaces it.
  HFONT m_hFont = nullptr;
  COLORREF m_colDefText = RGB(128, 128, 128);
  COLORREF m_colNormalText = RGB(0, 0, 0);
  COLORREF m_colSelectText = RGB(255, 255, 255);
  COLORREF m_colDisableText = RGB(128, 128, 128);
  // There is no setter here; derived classes assign it directly.
  COLORREF m_colReadOnlyText = RGB(0, 0, 0);
  COLORREF m_colBack = RGB(255, 255, 255);
  COLORREF m_colFrame = RGB(0, 0, 0);
};
