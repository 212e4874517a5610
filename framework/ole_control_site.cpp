/*
 * Hosts one OLE control in a container window, serving as its client site, its in-place site and
 * the source of its ambient properties. CreateControl creates the object, makes this site its
 * client site, initialises it, activates it in place in the container's window, then takes the
 * control's window from IOleInPlaceObject and subclasses it with the caller's CWnd; DestroyControl
 * undoes those steps in reverse order. While it is being activated, the control calls back into
 * the in-place site methods, which read the container and the m_rect that CreateControl and
 * SetPosition keep. Every interface shares one identity and a reference count that keeps nothing
 * alive. The destructor deletes the container.
 */
#include "framework/ole_control_site.h"
#include <olectl.h>
#include "framework/ole_container.h"
#include "framework/wnd.h"

COleControlSite::COleControlSite(COleControlContainer* container) : m_container(container) {}

COleControlSite::~COleControlSite() {
  // The control is closed and released first, while the container it received as its frame still
  // exists.
  DestroyControl();
  delete m_container;
}

BOOL COleControlSite::CreateControl(CWnd* wndCtrl, REFCLSID clsid, DWORD style, const RECT& rect, UINT id) {
  // One control per site: a second call on a site that already holds an object returns FALSE and
  // leaves the first control alone.
  if (m_object || wndCtrl == nullptr || m_container == nullptr || m_container->GetSafeHwnd() == nullptr) return FALSE;
  if (FAILED(::CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject, m_object.out_void())))
    return FALSE;
  m_rect = rect;
  // The client site is set before InitNew and DoVerb, so initialisation and activation can already
  // call back into this site.
  m_object->SetClientSite(this);
  ComRef<IPersistStreamInit> persist;
  // A control without IPersistStreamInit is still used, just not initialised.
  if (SUCCEEDED(m_object->QueryInterface(IID_IPersistStreamInit, persist.out_void()))) persist->InitNew();
  m_object->SetHostNames(L"", nullptr);

  HWND parent = m_container->GetSafeHwnd();
  RECT pos = m_rect;
  // `done` keeps the first failure: the show verb runs only after a successful activation, and
  // only for WS_VISIBLE.
  HRESULT done = m_object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, this, 0, parent, &pos);
  if (SUCCEEDED(done) && (style & WS_VISIBLE)) done = m_object->DoVerb(OLEIVERB_SHOW, nullptr, this, 0, parent, &pos);
  // OnInPlaceActivate normally fills m_inPlace during DoVerb; this query covers a control that
  // never called it.
  if (SUCCEEDED(done) && !m_inPlace) m_object->QueryInterface(IID_IOleInPlaceObject, m_inPlace.out_void());
  if (SUCCEEDED(done) && m_inPlace) m_inPlace->GetWindow(&m_hWndCtrl);
  // Subclassing fails if another CWnd already owns the control's window. Every failure ends in
  // DestroyControl, so FALSE leaves no object behind.
  if (FAILED(done) || m_hWndCtrl == nullptr || !wndCtrl->SubclassWindow(m_hWndCtrl)) {
    DestroyControl();
    return FALSE;
  }
  // Set only after subclassing has succeeded, so the cleanup above never unsubclasses a window
  // this site did not subclass.
  m_wndCtrl = wndCtrl;
  ::SetWindowLongPtrW(m_hWndCtrl, GWLP_ID, static_cast<LONG_PTR>(id));
  SetPosition(m_rect);
  // Hides the window in case in-place activation left it visible.
  if (!(style & WS_VISIBLE)) ::ShowWindow(m_hWndCtrl, SW_HIDE);
  return TRUE;
}

// Each step is guarded and clears its member, so a second call finds nothing left to do.
void COleControlSite::DestroyControl() {
  if (m_wndCtrl != nullptr) {
    // The control destroys its window itself when it is closed.
    if (m_wndCtrl->GetSafeHwnd() != nullptr) m_wndCtrl->UnsubclassWindow();
    m_wndCtrl = nullptr;
  }
  if (m_inPlace) {
    m_inPlace->InPlaceDeactivate();
    m_inPlace.reset();
  }
  if (m_object) {
    m_object->Close(OLECLOSE_NOSAVE);
    // Runs after Close, so the control drops its pointer to this site before the site can be
    // deleted.
    m_object->SetClientSite(nullptr);
    m_object.reset();
  }
  // CWnd::DestroyControlSite reads the window handle before it deletes the site.
  m_hWndCtrl = nullptr;
}

BOOL COleControlSite::PreTranslateMessage(MSG* msg) {
  if (msg == nullptr || msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST) return FALSE;
  IOleInPlaceActiveObject* active = m_container != nullptr ? m_container->GetActiveObject() : nullptr;
  // Only S_OK counts as handled; S_FALSE or an error lets the message go on.
  return active != nullptr && active->TranslateAccelerator(msg) == S_OK;
}

