// The application object and the module handles: instance and resource
// handles, and resources found in a registered extension library.
#include <gtest/gtest.h>
#include "framework/framework.h"

namespace {

TEST(Application, InstanceAndResourceHandles) {
  EXPECT_EQ(nullptr, AfxGetApp());  // a test program has no application object
  HINSTANCE self = ::GetModuleHandleW(nullptr);
  EXPECT_EQ(self, AfxGetInstanceHandle());
  EXPECT_EQ(self, AfxGetResourceHandle());
  {
    CWinApp app(L"test");
    EXPECT_EQ(&app, AfxGetApp());
    app.m_hInstance = reinterpret_cast<HINSTANCE>(::GetModuleHandleW(L"kernel32.dll"));
    EXPECT_EQ(app.m_hInstance, AfxGetInstanceHandle());
  }
  EXPECT_EQ(nullptr, AfxGetApp());
}

TEST(Application, ExtensionLibraryResourcesJoinTheSearch) {
  // The test program has no version resource; a system library has one.
  HMODULE library = ::GetModuleHandleW(L"kernel32.dll");
  const wchar_t* name = MAKEINTRESOURCEW(1);
  const wchar_t* type = reinterpret_cast<LPCWSTR>(RT_VERSION);
  ASSERT_NE(nullptr, ::FindResourceW(library, name, type));
  ASSERT_EQ(nullptr, ::FindResourceW(::GetModuleHandleW(nullptr), name, type));
  EXPECT_EQ(AfxGetResourceHandle(), AfxFindResourceHandle(name, type));  // not found: the resource handle

  AFX_EXTENSION_MODULE module;
  ASSERT_TRUE(AfxInitExtensionModule(module, library));
  {
    CDynLinkLibrary registered(module);
    EXPECT_EQ(library, AfxFindResourceHandle(name, type));
  }
  EXPECT_EQ(AfxGetResourceHandle(), AfxFindResourceHandle(name, type));
  AfxTermExtensionModule(module);
}

}  // namespace
