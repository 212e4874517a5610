/*
 * Implements the site of the hosted browser. GetExtraInterface hands out two nested interface
 * objects, which the browser then asks about host behaviour. The document-host handler turns off
 * the context menu and the 3-D border, swallows the keys IsSwallowedPageKey picks, and gives the
 * page the external dispatch object passed at construction. The show-UI handler answers every
 * message box and help request without showing anything.
 */
#include "web/custom_control_site.h"
#include "web/external_dispatch.h"

const IID kIidDocHostShowUI = {0xC4D244B0, 0xD43E, 0x11CF, {0x89, 0x3B, 0x00, 0xAA, 0x00, 0xBD, 0xCE, 0x1A}};

namespace {
bool Held(int key) { return (::GetKeyState(key) & 0x8000) != 0; }
// A key counts when it is the message's own key or is held down at that moment. So Ctrl+P is
// caught whether the message's key is P with Ctrl held or Ctrl with P held.
bool IsKey(const MSG& msg, int key) { return static_cast<int>(msg.wParam) == key || Held(key); }
}  // namespace

bool IsSwallowedPageKey(const MSG& msg) {
  // This is checked before the message type, so a backspace key-up or a WM_CHAR of code 8 is
  // swallowed too.
  if (msg.wParam == VK_BACK) return true;
  if (msg.message != WM_KEYDOWN) return false;
  if (IsKey(msg, VK_F5)) return true;
  return Held(VK_CONTROL) && (IsKey(msg, 'O') || IsKey(msg, 'P') || IsKey(msg, 'N'));
}

CCustomControlSite::CCustomControlSite(COleControlContainer* container, CImpIDispatch* external)
    : COleControlSite(container), external_(external), xDocHostUIHandler_(this, external) {}

IUnknown* CCustomControlSite::GetExtraInterface(REFIID iid) {
  // Both nested objects are members of the site, so the addresses handed out stay valid as long as
  // the site does.
  if (IsEqualIID(iid, IID_IDocHostUIHandler)) return &xDocHostUIHandler_;
  if (IsEqualIID(iid, kIidDocHostShowUI)) return &xDocHostShowUI_;
  return nullptr;
}

// ------------------------------------------------------------ IDocHostUIHandler

// S_OK: the host "showed" it, so the browser shows no menu of its own.
STDMETHODIMP CCustomControlSite::XDocHostUIHandler::ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*) {
  return S_OK;
}

STDMETHODIMP CCustomControlSite::XDocHostUIHandler::GetHostInfo(DOCHOSTUIINFO* info) {
  if (info == nullptr) return E_POINTER;
  // Assigns the flags rather than adding to them, so any flag the browser had set is dropped.
  info->dwFlags = DOCHOSTUIFLAG_NO3DBORDER;
  info->dwDoubleClick = DOCHOSTUIDBLCLK_DEFAULT;
  return S_OK;
}

STDMETHODIMP CCustomControlSite::XDocHostUIHandler::ShowUI(DWORD, IOleInPlaceActiveObject*, IOleCommandTarget*,
                                                           IOleInPlaceFrame*, IOleInPlaceUIWindow*) {
  return S_OK;
}
STDMETHODIMP CCustomControlSite::XDocHostUIHandler::HideUI() { return S_OK; }
STDMETHODIMP CCustomControlSite::XDocHostUIHandler::UpdateUI() { return S_OK; }
STDMETHODIMP CCustomControlSite::XDocHostUIHandler::EnableModeless(BOOL) { return E_NOTIMPL; }
STDMETHODIMP CCustomControlSite::XDocHostUIHandler::OnDocWindowActivate(BOOL) { return E_NOTIMPL; }
STDMETHODIMP CCustomControlSite::XDocHostUIHandler::OnFrameWindowActivate(BOOL) { return E_NOTIMPL; }
STDMETHODIMP CCustomControlSite::XDocHostUIHandler::ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) {
  return E_NOTIMPL;
}

STDMETHODIMP CCustomControlSite::XDocHostUIHandler::TranslateAccelerator(LPMSG msg, const GUID*, DWORD) {
  // S_OK tells the browser the key was handled, so it does nothing with it; S_FALSE lets the key
  // through.
  return msg != nullptr && IsSwallowedPageKey(*msg) ? S_OK : S_FALSE;
}

STDMETHODIMP CCustomControlSite::XDocHostUIHandler::GetOptionKeyPath(LPOLESTR* key, DWORD) {
  if (key != nullptr) *key = nullptr;
  return E_NOTIMPL;
}
STDMETHODIMP CCustomControlSite::XDocHostUIHandler::GetDropTarget(IDropTarget*, IDropTarget** replacement) {
  if (replacement != nullptr) *replacement = nullptr;
  return E_NOTIMPL;
}

STDMETHODIMP CCustomControlSite::XDocHostUIHandler::GetExternal(IDispatch** external) {
  if (external == nullptr) return E_POINTER;
  *external = external_;
  // A site built with a null external object gives the page none: a null out pointer, S_FALSE, and
  // no reference taken.
  if (*external == nullptr) return S_FALSE;
  (*external)->AddRef();
  return S_OK;
}

STDMETHODIMP CCustomControlSite::XDocHostUIHandler::TranslateUrl(DWORD, LPWSTR, LPWSTR* translated) {
  if (translated != nullptr) *translated = nullptr;
  return E_NOTIMPL;
}
STDMETHODIMP CCustomControlSite::XDocHostUIHandler::FilterDataObject(IDataObject*, IDataObject** replacement) {
  if (replacement != nullptr) *replacement = nullptr;
  return E_NOTIMPL;
}

// ------------------------------------------------------------ IDocHostShowUI

// The page's alerts and help are never shown.
STDMETHODIMP CCustomControlSite::XDocHostShowUI::ShowMessage(HWND, LPOLESTR, LPOLESTR, DWORD, LPOLESTR, DWORD,
                                                             LRESULT*) {
  // Returning S_OK without touching result reports the box as already shown, so the browser shows
  // none of its own.
  return S_OK;
}
STDMETHODIMP CCustomControlSite::XDocHostShowUI::ShowHelp(HWND, LPOLESTR, UINT, DWORD, POINT, IDispatch*) {
  return S_OK;
}