void COleControlSite::SetPosition(const RECT& rect) {
  m_rect = rect;
  if (m_inPlace) {
    RECT pos = m_rect;
    // Position and clip rectangles are the same, so the control is clipped to exactly its own
    // area.
    m_inPlace->SetObjectRects(&pos, &pos);
  }
}

HRESULT COleControlSite::InvokeHelper(DISPID dispid, WORD flags, VARIANTARG* args, UINT argCount, VARIANT* result) {
  if (!m_object) return E_UNEXPECTED;
  ComRef<IDispatch> automation;
  HRESULT found = m_object->QueryInterface(IID_IDispatch, automation.out_void());
  if (FAILED(found)) return found;
  DISPPARAMS params = {args, nullptr, argCount, 0};
  DISPID named = DISPID_PROPERTYPUT;
  // An IDispatch property put must name its value with DISPID_PROPERTYPUT. For example, setting a
  // property with one value gives args[0] = value, cArgs 1, cNamedArgs 1. Gets and method calls
  // pass positional arguments only.
  if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
    params.rgdispidNamedArgs = &named;
    params.cNamedArgs = 1;
  }
  return automation->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, nullptr, nullptr);
}

// ------------------------------------------------------------ identity

HRESULT COleControlSite::ExternalQueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  // IUnknown is always answered with the IOleClientSite pointer. As a result, every query for it,
  // including one made through a COleSiteInterface, gives the same identity.
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IOleClientSite)) {
    *out = static_cast<IOleClientSite*>(this);
  } else if (IsEqualIID(iid, IID_IOleWindow) || IsEqualIID(iid, IID_IOleInPlaceSite)) {
    *out = static_cast<IOleInPlaceSite*>(this);
  } else if (IsEqualIID(iid, IID_IDispatch)) {
    *out = static_cast<IDispatch*>(this);
  } else if (IUnknown* extra = GetExtraInterface(iid)) {
    *out = extra;
  } else {
    return E_NOINTERFACE;
  }
  // AddRef goes through the returned pointer; for the site's own interfaces and COleSiteInterface
  // objects this reaches ExternalAddRef.
  static_cast<IUnknown*>(*out)->AddRef();
  return S_OK;
}

ULONG COleControlSite::ExternalAddRef() { return ++m_refs; }
// The count stops at zero and never deletes the site; the CWnd that hosts it deletes it.
ULONG COleControlSite::ExternalRelease() { return m_refs > 0 ? --m_refs : 0; }

STDMETHODIMP COleControlSite::QueryInterface(REFIID iid, void** out) { return ExternalQueryInterface(iid, out); }
STDMETHODIMP_(ULONG) COleControlSite::AddRef() { return ExternalAddRef(); }
STDMETHODIMP_(ULONG) COleControlSite::Release() { return ExternalRelease(); }

IUnknown* COleControlSite::GetExtraInterface(REFIID) { return nullptr; }

// ------------------------------------------------------------ client site

STDMETHODIMP COleControlSite::SaveObject() { return E_NOTIMPL; }

STDMETHODIMP COleControlSite::GetMoniker(DWORD, DWORD, IMoniker** moniker) {
  if (moniker != nullptr) *moniker = nullptr;
  return E_NOTIMPL;
}

STDMETHODIMP COleControlSite::GetContainer(IOleContainer** container) {
  if (container != nullptr) *container = nullptr;
  // No IOleContainer is offered, so the control cannot enumerate sibling objects.
  return E_NOINTERFACE;
}

STDMETHODIMP COleControlSite::ShowObject() { return S_OK; }
STDMETHODIMP COleControlSite::OnShowWindow(BOOL) { return S_OK; }
STDMETHODIMP COleControlSite::RequestNewObjectLayout() { return E_NOTIMPL; }

// ------------------------------------------------------------ in-place site

STDMETHODIMP COleControlSite::GetWindow(HWND* hwnd) {
  if (hwnd == nullptr) return E_POINTER;
  *hwnd = m_container != nullptr ? m_container->GetSafeHwnd() : nullptr;
  // E_FAIL when the container has no window (yet), with *hwnd left null.
  return *hwnd != nullptr ? S_OK : E_FAIL;
}

STDMETHODIMP COleControlSite::ContextSensitiveHelp(BOOL) { return E_NOTIMPL; }
STDMETHODIMP COleControlSite::CanInPlaceActivate() { return S_OK; }

STDMETHODIMP COleControlSite::OnInPlaceActivate() {
  m_inPlaceActive = true;
  // m_inPlace is taken here, early, so SetPosition and OnPosRectChange can reach the control while
  // it is still activating.
  if (!m_inPlace && m_object) m_object->QueryInterface(IID_IOleInPlaceObject, m_inPlace.out_void());
  return S_OK;
}

STDMETHODIMP COleControlSite::OnUIActivate() { return S_OK; }

