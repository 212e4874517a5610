// CSkinTreeCtrl: a tree view that paints itself: rows on the background
// colour, the selected row from an image or a fill colour, the row under the
// mouse likewise, expand buttons from a two-state image strip, item images
// and texts in the control's colours and font.
#pragma once
#include <map>
#include "framework/controls_common.h"
#include "skin/skin_control.h"
#include "skin/veneer_export.h"

class VENEER_API CSkinTreeCtrl : public CTreeCtrl, public ISkinControl {
 public:
  CSkinTreeCtrl();
  ~CSkinTreeCtrl() override;

  // Used when the selection or hover image is missing.
  static constexpr COLORREF kSelectFill = 0xA1E7FD;
  static constexpr COLORREF kHoverFill = 0x0000FF;

  // A strip of two halves: the collapsed button on the left, the expanded one on the right.
  BOOL SetButtonImage(const wchar_t* path);
  BOOL SetHovenImage(const wchar_t* path, RECT* margins = nullptr);
  BOOL SetPressImage(const wchar_t* path, RECT* margins = nullptr);  // the selected row
  // Sets or replaces the image drawn before an item's text.
  BOOL InsertImage(HTREEITEM item, const wchar_t* path);
  // A cursor resource of the library shown over the items (0: the default cursor).
  void SetCursorStyle(UINT resourceId) { m_uCursorId = resourceId; }

  HTREEITEM GetHoverItem() const { return m_hHoverItem; }

 protected:
  void OnPaint();
  BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
  void OnMouseMove(UINT flags, CPoint point);
  void OnMouseLeave();
  void OnDestroy();

  DECLARE_MESSAGE_MAP()

 private:
  void DrawRow(CDC* dc, HTREEITEM item, const CRect& textRect, int clientWidth);
  void SetHoverItem(HTREEITEM item);
  void ReleaseAllImages();

  CImageEx* m_pButtonImg = nullptr;
  CImageEx* m_pHoverImg = nullptr;
  CImageEx* m_pSelectImg = nullptr;
  std::map<HTREEITEM, CImageEx*> m_itemImages;
  // Each tree has its own hovered item: none until the mouse is over one.
  HTREEITEM m_hHoverItem = nullptr;
  bool m_bTracking = false;
  UINT m_uCursorId = 0;
};
