// CSkinListBox: an owner-drawn list box whose rows are drawn off-screen in
// the control font, with a selection image, a hover image under the mouse
// and an optional frame image in the non-client area. It keeps the size of
// each item it added, and answers the list box's measuring with it.
#pragma once
#include <vector>
#include "framework/controls_basic.h"
#include "skin/skin_control.h"
#include "skin/veneer_export.h"

class VENEER_API CSkinListBox : public CListBox, public ISkinControl {
 public:
  CSkinListBox();
  ~CSkinListBox() override;

  static constexpr UINT kDefaultItemHeight = 20;

  BOOL SetBackNormalImage(const wchar_t* path, RECT* margins = nullptr);  // the frame
  BOOL SetHovenImage(const wchar_t* path, RECT* margins = nullptr);
  BOOL SetSelectImage(const wchar_t* path, RECT* margins = nullptr);

  // Appends a size record {index, client width, default height}, then the string.
  int AddString(const wchar_t* text);
  // Appends a size record only (for an item the caller adds itself).
  void InsertItem();
  // Index -1 changes the default height of later items; an item's record
  // takes the height too; the list box is told in both cases.
  int SetItemHeight(int index, UINT height);
  // Removes the item's record and the string.
  int DeleteString(UINT index);
  // False for extended and multiple selection lists.
  bool IsSingleSel() const;

  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  void MeasureItem(LPMEASUREITEMSTRUCT mis) override;

  int GetHoverItem() const { return m_nHoverItem; }

 protected:
  void OnDestroy();
  void OnRButtonUp(UINT flags, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);
  void OnMouseLeave();
  void OnNcPaint();

  DECLARE_MESSAGE_MAP()

 private:
  struct ItemSize {
    int index;
    int width;
    int height;
  };
  int ItemAt(CPoint point) const;
  void SetHoverItem(int item);
  void RedrawItem(int item);

  CImageEx* m_pFrameImg = nullptr;
  CImageEx* m_pHoverImg = nullptr;
  CImageEx* m_pSelectImg = nullptr;
  // Each list box has its own hovered item: none until the mouse is over one.
  int m_nHoverItem = -1;
  bool m_bTracking = false;
  std::vector<ItemSize> m_itemSizes;
  UINT m_nDefaultHeight = kDefaultItemHeight;
};