STDMETHODIMP COleControlSite::GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** doc, LPRECT posRect,
                                               LPRECT clipRect, LPOLEINPLACEFRAMEINFO frameInfo) {
  // Nothing is written when any out pointer is missing.
  if (frame == nullptr || doc == nullptr || posRect == nullptr || clipRect == nullptr || frameInfo == nullptr)
    return E_POINTER;
  *frame = m_container;
  // The out-parameter rule requires an AddRef; the container's count only counts, so it does not
  // extend its life.
  if (m_container != nullptr) m_container->AddRef();
  *doc = nullptr;  // the frame is the document window too
  *posRect = m_rect;
  *clipRect = m_rect;
  frameInfo->fMDIApp = FALSE;
  HWND frameWindow = nullptr;
  if (m_container != nullptr) m_container->GetWindow(&frameWindow);
  frameInfo->hwndFrame = frameWindow;
  // No accelerator table is shared with the control.
  frameInfo->haccel = nullptr;
  frameInfo->cAccelEntries = 0;
  return S_OK;
}

STDMETHODIMP COleControlSite::Scroll(SIZE) { return E_NOTIMPL; }
STDMETHODIMP COleControlSite::OnUIDeactivate(BOOL) { return S_OK; }

STDMETHODIMP COleControlSite::OnInPlaceDeactivate() {
  m_inPlaceActive = false;
  return S_OK;
}

STDMETHODIMP COleControlSite::DiscardUndoState() { return S_OK; }
STDMETHODIMP COleControlSite::DeactivateAndUndo() {
  if (m_inPlace) m_inPlace->UIDeactivate();
  return S_OK;
}

STDMETHODIMP COleControlSite::OnPosRectChange(LPCRECT posRect) {
  if (posRect == nullptr) return E_POINTER;
  // The control's request is granted as is: it is stored and sent back through SetObjectRects.
  SetPosition(*posRect);
  return S_OK;
}

// ------------------------------------------------------------ ambient properties

STDMETHODIMP COleControlSite::GetTypeInfoCount(UINT* count) {
  if (count == nullptr) return E_POINTER;
  *count = 0;
  return S_OK;
}

STDMETHODIMP COleControlSite::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  if (info != nullptr) *info = nullptr;
  return E_NOTIMPL;
}

STDMETHODIMP COleControlSite::GetIDsOfNames(REFIID, LPOLESTR*, UINT count, LCID, DISPID* ids) {
  // Names are never resolved, so a control can reach ambients only by DISPID.
  for (UINT i = 0; ids != nullptr && i < count; ++i) ids[i] = DISPID_UNKNOWN;
  return DISP_E_UNKNOWNNAME;
}

STDMETHODIMP COleControlSite::Invoke(DISPID dispid, REFIID, LCID, WORD flags, DISPPARAMS*, VARIANT* result, EXCEPINFO*,
                                     UINT*) {
  // Only property gets are answered; result is initialised to VT_EMPTY before GetAmbientProperty
  // fills it.
  if (!(flags & DISPATCH_PROPERTYGET) || result == nullptr) return DISP_E_MEMBERNOTFOUND;
  ::VariantInit(result);
  return GetAmbientProperty(dispid, result) ? S_OK : DISP_E_MEMBERNOTFOUND;
}

bool COleControlSite::GetAmbientProperty(DISPID dispid, VARIANT* value) {
  auto setBool = [value](bool on) {
    value->vt = VT_BOOL;
    value->boolVal = on ? VARIANT_TRUE : VARIANT_FALSE;
    return true;
  };
  auto setLong = [value](LONG number) {
    value->vt = VT_I4;
    value->lVal = number;
    return true;
  };
  switch (dispid) {
    case DISPID_AMBIENT_USERMODE:
      return setBool(true);  // the program runs, nobody designs it
    case DISPID_AMBIENT_UIDEAD:
      return setBool(false);
    case DISPID_AMBIENT_SHOWGRABHANDLES:
      return setBool(false);
    case DISPID_AMBIENT_SHOWHATCHING:
      return setBool(false);
    case DISPID_AMBIENT_MESSAGEREFLECT:
      return setBool(false);
    case DISPID_AMBIENT_DISPLAYASDEFAULT:
      return setBool(false);
    case DISPID_AMBIENT_SUPPORTSMNEMONICS:
      return setBool(true);
    case DISPID_AMBIENT_LOCALEID:
      return setLong(static_cast<LONG>(::GetUserDefaultLCID()));
    case DISPID_AMBIENT_BACKCOLOR:
      // The COLORREF goes out as a VT_I4; for example, a white window colour 0x00FFFFFF gives lVal
      // 16777215.
      return setLong(static_cast<LONG>(::GetSysColor(COLOR_WINDOW)));
    case DISPID_AMBIENT_FORECOLOR:
      return setLong(static_cast<LONG>(::GetSysColor(COLOR_WINDOWTEXT)));
    default:
      // An unknown DISPID makes Invoke report DISP_E_MEMBERNOTFOUND.
      return false;
  }
}
