/*
 * Answers the news page's script calls to window.external. GetIDsOfNames turns the four known
 * names into fixed ids. Invoke checks the news page gate, then runs the call with the first script
 * argument converted to text. Opening an address goes through IsOpenableAddress and then the
 * replaceable opener, by default the shell. Closing posts WM_CLOSE to the main window set
 * beforehand. The gate and the main window are borrowed pointers, set and withdrawn by their
 * owners.
 */
#include "web/external_dispatch.h"

#include <shellapi.h>

#include <cwchar>

#include "framework/wnd.h"
#include "services/log/logger.h"
#include "web/news_page_gate.h"
#include "settings/web_address.h"

namespace {

struct ExternalName {
  const wchar_t* name;
  DISPID id;
};
// Names are compared exactly, in this order.
constexpr ExternalName kNames[] = {
    {L"fnSuccess", CImpIDispatch::kSuccess},
    {L"fnClose", CImpIDispatch::kClose},
    {L"fnEnterGame", CImpIDispatch::kEnterGame},
    {L"fnOpenurl", CImpIDispatch::kOpenUrl},
};

// The script's text argument; empty when it is no text and converts to none.
std::wstring TextOf(const VARIANT& argument) {
  // A null BSTR is read as empty text, and any other type is converted: the number 42 becomes
  // L"42".
  if (argument.vt == VT_BSTR) return argument.bstrVal != nullptr ? std::wstring(argument.bstrVal) : std::wstring();
  VARIANT text;
  ::VariantInit(&text);
  std::wstring out;
  // The conversion writes into its own variant, which is cleared afterwards, so the caller's
  // argument is left as it was.
  const HRESULT converted = ::VariantChangeType(&text, const_cast<VARIANT*>(&argument), 0, VT_BSTR);
  if (SUCCEEDED(converted) && text.bstrVal != nullptr) out = text.bstrVal;
  ::VariantClear(&text);
  return out;
}

void OpenInSystemBrowser(const std::wstring& address) {
  ::ShellExecuteW(nullptr, L"open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

HRESULT AnswerTrue(VARIANT* result) {
  ::VariantInit(result);
  result->vt = VT_BOOL;
  result->boolVal = VARIANT_TRUE;
  return S_OK;
}

}  // namespace

bool IsOpenableAddress(const std::wstring& address, std::string* why) {
  // The address as the local code page has it must fit the buffer.
  const int bytes =
      address.empty() ? 1 : ::WideCharToMultiByte(CP_ACP, 0, address.c_str(), -1, nullptr, 0, nullptr, nullptr);
  // With -1 the count includes the terminating zero, so 511 ASCII characters need 512 bytes and
  // pass, while 512 need 513 and are refused. An empty address counts as 1 byte and is left to
  // IsWebAddress.
  if (bytes <= 0 || bytes > CImpIDispatch::kUrlBufferBytes) {
    if (why) *why = "longer than " + std::to_string(CImpIDispatch::kUrlBufferBytes - 1) + " bytes";
    return false;
  }
  if (!IsWebAddress(address)) {
    if (why) *why = "not an http or https address";
    return false;
  }
  return true;
}

STDMETHODIMP CImpIDispatch::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  // Only IDispatch and IUnknown are given out, both as the same pointer.
  if (!IsEqualIID(iid, IID_IDispatch) && !IsEqualIID(iid, IID_IUnknown)) return E_NOINTERFACE;
  *out = static_cast<IDispatch*>(this);
  AddRef();
  return S_OK;
}

STDMETHODIMP_(ULONG) CImpIDispatch::AddRef() { return static_cast<ULONG>(::InterlockedIncrement(&references_)); }
// The count never triggers a delete, so the object outlives any page that still holds it.
STDMETHODIMP_(ULONG) CImpIDispatch::Release() { return static_cast<ULONG>(::InterlockedDecrement(&references_)); }

STDMETHODIMP CImpIDispatch::GetTypeInfoCount(UINT*) { return E_NOTIMPL; }
STDMETHODIMP CImpIDispatch::GetTypeInfo(UINT, LCID, ITypeInfo**) { return E_NOTIMPL; }

STDMETHODIMP CImpIDispatch::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  if (count > 0 && (names == nullptr || ids == nullptr)) return E_POINTER;
  HRESULT answer = S_OK;
  // Matching is exact and case-sensitive, so "fnOpenURL" gets DISPID_UNKNOWN.
  for (UINT i = 0; i < count; ++i) {
    ids[i] = DISPID_UNKNOWN;
    for (const ExternalName& known : kNames) {
      if (names[i] != nullptr && std::wcscmp(names[i], known.name) == 0) {
        ids[i] = known.id;
        break;
      }
    }
    // The remaining names are still looked up.
    if (ids[i] == DISPID_UNKNOWN) answer = DISP_E_UNKNOWNNAME;
  }
  return answer;
}

STDMETHODIMP CImpIDispatch::Invoke(DISPID dispid, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO*, UINT*) {
  const UINT argCount = params != nullptr ? params->cArgs : 0;
  // A method call without arguments is answered S_FALSE before the gate is consulted, so it is not
  // logged.
  if ((flags & DISPATCH_METHOD) && argCount == 0) return S_FALSE;
  if (newsPage_ == nullptr || !newsPage_->PageTrusted()) {
    LogLine("window.external refused: the page shown is not of the news page's origin", kLogWarning);
    return E_ACCESSDENIED;
  }
  const bool method = (flags & DISPATCH_METHOD) != 0;
  // A script call flagged both as a method and as a property get counts as a method call.
  const bool read = !method && (flags & DISPATCH_PROPERTYGET) && result != nullptr;
  // The argument written first in the script is the last of the array.
  const VARIANT* first = argCount > 0 && params->rgvarg != nullptr ? &params->rgvarg[argCount - 1] : nullptr;
  switch (dispid) {
    case kEnterGame:
      if (read) return AnswerTrue(result);
      if (method && first != nullptr) TextOf(*first);  // read; the game is entered by the sign-in, not by the page
      break;
    case kOpenUrl:
      if (method && first != nullptr) OpenChecked(TextOf(*first), "fnOpenurl");
      break;
    case kClose:
      if (read) return AnswerTrue(result);
      if (method) Close();
      break;
    default:
      break;
  }
  return S_OK;
}

void CImpIDispatch::OpenChecked(const std::wstring& address, const char* who) {
  std::string why;
  if (!IsOpenableAddress(address, &why)) {
    LogLine(std::string(who) + " refused (" + why + "): " + AddressForLog(address), kLogWarning);
    return;
  }
  (openAddress_ != nullptr ? openAddress_ : &OpenInSystemBrowser)(address);
}

void CImpIDispatch::Close() {
  if (mainWindow_ != nullptr && mainWindow_->GetSafeHwnd() != nullptr) {
    // The message is posted, so the dialog closes from its message loop after Invoke has returned
    // to the script.
    mainWindow_->PostMessage(WM_CLOSE);
  } else {
    LogLine("fnClose: no main window to close", kLogWarning);
  }
}
