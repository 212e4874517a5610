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

}  // namespace

bool CBrowserEventSink::Advise(IUnknown* control) {
    Unadvise();
    if (!FindEventPoint(control, m_point)) return false;
    DWORD cookie = 0;
    if (FAILED(m_point->Advise(static_cast<IDispatch*>(this), &cookie)) || cookie == 0) {
        m_point.reset();
        return false;
    }
    m_cookie = cookie;
    m_control = IdentityOf(control);
    return true;
}

void CBrowserEventSink::Unadvise() {
    if (m_cookie == 0) return;
    m_point->Unadvise(m_cookie);
    m_point.reset();
    m_cookie = 0;
    m_control = nullptr;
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
    if (params == nullptr || params->cArgs == 0 || params->rgvarg == nullptr || m_control == nullptr) return false;
    const VARIANT& frame = params->rgvarg[params->cArgs - 1];
    IUnknown* object = nullptr;
    if (frame.vt == VT_DISPATCH) object = frame.pdispVal;
    else if (frame.vt == (VT_DISPATCH | VT_BYREF) && frame.ppdispVal != nullptr) object = *frame.ppdispVal;
    return object != nullptr && IdentityOf(object) == m_control;
}

STDMETHODIMP CBrowserEventSink::Invoke(DISPID dispid, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                                       UINT*) {
    if (!m_callback || !IsTopFrame(params)) return S_OK;
    if (dispid == kDispidDocumentComplete) m_callback(Event::kTopPageLoaded);
    else if (dispid == kDispidNavigateError) m_callback(Event::kTopPageFailed);
    return S_OK;
}
