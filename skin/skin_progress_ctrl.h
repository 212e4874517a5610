// CSkinProgressCtrl: a progress bar drawn from a background image, a step
// image for the filled part and an optional moving highlight (float image).
#pragma once
#include "framework/controls_common.h"
#include "skin/skin_control.h"
#include "skin/veneer_export.h"

class VENEER_API CSkinProgressCtrl : public CProgressCtrl, public ISkinControl {
 public:
  CSkinProgressCtrl();
  ~CSkinProgressCtrl() override;

  // fit: the window becomes the image's size plus 2 in both directions.
  BOOL SetBackImage(const wchar_t* path, bool fit = false);
  BOOL SetStepImage(const wchar_t* path);
  // The highlight moves 5 pixels every `elapse` milliseconds (timer 0).
  BOOL SetFloatImage(const wchar_t* path, int elapse);

  // How far the highlight has moved along the filled part.
  int GetFloatOffset() const { return m_nFloatPos; }
  static const UINT_PTR kFloatTimer = 0;
  static const int kFloatStep = 5;

 protected:
  void OnPaint();
  BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  void OnNcPaint() {}
  void OnDestroy();
  void OnTimer(UINT_PTR id);
  DECLARE_MESSAGE_MAP()

 private:
  bool IsVertical() const { return (GetStyle() & PBS_VERTICAL) != 0; }
  // The filled length of the client area (width, or height when vertical).
  int FilledLength(const CRect& client) const;
  void DrawStep(CDC* dc, const CRect& client);
  void DrawFloat(CDC* dc, const CRect& client);
  void ReleaseImages();

  CImageEx* m_pBackImg = nullptr;
  CImageEx* m_pStepImg = nullptr;
  CImageEx* m_pFloatImg = nullptr;
  CSize m_szFloat;
  int m_nFloatPos = 0;
};
