// CSkinButton: a button drawn from state images, as a push button, a
// check-style button, an icon button or a menu button.
#pragma once
#include "framework/controls_basic.h"
#include "skin/skin_control.h"
#include "skin/veneer_export.h"

// Kinds passed to SetButtonType. They are kept as a plain int in m_nBtnType, which starts at
// en_PushButton, so that int holds the explicit values 0 to 4.
enum UI_BUTTON_TYPE {
  en_PushButton = 0,
  en_CheckButton = 1,
  en_RadioButton = 2,  // drawn exactly like the check-style button
  en_IconButton = 3,
  en_MenuButton = 4,
};

class VENEER_API CSkinButton : public CButton, public ISkinControl {
 public:
  CSkinButton();
  ~CSkinButton() override;

  // Only stores the kind: no Invalidate is issued here, so a window that is already shown is not
  // repainted by this call.
  void SetButtonType(UI_BUTTON_TYPE type) { m_nBtnType = type; }
  // Only the normal image is required; the hover, pressed and focus images and the margins default
  // to nullptr.
  BOOL SetBackImage(const wchar_t* normal, const wchar_t* hover = nullptr, const wchar_t* pressed = nullptr,
                    const wchar_t* focus = nullptr, RECT* margins = nullptr);
  BOOL SetCheckImage(const wchar_t* unchecked, const wchar_t* uncheckedHover, const wchar_t* checked,
                     const wchar_t* checkedHover);
  BOOL SetIconImage(const wchar_t* path);
  BOOL SetMenuImage(const wchar_t* path);
  // Keeps the menu handle exactly as given.
  void SetMenu(HMENU menu) { m_hMenu = menu; }
  void SetSize(int cx, int cy);
#ifdef SKIN_LAUNCHER_BUILD
  // Exists only in builds that define SKIN_LAUNCHER_BUILD, as does the m_colTextColor field it
  // sets; other builds have neither.
  void SetTextColor(COLORREF colour) { m_colTextColor = colour; }
#endif

  void DrawPushButton(CDC* dc, RECT& client);
  void DrawCheckButton(CDC* dc, RECT& client);
  void DrawIConButton(CDC* dc, RECT& client);
  void DrawMenuButton(CDC* dc, RECT& client);

 protected:
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  void OnMouseMove(UINT flags, CPoint point);
  void OnMouseLeave();
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnSetFocus(CWnd* old);
  void OnKillFocus(CWnd* next);
  BOOL OnEraseBkgnd(CDC* dc);
  void OnDestroy();
  void OnPaint();

  DECLARE_MESSAGE_MAP()

 private:
  void Redraw();
  void DrawContent(CDC* dc, const RECT& client, bool applyTextColour);
  void ReleaseImages();

  CImageEx* m_pBackImgN = nullptr;
  CImageEx* m_pBackImgH = nullptr;
  CImageEx* m_pBackImgD = nullptr;  // pressed
  CImageEx* m_pBackImgF = nullptr;  // focused
  CImageEx* m_pCheckImgN = nullptr;
  CImageEx* m_pCheckImgH = nullptr;
  CImageEx* m_pCheckImgTickN = nullptr;
  CImageEx* m_pCheckImgTickH = nullptr;
  CImageEx* m_pArrowImg = nullptr;
  CImageEx* m_pIconImg = nullptr;
  bool m_bFocus = false;
  bool m_bPress = false;
  bool m_bHover = false;
  bool m_bMouseTracking = false;
  // Held as an int rather than UI_BUTTON_TYPE, so any value SetButtonType passes is stored
  // unchanged.
  int m_nBtnType = en_PushButton;
  // Starts as DT_CENTER, a DrawText alignment flag.
  UINT m_nTextFormat = DT_CENTER;
  HMENU m_hMenu = nullptr;
#ifdef SKIN_LAUNCHER_BUILD
  COLORREF m_colTextColor = RGB(0, 0, 0);
#endif
};
