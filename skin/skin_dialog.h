// CSkinDialog: a dialog painted through a persistent off-screen background
// that derived dialogs draw in DrawClientArea and child controls copy under
// themselves (SetParentBack(GetBackDC())); optional resize borders for a
// window without frame.
#pragma once
#include "framework/dialog.h"
#include "skin/skin_control.h"
#include "skin/veneer_export.h"

class VENEER_API CSkinDialog : public CDialog, public ISkinControl {
 public:
  CSkinDialog(UINT templateId, CWnd* parent = nullptr);
  ~CSkinDialog() override;

  using CDialog::Create;
  BOOL Create(UINT templateId, CWnd* parent = nullptr) override;
  BOOL OnInitDialog() override;
  HDC GetBackDC() const { return m_dcBack.GetSafeHdc(); }

  // The colour the background is filled with before DrawClientArea.
  static const COLORREF kBackgroundColour = RGB(234, 241, 249);

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  virtual void DrawClientArea(CDC* dc, int cx, int cy);
  void SetExtrude(bool on) { m_bExtrude = on; }
  void RemoveBorder();

  void OnPaint();
  LRESULT OnNcHitTest(CPoint point);
  void OnNcLButtonDown(UINT hitTest, CPoint point);

  DECLARE_MESSAGE_MAP()

 private:
  void EnsureBackground(int cx, int cy);

  CDC m_dcBack;
  CBitmap m_bmpBack;
  HGDIOBJ m_hOldBitmap = nullptr;
  bool m_bExtrude = false;
};
