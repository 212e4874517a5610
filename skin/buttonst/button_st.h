// CButtonST (launcher only): an owner-drawn button that shows one of three
// bitmaps by state, cut out through a mask made from a key colour; as a
// push button or, when its style is a check box, as an image check box.
//
// The button keeps its own copies of the bitmaps it is given: callers keep
// (and delete) theirs, and every bitmap is deleted exactly once.
#pragma once
#include "framework/controls_basic.h"

class CButtonST : public CButton {
 public:
  // Special values of the normal image for SetImages.
  static HBITMAP GreyOfHover() { return reinterpret_cast<HBITMAP>(static_cast<INT_PTR>(-2)); }
  static HBITMAP DarkerOfHover() { return reinterpret_cast<HBITMAP>(static_cast<INT_PTR>(-3)); }

  enum { BTNST_OK = 0, BTNST_INVALIDRESOURCE = 1, BTNST_FAILEDMASK = 2 };

  CButtonST();
  ~CButtonST() override;

  DWORD SetImages(HBITMAP hover, COLORREF hoverKey, HBITMAP normal, COLORREF normalKey, HBITMAP pressed,
                  COLORREF pressedKey);
  void FitToImage();
  DWORD SetCursorResource(UINT id, BOOL repaint = TRUE);
  void SetChecked(int check, BOOL repaint = TRUE);
  int GetChecked() const { return m_nCheck; }

  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  void PreSubclassWindow() override;

  BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
  void OnMouseMove(UINT flags, CPoint point);
  void OnMouseLeave();
  void OnKillFocus(CWnd* next);
  void OnActivate(UINT state, CWnd* other, BOOL minimized);
  void OnEnable(BOOL enable);
  void OnCancelMode();
  UINT OnGetDlgCode();
  void OnSysColorChange();
  LRESULT OnSetStyle(WPARAM style, LPARAM redraw);
  LRESULT OnSetCheck(WPARAM check, LPARAM);
  LRESULT OnGetCheck(WPARAM, LPARAM);
  BOOL OnClicked();
  HBRUSH CtlColor(CDC* dc, UINT type);

  DECLARE_MESSAGE_MAP()

 private:
  struct ImageSlot {
    HBITMAP bitmap = nullptr;
    int width = 0;
    int height = 0;
    HBITMAP mask = nullptr;
    COLORREF key = 0;
  };

  void FreeImages();
  void CancelHover();
  void DrawImage(CDC* dc, const RECT& item, const ImageSlot& slot);

  ImageSlot m_images[3];  // 0 hover (or the box), 1 normal, 2 pressed
  CPoint m_ptImageOrg{3, 3};
  HCURSOR m_hCursor = nullptr;
  BOOL m_bIsFlat = TRUE;
  BOOL m_bAlwaysTrack = TRUE;
  BOOL m_bIsCheckBox = FALSE;
  int m_nCheck = 0;
  BOOL m_bIsDefault = FALSE;
  BOOL m_bMouseOnButton = FALSE;
  BOOL m_bIsPressed = FALSE;
  BOOL m_bIsFocused = FALSE;
  BOOL m_bIsDisabled = FALSE;
  BOOL m_bShowDisabledBitmap = TRUE;
  UINT m_nTypeStyle = 0;
};
