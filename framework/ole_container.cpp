/*
 * Keeps the program's single OLE control manager in a namespace-level pointer and implements the
 * in-place frame that hosted controls call back into. COccManager allocates containers and sites
 * with new. The container answers IUnknown, IOleWindow, IOleInPlaceUIWindow and IOleInPlaceFrame
 * with one pointer and names the top-level window of its CWnd as the frame. It declines border
 * space and accepts menu, status and modeless requests without acting on them.
 */
#include "framework/ole_container.h"
#include "framework/ole_control_site.h"
#include "framework/wnd.h"

namespace {
COccManager* g_occManager = nullptr;
}  // namespace

// AfxGetOccManager answers null until this is called; passing null clears the manager.
void AfxEnableControlContainer(COccManager* manager) { g_occManager = manager; }
COccManager* AfxGetOccManager() { return g_occManager; }

COleControlContainer* COccManager::CreateContainer(CWnd* wnd) { return new COleControlContainer(wnd); }
COleControlSite* COccManager::CreateSite(COleControlContainer* container) { return new COleControlSite(container); }

// ------------------------------------------------------------ container

COleControlContainer::COleControlContainer(CWnd* wnd) : m_wnd(wnd) {}

// Null both when there is no CWnd and when the CWnd has no window yet.
HWND COleControlContainer::GetSafeHwnd() const { return m_wnd != nullptr ? m_wnd->GetSafeHwnd() : nullptr; }

STDMETHODIMP COleControlContainer::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  // The four interfaces form a single inheritance chain, so the IOleInPlaceFrame pointer serves
  // for each of them.
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IOleWindow) || IsEqualIID(iid, IID_IOleInPlaceUIWindow) ||
      IsEqualIID(iid, IID_IOleInPlaceFrame)) {
    *out = static_cast<IOleInPlaceFrame*>(this);
    AddRef();
    return S_OK;
  }
  return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) COleControlContainer::AddRef() { return ++m_refs; }
// The count stops at zero, and reaching zero does not delete the object.
STDMETHODIMP_(ULONG) COleControlContainer::Release() { return m_refs > 0 ? --m_refs : 0; }

STDMETHODIMP COleControlContainer::GetWindow(HWND* hwnd) {
  if (hwnd == nullptr) return E_POINTER;
  // The frame is the top-level window that holds the container window.
  HWND own = GetSafeHwnd();
  *hwnd = own != nullptr ? ::GetAncestor(own, GA_ROOT) : nullptr;
  // E_FAIL when the container has no window, because GetAncestor then has nothing to walk.
  return *hwnd != nullptr ? S_OK : E_FAIL;
}

STDMETHODIMP COleControlContainer::ContextSensitiveHelp(BOOL) { return E_NOTIMPL; }
// No toolbars or borders for hosted controls.
STDMETHODIMP COleControlContainer::GetBorder(LPRECT) { return INPLACE_E_NOTOOLSPACE; }
STDMETHODIMP COleControlContainer::RequestBorderSpace(LPCBORDERWIDTHS) { return INPLACE_E_NOTOOLSPACE; }
STDMETHODIMP COleControlContainer::SetBorderSpace(LPCBORDERWIDTHS) { return E_NOTIMPL; }

STDMETHODIMP COleControlContainer::SetActiveObject(IOleInPlaceActiveObject* active, LPCOLESTR) {
  // The previous active object is dropped first, so a null argument simply clears it.
  m_active.reset();
  if (active != nullptr) {
    // AddRef gives m_active its own reference to the caller's object.
    active->AddRef();
    *m_active.out() = active;
  }
  return S_OK;
}

// The controls get no share of a menu bar: the windows that host them have none.
STDMETHODIMP COleControlContainer::InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) { return S_OK; }
STDMETHODIMP COleControlContainer::SetMenu(HMENU, HOLEMENU, HWND) { return S_OK; }
STDMETHODIMP COleControlContainer::RemoveMenus(HMENU) { return S_OK; }
STDMETHODIMP COleControlContainer::SetStatusText(LPCOLESTR) { return S_OK; }
STDMETHODIMP COleControlContainer::EnableModeless(BOOL) { return S_OK; }
// S_FALSE tells the control that the frame did not translate the keystroke.
STDMETHODIMP COleControlContainer::TranslateAccelerator(LPMSG, WORD) { return S_FALSE; }
