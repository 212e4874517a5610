/*
 * Hosts the browser control as an OLE control inside a CWnd and calls its Navigate method through
 * the control site's dispatch helper, so Navigate only works after Create has made the control.
 */
#include "web/web_browser2.h"
#include "framework/ole_control_site.h"
#include "handles/com_handles.h"

const CLSID CWebBrowser2::kClsid = {0x8856F961, 0x340A, 0x11D0, {0xA9, 0x6B, 0x00, 0xC0, 0x4F, 0xD7, 0x05, 0xA2}};

namespace {
constexpr DISPID kNavigate = 500;
}

BOOL CWebBrowser2::Create(const wchar_t* windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateControl(kClsid, windowName, style, rect, parent, id);
}

HRESULT CWebBrowser2::Navigate(const std::wstring& url) {
  COleControlSite* site = GetControlSite();
  // Without a created control there is no site, and E_UNEXPECTED tells the caller nothing was
  // sent.
  if (site == nullptr) return E_UNEXPECTED;
  BstrText address(url.c_str());
  // The four optional arguments are given as empty variants by reference.
  VARIANT empty[4];
  VARIANTARG args[5];
  for (int i = 0; i < 4; ++i) {
    ::VariantInit(&empty[i]);
    ::VariantInit(&args[i]);
    // Each optional argument points at its own empty variant, which lives on the stack until
    // InvokeHelper returns.
    args[i].vt = VT_VARIANT | VT_BYREF;
    args[i].pvarVal = &empty[i];
  }
  // IDispatch order: the last argument first, the address last.
  ::VariantInit(&args[4]);
  args[4].vt = VT_BSTR;
  args[4].bstrVal = address.get();
  return site->InvokeHelper(kNavigate, DISPATCH_METHOD, args, 5, nullptr);
}
