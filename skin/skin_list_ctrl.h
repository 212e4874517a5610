// CSkinListCtrl: an owner-drawn report list. Rows are drawn off-screen on
// the background colour with a selection or hover image; the first column
// can carry check boxes drawn from two images and a per-item image. Its
// header is a CSkinHeaderCtrl. Create it with LVS_REPORT | LVS_OWNERDRAWFIXED
// (the control adds the owner-draw style to a list it subclasses).
#pragma once
#include <vector>
#include "framework/controls_common.h"
#include "skin/skin_control.h"
#include "skin/skin_header_ctrl.h"
#include "skin/veneer_export.h"

class VENEER_API CSkinListCtrl : public CListCtrl, public ISkinControl {
 public:
  CSkinListCtrl();
  ~CSkinListCtrl() override;

  BOOL SetHovenImage(const wchar_t* path, RECT* margins = nullptr);
  BOOL SetSelectImage(const wchar_t* path, RECT* margins = nullptr);
  // TRUE only when both images load.
  BOOL SetCheckImage(const wchar_t* checked, const wchar_t* unchecked);
  // Sets or replaces the image drawn before an item's text.
  BOOL InsertImage(int item, const wchar_t* path);
  // The row height (0: the system's); the list measures its rows again.
  void SetItemHeight(int height);

  // Each form clears the new item's check state.
  int InsertItem(const LVITEMW* item);
  int InsertItem(int index, const wchar_t* text);
  int InsertItem(int index, const wchar_t* text, int image);
  int InsertItem(UINT mask, int index, const wchar_t* text, UINT state, UINT stateMask, int image, LPARAM param);
  // Check boxes are the control's own: asking for LVS_EX_CHECKBOXES turns
  // that style and LVS_EX_GRIDLINES off.
  DWORD SetExtendedStyle(DWORD style);

  CSkinHeaderCtrl& GetSkinHeader() { return m_header; }
  int GetHoverItem() const { return m_nHoverItem; }
  // Where the check image of an item is drawn (empty without check images).
  CRect CheckBoxRect(int item);

  void PreSubclassWindow() override;
  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  void MeasureItem(LPMEASUREITEMSTRUCT mis) override;

 protected:
  void DrawReportItem(CDC* dc, int item, CRect& cell, int column);

  int OnCreate(LPCREATESTRUCTW cs);
  void OnDestroy();
  BOOL OnEraseBkgnd(CDC* dc);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);
  void OnMouseLeave();

  DECLARE_MESSAGE_MAP()

 private:
  struct ItemImage {
    int item;
    CImageEx* image;
  };
  // Binds the header and makes the list owner-drawn, once the window is complete.
  void TakeOver();
  bool HasCheckImages();
  CImageEx* ImageOf(int item) const;
  void SetHoverItem(int item);
  void ReleaseAllImages();

  CImageEx* m_pHoverImg = nullptr;
  CImageEx* m_pSelectImg = nullptr;
  CImageEx* m_pCheckImg = nullptr;
  CImageEx* m_pUncheckImg = nullptr;
  std::vector<ItemImage> m_itemImages;
  // Each list has its own hovered row: none until the mouse is over one.
  int m_nHoverItem = -1;
  bool m_bTracking = false;
  int m_nItemHeight = 0;
  CSkinHeaderCtrl m_header;
};
