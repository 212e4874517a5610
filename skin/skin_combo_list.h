// CSkinComboBox_ListBox: the drop-down list of a skinned combo box. It draws
// the combo box's items (white, or the selection colour with an optional
// nine-grid selection image), tells its combo box when it is hidden and
// which item a right click was on.
#pragma once
#include "framework/controls_basic.h"
#include "skin/skin_control.h"
#include "skin/veneer_export.h"

class VENEER_API CSkinComboBox_ListBox : public CListBox, public ISkinControl {
 public:
  CSkinComboBox_ListBox();
  ~CSkinComboBox_ListBox() override;

  // The colour behind a selected item.
  static constexpr COLORREF kSelectedBack = RGB(10, 36, 106);

  void SetOwnerWnd(HWND owner) { m_hOwnerWnd = owner; }
  // The background image is kept for the control's users; the list does not draw it.
  BOOL SetBackNormalImage(const wchar_t* path, RECT* margins = nullptr);
  BOOL SetSelectImage(const wchar_t* path, RECT* margins = nullptr);
  // Draws one item of the list (the owner-draw request of the combo box).
  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  // A 1-pixel frame in the frame colour around the list window.
  void DrawListFrame();

 protected:
  void OnShowWindow(BOOL show, UINT status);
  void OnDestroy();
  void OnRButtonUp(UINT flags, CPoint point);

  DECLARE_MESSAGE_MAP()

 private:
  std::wstring ItemText(const DRAWITEMSTRUCT& dis) const;

  HWND m_hOwnerWnd = nullptr;
  CImageEx* m_pBackImgN = nullptr;
  CImageEx* m_pSelectImg = nullptr;
};
