// CSkinTabCtrl: a tab strip drawn from images. Tabs are laid out left to
// right from a corner; each has a background (its own or the shared one) per
// state, an optional icon and text, a tool tip, and the selected tab may
// show an arrow whose click the parent hears as NM_RCLICK.
#pragma once
#include <memory>
#include <vector>
#include "framework/controls_common.h"
#include "framework/tooltip_ctrl.h"
#include "skin/skin_control.h"
#include "skin/skin_tab_item.h"
#include "skin/veneer_export.h"

class VENEER_API CSkinTabCtrl : public CTabCtrl, public ISkinControl {
 public:
  CSkinTabCtrl();
  ~CSkinTabCtrl() override;

  BOOL SetBackImage(const wchar_t* path, RECT* margins = nullptr);
  BOOL SetItemsImage(const wchar_t* normal, const wchar_t* hover, const wchar_t* selected, RECT* margins = nullptr);
  BOOL SetItemsArrowImage(const wchar_t* hover, const wchar_t* pressed);

  // Adds a tab (and one to the system's control); answers its index.
  int AddItem(int id, DWORD style = 0);
  int GetItemCount() const { return static_cast<int>(m_ItemArray.size()); }
  int GetCurSel() const { return m_nSelIndex; }
  void SetCurSel(int index);
  void SetItemID(int index, int id);
  void SetItemStyle(int index, int style);
  void SetItemPadding(int index, int padding);
  void SetItemText(int index, const wchar_t* text);
  void SetItemToolTipText(int index, const wchar_t* text);
  // Every tab gets `size`; arrow->cx is the arrow's x offset and arrow->cy
  // its width. Answers the system control's previous tab size.
  CSize SetItemSize(CSize size, SIZE* arrow = nullptr);
  BOOL SetItemBack(int index, const wchar_t* normal, const wchar_t* hover, const wchar_t* selected,
                   RECT* margins = nullptr);
  BOOL SetItemArrowImage(int index, const wchar_t* hover, const wchar_t* pressed);
  BOOL SetItemIconImage(int index, const wchar_t* normal, const wchar_t* selected);
  void SetLeftTop(int x, int y);

  int HitTest(POINT point);
  void DrawItem(CDC* dc, int index);
  BOOL PreTranslateMessage(MSG* msg) override;

  // The rectangle of a tab and of its arrow, in client coordinates.
  CRect GetItemRectangle(int index) const;
  CRect GetArrowRectangle(int index) const;
  int GetHoverIndex() const { return m_nHoverIndex; }

 protected:
  BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  void OnPaint();
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);
  void OnMouseLeave();
  void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  CSkinTabCtrlItem* ItemAt(int index) const;
  void SendNotify(UINT code);
  void ShowToolTipOf(int index);
  void ReleaseImages();

  CImageEx* m_lpBgImg = nullptr;
  CImageEx* m_lpItemBgImgN = nullptr;
  CImageEx* m_lpItemBgImgH = nullptr;
  CImageEx* m_lpItemBgImgD = nullptr;  // selected
  CImageEx* m_lpArrowImgH = nullptr;
  CImageEx* m_lpArrowImgD = nullptr;  // pressed
  std::vector<std::unique_ptr<CSkinTabCtrlItem>> m_ItemArray;
  CSize m_szItem;   // given to tabs added later
  CSize m_szArrow;  // cx: offset, cy: width
  int m_nSelIndex = -1;
  int m_nHoverIndex = -1;
  bool m_bPressArrow = false;
  bool m_bTracking = false;
  CPoint m_ptLeftTop;
  CToolTipCtrl m_ToolTipCtrl;
};
