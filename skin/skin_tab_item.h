// CSkinTabCtrlItem: one tab of a CSkinTabCtrl, with its own images beside
// the control's shared ones.
#pragma once
#include <string>
#include <windows.h>
#include "skin/image_ex.h"
#include "skin/veneer_export.h"

class VENEER_API CSkinTabCtrlItem {
 public:
  // Style bit: the tab has an arrow (a drop-down part) while selected.
  static const DWORD kArrowStyle = 0x100;

  CSkinTabCtrlItem() = default;
  ~CSkinTabCtrlItem();
  CSkinTabCtrlItem(const CSkinTabCtrlItem&) = delete;
  CSkinTabCtrlItem& operator=(const CSkinTabCtrlItem&) = delete;

  // Gives every image back to the render manager.
  void ReleaseImages();
  bool HasArrow() const { return (m_dwStyle & kArrowStyle) != 0; }

  int m_nID = 0;
  DWORD m_dwStyle = 0;
  int m_nWidth = 0;
  int m_nHeight = 0;
  int m_nLeftWidth = 0;   // the arrow's x offset within the tab
  int m_nRightWidth = 0;  // the arrow's width
  int m_nPadding = 0;     // gap after the tab
  std::wstring m_strText;
  std::wstring m_strToolTipText;
  CImageEx* m_lpBgImgN = nullptr;
  CImageEx* m_lpBgImgH = nullptr;
  CImageEx* m_lpBgImgD = nullptr;  // selected
  CImageEx* m_lpArrowImgH = nullptr;
  CImageEx* m_lpArrowImgD = nullptr;  // pressed
  CImageEx* m_lpIconImg = nullptr;
  CImageEx* m_lpSelIconImg = nullptr;
};
