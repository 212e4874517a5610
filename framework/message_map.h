// Message maps: each class with a map lists (message, code, id range, thunk)
// entries; dispatch searches the class's own entries first and then its base
// class's map, so a derived handler wins and can chain to the base handler
// by calling it by name.
#pragma once
#include <windows.h>
#include <commctrl.h>

class CWnd;

// Calls one handler for one message. Answers false when the handler declined
// the message (it then goes on to the base maps and to default processing).
using AFX_MSG_THUNK = bool (*)(CWnd* wnd, WPARAM wParam, LPARAM lParam, LRESULT* result);

struct AFX_MSGMAP_ENTRY {
  UINT nMessage;  // window message (or a reflected one: WM_REFLECT_BASE + message)
  UINT nCode;     // notification code for WM_COMMAND and WM_NOTIFY entries
  UINT nID;       // first control id for WM_COMMAND and WM_NOTIFY entries
  UINT nLastID;   // last control id of the range
  AFX_MSG_THUNK pfn;
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

// Messages that a parent sends back to the child that caused them.
#define WM_REFLECT_BASE 0xBC00
// The one key under which all WM_CTLCOLORxxx messages are looked up.
#define AFX_WM_CTLCOLOR 0x0019

#define DECLARE_MESSAGE_MAP()                   \
 protected:                                     \
  static const AFX_MSGMAP* GetThisMessageMap(); \
  virtual const AFX_MSGMAP* GetMessageMap() const;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                      \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                                 \
    typedef theClass ThisClass;                                                     \
    typedef baseClass TheBaseClass;                                                 \
    static_assert(sizeof(ThisClass) > 0, "complete class");                         \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {
#define END_MESSAGE_MAP()                                                                       \
  { 0, 0, 0, 0, nullptr }                                                                       \
  }                                                                                             \
  ;                                                                                             \
  static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
  return &messageMap;                                                                           \
  }

// A captureless lambda converted to AFX_MSG_THUNK; `self` is the object as
// the map's class, `wp`/`lp` the message parameters, `res` the answer.
#define AFX_THUNK(...)                                       \
  [](CWnd* w_, WPARAM wp, LPARAM lp, LRESULT* res) -> bool { \
    ThisClass* self = static_cast<ThisClass*>(w_);           \
    (void)self;                                              \
    (void)wp;                                                \
    (void)lp;                                                \
    (void)res;                                               \
    __VA_ARGS__;                                             \
    return true;                                             \
  }

#define AFX_MSG_ENTRY(msg, ...) {msg, 0, 0, 0, AFX_THUNK(__VA_ARGS__)},

// Window messages.
#define ON_WM_CREATE() AFX_MSG_ENTRY(WM_CREATE, *res = self->OnCreate(reinterpret_cast<LPCREATESTRUCTW>(lp)))
#define ON_WM_DESTROY() AFX_MSG_ENTRY(WM_DESTROY, self->OnDestroy())
#define ON_WM_CLOSE() AFX_MSG_ENTRY(WM_CLOSE, self->OnClose())
#define ON_WM_PAINT() AFX_MSG_ENTRY(WM_PAINT, self->OnPaint())
#define ON_WM_NCPAINT() AFX_MSG_ENTRY(WM_NCPAINT, self->OnNcPaint())
#define ON_WM_ERASEBKGND()                                                                                      \
  AFX_MSG_ENTRY(WM_ERASEBKGND, CDC dc_; dc_.Attach(reinterpret_cast<HDC>(wp)); *res = self->OnEraseBkgnd(&dc_); \
                dc_.Detach())
#define ON_WM_MOUSEMOVE() AFX_MSG_ENTRY(WM_MOUSEMOVE, self->OnMouseMove(static_cast<UINT>(wp), CPoint(lp)))
#define ON_WM_MOUSELEAVE() AFX_MSG_ENTRY(WM_MOUSELEAVE, self->OnMouseLeave())
#define ON_WM_MOUSEHOVER() AFX_MSG_ENTRY(WM_MOUSEHOVER, self->OnMouseHover(static_cast<UINT>(wp), CPoint(lp)))
#define ON_WM_MOUSEWHEEL() \
  AFX_MSG_ENTRY(WM_MOUSEWHEEL, *res = self->OnMouseWheel(LOWORD(wp), static_cast<short>(HIWORD(wp)), CPoint(lp)))
