#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/wnd.h"
#include "web/external_dispatch.h"

namespace {

std::vector<std::wstring> gOpened;
void Record(const std::wstring& address) { gOpened.push_back(address); }

// Calls a method of the object with one text argument.
HRESULT CallWithText(CImpIDispatch& external, DISPID id, const wchar_t* text) {
  VARIANT argument;
  VariantInit(&argument);
  argument.vt = VT_BSTR;
  argument.bstrVal = SysAllocString(text);
  DISPPARAMS params = {&argument, nullptr, 1, 0};
  const HRESULT result = external.Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
  VariantClear(&argument);
  return result;
}

TEST(ExternalDispatch, NamesResolveInTheirTableAndUnknownOnesFailAlone) {
  CImpIDispatch external;
  const wchar_t* names[] = {L"fnOpenurl", L"fnNothing", L"fnClose", L"fnclose"};
  DISPID ids[4] = {};
  EXPECT_EQ(DISP_E_UNKNOWNNAME,
            external.GetIDsOfNames(IID_NULL, const_cast<LPOLESTR*>(names), 4, 0, ids));
  EXPECT_EQ(CImpIDispatch::kOpenUrl, ids[0]);
  EXPECT_EQ(DISPID_UNKNOWN, ids[1]);
  EXPECT_EQ(CImpIDispatch::kClose, ids[2]);
  EXPECT_EQ(DISPID_UNKNOWN, ids[3]);  // names compare exactly
  const wchar_t* known[] = {L"fnSuccess", L"fnEnterGame"};
  EXPECT_EQ(S_OK, external.GetIDsOfNames(IID_NULL, const_cast<LPOLESTR*>(known), 2, 0, ids));
  EXPECT_EQ(CImpIDispatch::kSuccess, ids[0]);
  EXPECT_EQ(CImpIDispatch::kEnterGame, ids[1]);
}

TEST(ExternalDispatch, OnlyWebAddressesAreOpened) {
  CImpIDispatch external;
  external.SetOpenAddress(&Record);
  gOpened.clear();
  for (const wchar_t* address : {L"https://127.0.0.1:9/news/", L"HTTP://127.0.0.1:9/a", L"file:///c:/windows/",
                                 L"C:\\windows\\system32\\calc.exe", L"http://", L"javascript:alert(1)",
                                 L"http://127.0.0.1/\nx"}) {
    EXPECT_EQ(S_OK, CallWithText(external, CImpIDispatch::kOpenUrl, address));
  }
  EXPECT_EQ((std::vector<std::wstring>{L"https://127.0.0.1:9/news/", L"HTTP://127.0.0.1:9/a"}), gOpened);
}

TEST(ExternalDispatch, CloseClosesTheMainWindowAndAnArgumentlessCallDoesNothing) {
  CImpIDispatch external;
  HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(nullptr, window);
  CWnd dialog;
  dialog.Attach(window);
  external.SetMainWindow(&dialog);
  DISPPARAMS none = {nullptr, nullptr, 0, 0};
  EXPECT_EQ(S_FALSE, external.Invoke(CImpIDispatch::kClose, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr,
                                     nullptr));
  MSG message;
  EXPECT_FALSE(PeekMessageW(&message, window, WM_CLOSE, WM_CLOSE, PM_REMOVE));
  EXPECT_EQ(S_OK, CallWithText(external, CImpIDispatch::kClose, L"now"));
  EXPECT_TRUE(PeekMessageW(&message, window, WM_CLOSE, WM_CLOSE, PM_REMOVE));
  // Read as properties, "fnClose" and "fnEnterGame" answer true.
  VARIANT answer;
  VariantInit(&answer);
  EXPECT_EQ(S_OK, external.Invoke(CImpIDispatch::kEnterGame, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &answer,
                                  nullptr, nullptr));
  EXPECT_EQ(VT_BOOL, answer.vt);
  EXPECT_EQ(VARIANT_TRUE, answer.boolVal);
  dialog.Detach();
  DestroyWindow(window);
}

TEST(ExternalDispatch, ReferencesOnlyCountAndOnlyIDispatchIsAnswered) {
  CImpIDispatch external;
  IDispatch* dispatch = nullptr;
  ASSERT_EQ(S_OK, external.QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)));
  EXPECT_EQ(1u, external.references());
  void* other = &external;
  EXPECT_EQ(E_NOINTERFACE, external.QueryInterface(IID_IClassFactory, &other));
  EXPECT_EQ(nullptr, other);
  EXPECT_EQ(0u, dispatch->Release());  // and the object lives on
}

}  // namespace
