// CTTComboBox: a skinned combo box with a tool tip shared by all of them. The
// tip shows the full text of the list item under the mouse (or the item's
// own tip text), of an edit text too wide for the edit, and of the current
// selection while the mouse rests on the box. Items can be disabled (clicks
// on them are swallowed, the wheel skips them), and a drop-down list wider
// than the box can be aligned to its right edge or its middle.
//
// The system draws the items of this combo box: owner-draw styles are taken
// off at creation.
#pragma once
#include <map>
#include <string>
#include <vector>
#include "skin/skin_combo_box.h"
#include "skin/veneer_export.h"

class VENEER_API CTTComboBox : public CSkinComboBox {
 public:
  enum { alignLeft = 0, alignRight = 1, alignMiddle = 2 };

  CTTComboBox();
  ~CTTComboBox() override;

  void SetToolTip(int on) { m_bToolTip = on != 0; }
  void SetAlignStyle(int style) { m_nAlignStyle = style; }
  static void SetTooltipDelay(UINT ms);
  static UINT GetTooltipDelay();
  // The shared tip window (null while no CTTComboBox exists).
  static HWND GetTipWindow();
  void SetTipText(int index, const wchar_t* text);
  BOOL SetDisabledItem(int index, int disabled);
  bool IsItemDisabled(int index) const;
  CEdit* GetEditBox();
  CListBox* GetListBox();

  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  void MeasureItem(LPMEASUREITEMSTRUCT mis) override;

 protected:
  BOOL PreCreateWindow(CREATESTRUCTW& cs) override;
  void PreSubclassWindow() override;

  int OnCreate(LPCREATESTRUCTW cs);
  void OnMouseMove(UINT flags, CPoint point);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnPaint() { CSkinComboBox::OnPaint(); }
  BOOL OnDropDown() { return FALSE; }  // the parent still hears of it
  BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
  void OnSize(UINT type, int cx, int cy) { CSkinComboBox::OnSize(type, cx, cy); }
  void OnDestroy();
  void OnMouseHover(UINT flags, CPoint point);
  void OnMouseLeave();

  DECLARE_MESSAGE_MAP()

 private:
  static LRESULT CALLBACK ListHookProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK EditHookProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CallPrevious(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void InstallHooks();
  void RemoveHooks();
  void ListMouseMove(HWND list, CPoint point);
  void AlignList(WINDOWPOS* pos);
  void EditMouseHover(HWND edit);
  std::wstring TipTextOf(int index) const;
  void HideTip();

  COMBOBOXINFO m_cbi = {};
  bool m_bToolTip = true;
  int m_nAlignStyle = alignLeft;
  std::vector<int> m_disabledItems;
  std::map<int, std::wstring> m_tipTexts;
};
