#include "web/browser_events.h"

// {34A715A0-6587-11D0-924A-0020AFC7AC4D}
const IID kDiidWebBrowserEvents2 = {0x34A715A0, 0x6587, 0x11D0, {0x92, 0x4A, 0x00, 0x20, 0xAF, 0xC7, 0xAC, 0x4D}};

namespace {

// The control's connection point of the browser events, or nothing.
bool FindEventPoint(IUnknown* control, ComRef<IConnectionPoint>& point) {
  ComRef<IConnectionPointContainer> container;
  if (control == nullptr || FAILED(control->QueryInterface(IID_IConnectionPointContainer, container.out_void())))
    return false;
  return SUCCEEDED(container->FindConnectionPoint(kDiidWebBrowserEvents2, point.out())) && point;
}

// The object's identity (its IUnknown), not held.
IUnknown* IdentityOf(IUnknown* object) {
  if (object == nullptr) return nullptr;
  IUnknown* identity = nullptr;
  if (FAILED(object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity))) || identity == nullptr)
    return nullptr;
  identity->Release();
  return identity;
}

// The event's argument written `index`-th in its signature (IDispatch order:
// the first one is the last entry), or nothing.
VARIANT* Argument(DISPPARAMS* params, UINT index) {
  if (params == nullptr || params->rgvarg == nullptr || index >= params->cArgs) return nullptr;
  return &params->rgvarg[params->cArgs - 1 - index];
}

// A text argument, given directly or by reference (to a text or to a variant
// holding one); empty otherwise.
std::wstring TextArgument(const VARIANT* value) {
  while (value != nullptr && value->vt == (VT_VARIANT | VT_BYREF)) value = value->pvarVal;
  if (value == nullptr) return std::wstring();
  const BSTR text = value->vt == VT_BSTR                                              ? value->bstrVal
                    : value->vt == (VT_BSTR | VT_BYREF) && value->pbstrVal != nullptr ? *value->pbstrVal
                                                                                      : nullptr;
  return text != nullptr ? std::wstring(text, ::SysStringLen(text)) : std::wstring();
}

// A 32-bit number argument (the events' flags), given directly or by
// reference; 0 otherwise.
std::uint32_t NumberArgument(const VARIANT* value) {
  while (value != nullptr && value->vt == (VT_VARIANT | VT_BYREF)) value = value->pvarVal;
  if (value == nullptr) return 0;
  switch (value->vt) {
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
      return static_cast<std::uint32_t>(value->lVal);
    case VT_I4 | VT_BYREF:
    case VT_UI4 | VT_BYREF:
      return value->plVal != nullptr ? static_cast<std::uint32_t>(*value->plVal) : 0;
    default:
      return 0;
  }
}

// Sets a by-reference boolean argument (the events' Cancel).
void SetFlag(VARIANT* value, bool on) {
  if (value != nullptr && value->vt == (VT_BOOL | VT_BYREF) && value->pboolVal != nullptr)
    *value->pboolVal = on ? VARIANT_TRUE : VARIANT_FALSE;
}

}  // namespace

bool CBrowserEventSink::Advise(IUnknown* control) {
  Unadvise();
  if (!FindEventPoint(control, point_)) return false;
  DWORD cookie = 0;
  if (FAILED(point_->Advise(static_cast<IDispatch*>(this), &cookie)) || cookie == 0) {
    point_.reset();
    return false;
  }
  cookie_ = cookie;
  control_ = IdentityOf(control);
  return true;
}

void CBrowserEventSink::Unadvise() {
  if (cookie_ == 0) return;
  point_->Unadvise(cookie_);
  point_.reset();
  cookie_ = 0;
  control_ = nullptr;
}

STDMETHODIMP CBrowserEventSink::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IDispatch || iid == kDiidWebBrowserEvents2) {
    *out = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

STDMETHODIMP CBrowserEventSink::GetTypeInfoCount(UINT* count) {
  if (count != nullptr) *count = 0;
  return S_OK;
}

STDMETHODIMP CBrowserEventSink::GetTypeInfo(UINT, LCID, ITypeInfo**) { return E_NOTIMPL; }

STDMETHODIMP CBrowserEventSink::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return E_NOTIMPL; }

bool CBrowserEventSink::IsTopFrame(const DISPPARAMS* params) const {
  // IDispatch order: the event's first argument is the last entry.
  if (params == nullptr || params->cArgs == 0 || params->rgvarg == nullptr || control_ == nullptr) return false;
  const VARIANT& frame = params->rgvarg[params->cArgs - 1];
  IUnknown* object = nullptr;
  if (frame.vt == VT_DISPATCH)
    object = frame.pdispVal;
  else if (frame.vt == (VT_DISPATCH | VT_BYREF) && frame.ppdispVal != nullptr)
    object = *frame.ppdispVal;
  return object != nullptr && IdentityOf(object) == control_;
}

// BeforeNavigate2 (frame, address, flags, target frame, post data, headers,
// cancel).
void CBrowserEventSink::OnBeforeNavigate(DISPPARAMS* params) {
  const std::wstring address = TextArgument(Argument(params, 1));
  if (!listener_->OnBeforeNavigate(address, IsTopFrame(params))) SetFlag(Argument(params, 6), true);
}

// NewWindow2 (new browser, cancel) and NewWindow3 (new browser, cancel,
// flags, referring address, address): cancelled either way.
void CBrowserEventSink::OnNewWindow(DISPID dispid, DISPPARAMS* params) {
  SetFlag(Argument(params, 1), true);
  NewWindowRequest request;
  if (dispid == kDispidNewWindow3) {
    request.flags = NumberArgument(Argument(params, 2));
    request.referrer = TextArgument(Argument(params, 3));
    request.address = TextArgument(Argument(params, 4));
  }
  listener_->OnNewWindow(request);
}

STDMETHODIMP CBrowserEventSink::Invoke(DISPID dispid, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                                       UINT*) {
  if (listener_ == nullptr) return S_OK;
  switch (dispid) {
    case kDispidBeforeNavigate2:
      OnBeforeNavigate(params);
      break;
    case kDispidNewWindow2:
    case kDispidNewWindow3:
      OnNewWindow(dispid, params);
      break;
    case kDispidNavigateComplete2:
      listener_->OnNavigated(TextArgument(Argument(params, 1)), IsTopFrame(params));
      break;
    case kDispidDocumentComplete:
      if (IsTopFrame(params)) listener_->OnTopPageLoaded();
      break;
    case kDispidNavigateError:
      if (IsTopFrame(params)) listener_->OnTopPageFailed();
      break;
    default:
      break;
  }
  return S_OK;
}