#define ON_WM_LBUTTONDOWN() AFX_MSG_ENTRY(WM_LBUTTONDOWN, self->OnLButtonDown(static_cast<UINT>(wp), CPoint(lp)))
#define ON_WM_LBUTTONUP() AFX_MSG_ENTRY(WM_LBUTTONUP, self->OnLButtonUp(static_cast<UINT>(wp), CPoint(lp)))
#define ON_WM_LBUTTONDBLCLK() AFX_MSG_ENTRY(WM_LBUTTONDBLCLK, self->OnLButtonDblClk(static_cast<UINT>(wp), CPoint(lp)))
#define ON_WM_RBUTTONDOWN() AFX_MSG_ENTRY(WM_RBUTTONDOWN, self->OnRButtonDown(static_cast<UINT>(wp), CPoint(lp)))
#define ON_WM_RBUTTONUP() AFX_MSG_ENTRY(WM_RBUTTONUP, self->OnRButtonUp(static_cast<UINT>(wp), CPoint(lp)))
#define ON_WM_SETFOCUS() AFX_MSG_ENTRY(WM_SETFOCUS, self->OnSetFocus(CWnd::FromHandle(reinterpret_cast<HWND>(wp))))
#define ON_WM_KILLFOCUS() AFX_MSG_ENTRY(WM_KILLFOCUS, self->OnKillFocus(CWnd::FromHandle(reinterpret_cast<HWND>(wp))))
#define ON_WM_TIMER() AFX_MSG_ENTRY(WM_TIMER, self->OnTimer(static_cast<UINT_PTR>(wp)))
#define ON_WM_SIZE()     \
  AFX_MSG_ENTRY(WM_SIZE, \
                self->OnSize(static_cast<UINT>(wp), static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))))
#define ON_WM_MOVE() \
  AFX_MSG_ENTRY(WM_MOVE, self->OnMove(static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))))
#define ON_WM_SETCURSOR()     \
  AFX_MSG_ENTRY(WM_SETCURSOR, \
                *res = self->OnSetCursor(CWnd::FromHandle(reinterpret_cast<HWND>(wp)), LOWORD(lp), HIWORD(lp)))
#define ON_WM_NCHITTEST() AFX_MSG_ENTRY(WM_NCHITTEST, *res = self->OnNcHitTest(CPoint(lp)))
#define ON_WM_NCCALCSIZE() \
  AFX_MSG_ENTRY(WM_NCCALCSIZE, self->OnNcCalcSize(static_cast<BOOL>(wp), reinterpret_cast<NCCALCSIZE_PARAMS*>(lp)))
#define ON_WM_NCLBUTTONDOWN() AFX_MSG_ENTRY(WM_NCLBUTTONDOWN, self->OnNcLButtonDown(static_cast<UINT>(wp), CPoint(lp)))
#define ON_WM_NCLBUTTONUP() AFX_MSG_ENTRY(WM_NCLBUTTONUP, self->OnNcLButtonUp(static_cast<UINT>(wp), CPoint(lp)))
#define ON_WM_ENABLE() AFX_MSG_ENTRY(WM_ENABLE, self->OnEnable(static_cast<BOOL>(wp)))
#define ON_WM_ACTIVATE() \
  AFX_MSG_ENTRY(WM_ACTIVATE, self->OnActivate(LOWORD(wp), CWnd::FromHandle(reinterpret_cast<HWND>(lp)), HIWORD(wp)))
#define ON_WM_CANCELMODE() AFX_MSG_ENTRY(WM_CANCELMODE, self->OnCancelMode())
#define ON_WM_GETDLGCODE() AFX_MSG_ENTRY(WM_GETDLGCODE, *res = self->OnGetDlgCode())
#define ON_WM_SYSCOLORCHANGE() AFX_MSG_ENTRY(WM_SYSCOLORCHANGE, self->OnSysColorChange())
#define ON_WM_SHOWWINDOW() \
  AFX_MSG_ENTRY(WM_SHOWWINDOW, self->OnShowWindow(static_cast<BOOL>(wp), static_cast<UINT>(lp)))
#define ON_WM_CAPTURECHANGED() \
  AFX_MSG_ENTRY(WM_CAPTURECHANGED, self->OnCaptureChanged(CWnd::FromHandle(reinterpret_cast<HWND>(lp))))
#define ON_WM_KEYDOWN() AFX_MSG_ENTRY(WM_KEYDOWN, self->OnKeyDown(static_cast<UINT>(wp), LOWORD(lp), HIWORD(lp)))
#define ON_WM_CHAR() AFX_MSG_ENTRY(WM_CHAR, self->OnChar(static_cast<UINT>(wp), LOWORD(lp), HIWORD(lp)))
#define ON_WM_DRAWITEM()                                                                                     \
  AFX_MSG_ENTRY(WM_DRAWITEM, self->OnDrawItem(static_cast<int>(wp), reinterpret_cast<LPDRAWITEMSTRUCT>(lp)); \
                *res = TRUE)
