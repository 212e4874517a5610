// CSkinEdit: an edit box whose frame is drawn from images in its non-client
// area, with an optional clickable icon at its right end (a click posts
// WM_COMMAND with the edit's id to the parent) and a grey hint shown while
// it is empty and unfocused. Password edits keep masking what is typed: the
// hint takes the mask character off only while it shows.
#pragma once
#include "framework/controls_basic.h"
#include "skin/edit_colours.h"
#include "skin/placeholder_text.h"
#include "skin/skin_control.h"
#include "skin/veneer_export.h"

class VENEER_API CSkinEdit : public CEdit, public ISkinControl {
 public:
  CSkinEdit();
  ~CSkinEdit() override;

  using CWnd::Create;
  // An "EDIT" child with a client edge, visible, tab stop, automatic
  // horizontal scroll, plus `style`.
  virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

  BOOL SetBackNormalImage(const wchar_t* path, RECT* margins = nullptr);
  BOOL SetBackHotImage(const wchar_t* path, RECT* margins = nullptr);
  BOOL SetIconImage(const wchar_t* path, bool handCursor = false);
  // Left and top inset of the text area (applies while an icon is shown).
  void SetClientPoint(CPoint inset);
  // The icon column in screen coordinates.
  void GetIconRect(RECT& out);

  void SetDefaultText(const wchar_t* text);
  void SetDefaultTextMode(int on);
  // Whether the hint is shown (the window text is then the hint, not input).
  BOOL IsDefaultText() const { return m_placeholder.IsShown() ? TRUE : FALSE; }
  BOOL SetBackGroundColor(COLORREF colour);
  // Reflected control colour: hint or normal text colour, the background
  // colour and its brush.
  HBRUSH CtlColor(CDC* dc, UINT ctlType);

 protected:
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  void OnMouseMove(UINT flags, CPoint point);
  void OnMouseLeave();
  void OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params);
  void OnNcPaint();
  BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnDestroy();
  void OnSetFocus(CWnd* old);
  void OnKillFocus(CWnd* next);
  BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
  LRESULT OnNcHitTest(CPoint point);
  void OnNcLButtonUp(UINT hitTest, CPoint point);

  DECLARE_MESSAGE_MAP()

 private:
  void Redraw();
  void FrameChanged();
  bool HasIcon() const;
  bool OverIcon(CPoint screenPoint);

  CImageEx* m_pBackImgN = nullptr;
  CImageEx* m_pBackImgH = nullptr;
  CImageEx* m_pIconImg = nullptr;
  int m_nIconWidth = 0;
  bool m_bHandCursor = false;
  bool m_bFocus = false;
  bool m_bHover = false;
  bool m_bMouseTracking = false;
  bool m_bPress = false;
  CPlaceholderText m_placeholder;
  CPoint m_ptClient;
  CEditColours m_colours;
};
