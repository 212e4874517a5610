// CToolTipCtrl: the system's tool tip window, the subset a control needs to
// show one tip per area of itself.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include "framework/wnd.h"

class CToolTipCtrl : public CWnd {
  DECLARE_DYNAMIC(CToolTipCtrl)
 public:
  using CWnd::Create;
  // A pop-up tip window owned by `parent` (TTS_ALWAYSTIP | TTS_NOPREFIX added).
  BOOL Create(CWnd* parent, DWORD style = 0);
  // One tool: the area `rect` of `wnd` (client coordinates), known by `id`.
  BOOL AddTool(CWnd* wnd, const wchar_t* text, const RECT& rect, UINT_PTR id);
  void DelTool(CWnd* wnd, UINT_PTR id);
  void UpdateTipText(const wchar_t* text, CWnd* wnd, UINT_PTR id);
  void SetToolRect(CWnd* wnd, UINT_PTR id, const RECT& rect);
  int SetMaxTipWidth(int width) { return static_cast<int>(SendMessage(TTM_SETMAXTIPWIDTH, 0, width)); }
  void Activate(BOOL active) { SendMessage(TTM_ACTIVATE, active); }
  void Pop() { SendMessage(TTM_POP); }
  // Hands a mouse message of a tool's window to the tip (TTM_RELAYEVENT).
  void RelayEvent(MSG* msg) { SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg)); }
};