#define ON_WM_MEASUREITEM()                                                                                           \
  AFX_MSG_ENTRY(WM_MEASUREITEM, self->OnMeasureItem(static_cast<int>(wp), reinterpret_cast<LPMEASUREITEMSTRUCT>(lp)); \
                *res = TRUE)
// Parent side of the control colour: OnCtlColor(CDC*, CWnd* control, UINT CTLCOLOR_xxx).
#define ON_WM_CTLCOLOR()                                                                                      \
  AFX_MSG_ENTRY(AFX_WM_CTLCOLOR, CDC dc_; dc_.Attach(reinterpret_cast<HDC>(wp));                              \
                HWND ctl_ = reinterpret_cast<HWND>(lp);                                                       \
                *res = reinterpret_cast<LRESULT>(self->OnCtlColor(                                            \
                    &dc_, CWnd::FromHandle(ctl_), CWnd::CtlColorTypeOf(self->GetCurrentMessage()->message))); \
                dc_.Detach())
// Reflected control colour, handled by the control: CtlColor(CDC*, UINT). A
// null brush declines, and the parent's default applies.
#define ON_WM_CTLCOLOR_REFLECT()                                                         \
  {                                                                                      \
    WM_REFLECT_BASE + AFX_WM_CTLCOLOR, 0, 0, 0,                                          \
        AFX_THUNK(CDC dc_; dc_.Attach(reinterpret_cast<HDC>(wp));                        \
                  HBRUSH b_ = self->CtlColor(&dc_, static_cast<UINT>(lp)); dc_.Detach(); \
                  if (b_ == nullptr) return false; *res = reinterpret_cast<LRESULT>(b_)) \
  }                                                                                      \
  ,

// Any message, user messages included: LRESULT fn(WPARAM, LPARAM).
#define ON_MESSAGE(msg, fn) AFX_MSG_ENTRY(msg, *res = self->fn(wp, lp))

// Commands and control notifications sent to the parent.
#define ON_COMMAND(id, fn) {WM_COMMAND, 0, static_cast<UINT>(id), static_cast<UINT>(id), AFX_THUNK(self->fn())},
#define ON_COMMAND_RANGE(first, last, fn) \
  {WM_COMMAND, 0, static_cast<UINT>(first), static_cast<UINT>(last), AFX_THUNK(self->fn(LOWORD(wp)))},
#define ON_CONTROL(code, id, fn) \
  {WM_COMMAND, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id), AFX_THUNK(self->fn())},
#define ON_BN_CLICKED(id, fn) ON_CONTROL(BN_CLICKED, id, fn)
#define ON_BN_DOUBLECLICKED(id, fn) ON_CONTROL(BN_DOUBLECLICKED, id, fn)
#define ON_EN_CHANGE(id, fn) ON_CONTROL(EN_CHANGE, id, fn)
#define ON_CBN_SELCHANGE(id, fn) ON_CONTROL(CBN_SELCHANGE, id, fn)
#define ON_CBN_DROPDOWN(id, fn) ON_CONTROL(CBN_DROPDOWN, id, fn)
#define ON_LBN_SELCHANGE(id, fn) ON_CONTROL(LBN_SELCHANGE, id, fn)
// void fn(NMHDR*, LRESULT*)
#define ON_NOTIFY(code, id, fn)                                                      \
  {WM_NOTIFY, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id), \
   AFX_THUNK(self->fn(reinterpret_cast<NMHDR*>(lp), res))},

// Notifications reflected back to the control that sent them. The plain
// forms consume the notification; the _EX forms return BOOL, and FALSE lets
// the parent see it as well.
#define ON_CONTROL_REFLECT(code, fn) \
  {WM_REFLECT_BASE + WM_COMMAND, static_cast<UINT>(code), 0, 0, AFX_THUNK(self->fn())},
#define ON_CONTROL_REFLECT_EX(code, fn)                                                                     \
  { WM_REFLECT_BASE + WM_COMMAND, static_cast<UINT>(code), 0, 0, AFX_THUNK(if (!self->fn()) return false) } \
  ,
#define ON_NOTIFY_REFLECT(code, fn) \
  {WM_REFLECT_BASE + WM_NOTIFY, static_cast<UINT>(code), 0, 0, AFX_THUNK(self->fn(reinterpret_cast<NMHDR*>(lp), res))},
#define ON_NOTIFY_REFLECT_EX(code, fn)                                            \
  {                                                                               \
    WM_REFLECT_BASE + WM_NOTIFY, static_cast<UINT>(code), 0, 0,                   \
        AFX_THUNK(if (!self->fn(reinterpret_cast<NMHDR*>(lp), res)) return false) \
  }                                                                               \
  ,
#define ON_BN_CLICKED_REFLECT(fn) ON_CONTROL_REFLECT(BN_CLICKED, fn)
