// CSkinLabel: a text on the dialog's own background image. It paints the
// image under itself (the parent's background, SetParentBack) and then its
// text, so changing or hiding the text leaves no trace of the old one.
#pragma once
#include "framework/controls_basic.h"
#include "skin/skin_control.h"

class CSkinLabel : public CStatic, public ISkinControl {
 public:
  void SetTextColour(COLORREF colour) { colour_ = colour; }
  // DrawText alignment (DT_LEFT, DT_CENTER or DT_RIGHT).
  void SetAlignment(UINT format) { format_ = format; }
  // Changes the text and paints it at once.
  void SetLabel(const std::wstring& text);

 protected:
  void OnPaint();
  BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  // The font the text is drawn with (the window's font by default).
  virtual HFONT TextFont();

  DECLARE_MESSAGE_MAP()

 private:
  COLORREF colour_ = RGB(0, 0, 0);
  UINT format_ = DT_LEFT;
};
