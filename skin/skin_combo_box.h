// CSkinComboBox: a combo box drawn from a nine-grid background and three
// arrow images, whose edit and drop-down list are replaced by the skinned
// parts CSkinComboBox_Edit and CSkinComboBox_ListBox.
//
// Use it with CBS_DROPDOWN (a drop list is made with SetDropList, which
// turns the edit read-only; a CBS_DROPDOWNLIST box, which has no edit, draws
// its selection itself) and, for the skinned list items, with
// CBS_OWNERDRAWFIXED | CBS_HASSTRINGS. The closed box is as tall as its
// selection field: SetItemHeight(-1, h) gives it the height of its images.
#pragma once
#include "framework/controls_basic.h"
#include "skin/combo_messages.h"
#include "skin/skin_combo_edit.h"
#include "skin/skin_combo_list.h"
#include "skin/skin_control.h"
#include "skin/veneer_export.h"

class VENEER_API CSkinComboBox : public CComboBox, public ISkinControl {
 public:
  CSkinComboBox();
  ~CSkinComboBox() override;

  BOOL SetBgNormalPic(const wchar_t* path, RECT* margins = nullptr);
  BOOL SetBgHotPic(const wchar_t* path, RECT* margins = nullptr);
  BOOL SetArrowNormalPic(const wchar_t* path);
  BOOL SetArrowHotPic(const wchar_t* path);
  BOOL SetArrowPushedPic(const wchar_t* path);
  void SetArrowWidth(int width);
  // The item height MeasureItem reports; applied at once to a combo box
  // that already exists.
  void SetAllItemHeight(UINT height);
  void SetDefaultText(const wchar_t* text);
  int IsDefaultText();
  void SetEditTextColor(COLORREF colour);
  BOOL SetBackGroundColor(COLORREF colour);
  void SetDropList();
  CSkinComboBox_Edit* GetEditWnd();
  CSkinComboBox_ListBox* GetListBoxWnd();
  // Whether a client point is on the arrow (anywhere for a simple combo box).
  bool VerdictOverButton(CPoint point);

  void MeasureItem(LPMEASUREITEMSTRUCT mis) override;
  // The list items are drawn by the list part.
  void DrawItem(LPDRAWITEMSTRUCT dis) override;

 protected:
  void PreSubclassWindow() override;
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  int OnCreate(LPCREATESTRUCTW cs);
  BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  void OnPaint();
  void OnLButtonDown(UINT flags, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);
  void OnMouseLeave();
  void OnDestroy();
  void OnSize(UINT type, int cx, int cy);
  HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT ctlType);
  LRESULT OnEditMouseHover(WPARAM, LPARAM);
  LRESULT OnEditMouseLeave(WPARAM, LPARAM);
  LRESULT OnListHide(WPARAM, LPARAM);
  LRESULT OnListRButtonUp(WPARAM wParam, LPARAM lParam);

  DECLARE_MESSAGE_MAP()

  void SubclassParts();
  void LayoutEdit();
  void RedrawArrow();
  // Schedules a repaint after an image changed; answers whether it loaded.
  BOOL Repainted(bool loaded);
  void DrawSelectionField(CDC* dc, const CRect& client);
  CRect ArrowRect() const;
  bool IsDropList() const;

  CImageEx* m_pBackImgN = nullptr;
  CImageEx* m_pBackImgH = nullptr;
  CImageEx* m_pArrowImgN = nullptr;
  CImageEx* m_pArrowImgH = nullptr;
  CImageEx* m_pArrowImgP = nullptr;
  bool m_bHover = false;
  bool m_bMouseTracking = false;
  bool m_bArrowHover = false;
  bool m_bArrowPress = false;  // the list is shown
  int m_nArrowWidth = 17;
  CRect m_rcArrow;
  UINT m_nItemHeight = 15;
  CSkinComboBox_Edit m_ComboEdit;
  CSkinComboBox_ListBox m_ComboList;
};
