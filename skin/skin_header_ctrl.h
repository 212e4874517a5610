// CSkinHeaderCtrl: a header control painted from a background image, a
// pressed-column image and a column separator image, 28 pixels high. The
// first columns can be locked against resizing. It serves CSkinListCtrl as
// its header and can be used alone.
#pragma once
#include "framework/controls_common.h"
#include "skin/skin_control.h"
#include "skin/veneer_export.h"

class VENEER_API CSkinHeaderCtrl : public CHeaderCtrl, public ISkinControl {
 public:
  CSkinHeaderCtrl();
  ~CSkinHeaderCtrl() override;

  static constexpr int kHeight = 28;

  BOOL SetBackImage(const wchar_t* path, RECT* margins = nullptr);
  BOOL SetPressImage(const wchar_t* path, RECT* margins = nullptr);
  BOOL SetGridImage(const wchar_t* path);
  // The first `columns` columns cannot be resized by dragging their dividers.
  void SetLockCount(UINT columns) { m_uLockCount = columns; }
  // Stored only: the header stays kHeight pixels high whatever is set here.
  void SetItemHeight(UINT height) { m_uItemHeight = height; }
  UINT GetItemHeight() const { return m_uItemHeight; }
  // The column held down by the left button, or -1.
  int GetPressedColumn() const { return m_bPress ? m_nPressItem : -1; }

  void PreSubclassWindow() override;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  void OnPaint();
  BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  void OnDestroy();
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  LRESULT OnLayout(WPARAM, LPARAM lParam);

  DECLARE_MESSAGE_MAP()

 private:
  void DrawColumn(CDC* dc, int column, const CRect& rect);

  CImageEx* m_pBackImg = nullptr;
  CImageEx* m_pPressImg = nullptr;
  CImageEx* m_pGridImg = nullptr;
  UINT m_uLockCount = 0;
  bool m_bPress = false;
  int m_nPressItem = -1;
  UINT m_uItemHeight = 130;
};
