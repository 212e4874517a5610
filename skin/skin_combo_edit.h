// CSkinComboBox_Edit: the edit part of a skinned combo box. It tells its
// combo box when the mouse enters and leaves it, shows the combo box's grey
// hint while empty and unfocused, and, when read-only (a drop list), passes
// clicks to the combo box and keeps neither caret nor selection.
#pragma once
#include "framework/controls_basic.h"
#include "skin/edit_colours.h"
#include "skin/placeholder_text.h"
#include "skin/skin_control.h"
#include "skin/veneer_export.h"

class VENEER_API CSkinComboBox_Edit : public CEdit, public ISkinControl {
 public:
  CSkinComboBox_Edit();
  ~CSkinComboBox_Edit() override;

  void SetOwnerWnd(HWND owner) { m_hOwnerWnd = owner; }
  void SetDefaultText(const wchar_t* text);
  BOOL IsDefaultText() const { return m_placeholder.IsShown() ? TRUE : FALSE; }
  void SetDefaultTextMode(int on);
  BOOL SetBackGroundColor(COLORREF colour);
  // The colour of the text while the edit is read-only.
  void SetReadOnlyText(COLORREF colour) { m_colReadOnlyText = colour; }
  COLORREF GetTextColour() const { return IsReadOnly() ? m_colReadOnlyText : m_colNormalText; }
  bool IsReadOnly() const { return (GetStyle() & ES_READONLY) != 0; }
  // Reflected control colour: the text colour of the current mode, the
  // background colour and its brush.
  HBRUSH CtlColor(CDC* dc, UINT ctlType);

 protected:
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  void OnMouseMove(UINT flags, CPoint point);
  void OnMouseLeave();
  void OnSetFocus(CWnd* old);
  void OnKillFocus(CWnd* next);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonDblClk(UINT flags, CPoint point);
  BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
  void OnLButtonUp(UINT flags, CPoint point) { CEdit::OnLButtonUp(flags, point); }
  // The wheel turned over the edit moves the combo box's selection (the
  // system's edit would keep it for itself).
  LRESULT OnMouseWheelToOwner(WPARAM wParam, LPARAM lParam);

  DECLARE_MESSAGE_MAP()

 private:
  HWND m_hOwnerWnd = nullptr;
  bool m_bMouseTracking = false;
  CPlaceholderText m_placeholder;
  CEditColours m_colours;
};
