// CXProgressCtrl: the progress bar of the progress view, drawn from two
// images of the launcher's image cache (the empty bar and its fill) with a
// caption over it.
#pragma once
#include <string>
#include "dialogs/launcher_palette.h"
#include "framework/controls_common.h"
#include "skin/gdiplus_include.h"

class CXProgressCtrl : public CProgressCtrl {
 public:
  CXProgressCtrl() = default;

  // Takes "progressBk.png" and "progress.png" from the image cache and the
  // screen's scale factor.
  void Prepare();
  // Images by name from the launcher's image cache.
  void SetBackgroundImage(const wchar_t* name);
  void SetFillImage(const wchar_t* name);
  void SetProgressText(const std::wstring& text);
  // The caption's area: left edge and width (the bar's origin is 0).
  void SetTextPlacement(int x, int width);
  void SetScale(float scale) { scale_ = scale; }

  const std::wstring& progressText() const { return progressText_; }
  float scale() const { return scale_; }
  int textX() const { return textX_; }
  int textWidth() const { return textWidth_; }

  // The caption's colour.
  static constexpr COLORREF kTextColour = RGB(255, 230, 175);
  // What the bar leaves where its images do not cover it (the login
  // window's colour key).
  static constexpr COLORREF kUncoveredColour = palette::kColourKey;

 protected:
  void PreSubclassWindow() override;
  void OnPaint();
  BOOL OnEraseBkgnd(CDC*) { return TRUE; }

  DECLARE_MESSAGE_MAP()

 private:
  void Draw(HDC dc, int cx, int cy);
  void DrawImages(HDC dc);
  void DrawCaption(HDC dc);
  // Filled part of the bar, 0 to 1; 0 when the range is empty.
  double Fraction() const;

  std::wstring progressText_;
  Gdiplus::Bitmap* background_ = nullptr;  // owned by the image cache
  Gdiplus::Bitmap* fill_ = nullptr;        // owned by the image cache
  float scale_ = 1.0f;
  int textX_ = 0;
  int textWidth_ = 0;
};
