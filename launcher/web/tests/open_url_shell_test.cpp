// fnOpenurl through the real shell (the object's own opener, as the launcher
// runs it), with Wine's web browser launcher pointed at a recorder script
// (HKCU\Software\Wine\WineBrowser, restored after).
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "handles/win_handles.h"
#include "web/tests/recording_logger.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_paths.h"
#include "framework/tests/ui_test_support.h"
#include "web/external_dispatch.h"
#include "web/news_page_gate.h"
#include "framework/tests/wine_browser_recorder.h"

namespace {

std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

std::string Recorded() {
  const std::string path = tessaria::test::HostPath(BROWSER_RECORD);
  return tessaria::test::FileExists(path) ? tessaria::test::ReadFile(path) : std::string();
}

void CallOpenUrl(CImpIDispatch& external, const std::wstring& address) {
  VARIANT arg;
  ::VariantInit(&arg);
  arg.vt = VT_BSTR;
  arg.bstrVal = ::SysAllocString(address.c_str());
  DISPPARAMS params = {&arg, nullptr, 1, 0};
  EXPECT_EQ(S_OK,
            external.Invoke(CImpIDispatch::kOpenUrl, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr));
  ::VariantClear(&arg);
}

TEST(OpenUrlShellTest, HttpsReachesTheBrowserOtherSchemesDoNot) {
  uitest::RecorderAsBrowser recorder(Wide(BROWSER_RECORDER));
  RecordingLogger log;
  CImpIDispatch external;
  CNewsPageGate newsPage(L"https://127.0.0.1:9/newspage/");
  newsPage.Navigated(L"https://127.0.0.1:9/newspage/", true);
  external.SetNewsPage(&newsPage);

  // A nonce keeps earlier runs' lines (and other programs') apart.
  const std::string nonce = std::to_string(::GetTickCount()) + "-" + std::to_string(::GetCurrentProcessId());
  const std::vector<std::string> refused = {"file:///c:/windows/win.ini?" + nonce, "javascript:alert('" + nonce + "')"};
  for (const std::string& address : refused) CallOpenUrl(external, Wide(address));
  const std::string opened = "https://127.0.0.1:9/news/?n=" + nonce;
  CallOpenUrl(external, Wide(opened));

  ASSERT_TRUE(uitest::PumpUntil([&] { return Recorded().find(opened) != std::string::npos; }, 15000))
      << "the recorder never got " << opened;
  // The refused ones were never handed to the shell (they were called first).
  EXPECT_EQ(std::string::npos, Recorded().find("win.ini?" + nonce));
  EXPECT_EQ(std::string::npos, Recorded().find("alert('" + nonce));
  EXPECT_TRUE(log.Has("fnOpenurl refused (not an http or https address): file:"));
  EXPECT_TRUE(log.Has("fnOpenurl refused (not an http or https address): javascript:"));
}

}  // namespace
