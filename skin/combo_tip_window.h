// The one tool tip window that every CTTComboBox shares: a top-most pop-up
// that shows a text in the tip font on light grey with a black frame and
// hides itself after a delay.
#pragma once
#include <string>
#include "framework/wnd.h"

class CComboTipWindow : public CWnd {
 public:
  CComboTipWindow();
  ~CComboTipWindow() override;

  BOOL CreateTip();
  HFONT TipFont() const { return m_font; }
  // The size `text` needs in the tip font when it may wrap within `width`
  // pixels, grown by 2 pixels on every side.
  CSize Measure(const std::wstring& text, int width);
  // Shows `text` at `at` (screen) in a window of `size`, without taking
  // the activation; hides again after `delayMs`. With `captureFor`, that
  // window captures the mouse while the tip shows (unless it already had
  // the capture, which then stays with it after the tip).
  void ShowAt(const std::wstring& text, CPoint at, CSize size, UINT delayMs, HWND captureFor = nullptr);
  // Hides the tip and releases a capture taken for it.
  void Hide();
  bool HoldsCapture() const { return m_captureOwner != nullptr; }
  const std::wstring& Text() const { return m_text; }

 protected:
  void OnPaint();
  BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  void OnTimer(UINT_PTR id);
  DECLARE_MESSAGE_MAP()

 private:
  CFont m_font;
  std::wstring m_text;
  HWND m_captureOwner = nullptr;
};
