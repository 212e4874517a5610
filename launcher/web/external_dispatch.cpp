#include "web/external_dispatch.h"

#include <shellapi.h>

#include <cwctype>

#include "framework/wnd.h"

namespace {

struct ExternalName {
  const wchar_t* name;
  DISPID id;
};

constexpr ExternalName kNames[] = {
    {L"fnSuccess", CImpIDispatch::kSuccess},
    {L"fnClose", CImpIDispatch::kClose},
    {L"fnEnterGame", CImpIDispatch::kEnterGame},
    {L"fnOpenurl", CImpIDispatch::kOpenUrl},
};

// Pages may only open web addresses: "http://" or "https://" (any case)
// followed by something, and no control characters.
bool IsWebAddress(const std::wstring& address) {
  std::wstring lower;
  for (wchar_t c : address) {
    if (c < 0x20 || c == 0x7F) return false;
    lower += static_cast<wchar_t>(std::towlower(c));
  }
  for (const wchar_t* scheme : {L"http://", L"https://"}) {
    const std::wstring prefix = scheme;
    if (lower.size() > prefix.size() && lower.compare(0, prefix.size(), prefix) == 0) return true;
  }
  return false;
}

void OpenInBrowser(const std::wstring& address) {
  ShellExecuteW(nullptr, L"open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

// The argument written first in the script call is the last of the array.
bool FirstArgumentText(const DISPPARAMS* params, std::wstring* text) {
  if (params == nullptr || params->cArgs == 0) return false;
  VARIANT copy;
  VariantInit(&copy);
  const bool ok = SUCCEEDED(VariantChangeType(&copy, &params->rgvarg[params->cArgs - 1], 0, VT_BSTR));
  if (ok && copy.bstrVal != nullptr) text->assign(copy.bstrVal, SysStringLen(copy.bstrVal));
  VariantClear(&copy);
  return ok;
}

}  // namespace

HRESULT CImpIDispatch::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  if (IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, IID_IUnknown)) {
    *object = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG CImpIDispatch::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&references_)); }

ULONG CImpIDispatch::Release() { return static_cast<ULONG>(InterlockedDecrement(&references_)); }

HRESULT CImpIDispatch::GetTypeInfoCount(UINT*) { return E_NOTIMPL; }

HRESULT CImpIDispatch::GetTypeInfo(UINT, LCID, ITypeInfo**) { return E_NOTIMPL; }

HRESULT CImpIDispatch::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  HRESULT result = S_OK;
  for (UINT i = 0; i < count; ++i) {
    ids[i] = DISPID_UNKNOWN;
    for (const ExternalName& known : kNames) {
      if (names[i] != nullptr && wcscmp(names[i], known.name) == 0) ids[i] = known.id;
    }
    if (ids[i] == DISPID_UNKNOWN) result = DISP_E_UNKNOWNNAME;
  }
  return result;
}

HRESULT CImpIDispatch::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                              UINT*) {
  // Read as a property, "fnEnterGame" and "fnClose" answer true.
  if ((flags & DISPATCH_PROPERTYGET) != 0 && result != nullptr && (id == kEnterGame || id == kClose)) {
    VariantInit(result);
    result->vt = VT_BOOL;
    result->boolVal = VARIANT_TRUE;
  }
  if ((flags & DISPATCH_METHOD) == 0) return S_OK;
  if (params == nullptr || params->cArgs == 0) return S_FALSE;
  std::wstring argument;
  switch (id) {
    case kClose:
      if (mainWindow_ != nullptr && mainWindow_->GetSafeHwnd() != nullptr) {
        PostMessageW(mainWindow_->GetSafeHwnd(), WM_CLOSE, 0, 0);
      }
      break;
    case kOpenUrl:
      if (FirstArgumentText(params, &argument) && IsWebAddress(argument)) {
        (openAddress_ != nullptr ? openAddress_ : &OpenInBrowser)(argument);
      }
      break;
    case kEnterGame:
      FirstArgumentText(params, &argument);  // read, and nothing more
      break;
    default:
      break;  // "fnSuccess" and any other identifier do nothing
  }
  return S_OK;
}
