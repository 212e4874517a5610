/*
 * Wraps the common-controls tool tip window. Create makes the top-most pop-up, and each tool
 * method builds a TTTOOLINFOW that names a tool by its window and id, then sends the matching TTM_
 * message. Later calls must use the same window and id pair that AddTool used, since that pair is
 * all they send.
 */
#include "framework/tooltip_ctrl.h"
#include "framework/controls_common.h"

IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)

namespace {
TTTOOLINFOW ToolOf(CWnd* wnd, UINT_PTR id) {
  TTTOOLINFOW info = {};
  // The size without the reserved field, which older common controls refuse.
  info.cbSize = TTTOOLINFOW_V2_SIZE;
  info.hwnd = wnd->GetSafeHwnd();
  info.uId = id;
  return info;
}
}  // namespace

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style) {
  AfxInitCommonControls();
  return CreateEx(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX | style,
                  CRect(0, 0, 0, 0), parent, 0);
}

BOOL CToolTipCtrl::AddTool(CWnd* wnd, const wchar_t* text, const RECT& rect, UINT_PTR id) {
  TTTOOLINFOW info = ToolOf(wnd, id);
  // No TTF_SUBCLASS: the owner hands its mouse messages over (RelayEvent).
  info.rect = rect;
  // A null text is sent as an empty string rather than as a null pointer.
  info.lpszText = const_cast<wchar_t*>(text != nullptr ? text : L"");
  // TTM_ADDTOOLW answers nonzero on success.
  return static_cast<BOOL>(SendMessage(TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info)));
}

void CToolTipCtrl::DelTool(CWnd* wnd, UINT_PTR id) {
  TTTOOLINFOW info = ToolOf(wnd, id);
  SendMessage(TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::UpdateTipText(const wchar_t* text, CWnd* wnd, UINT_PTR id) {
  TTTOOLINFOW info = ToolOf(wnd, id);
  info.lpszText = const_cast<wchar_t*>(text != nullptr ? text : L"");
  SendMessage(TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::SetToolRect(CWnd* wnd, UINT_PTR id, const RECT& rect) {
  TTTOOLINFOW info = ToolOf(wnd, id);
  info.rect = rect;
  SendMessage(TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&info));
}
