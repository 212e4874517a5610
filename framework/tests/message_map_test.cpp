// Message-map dispatch: derived entries first, chaining to the base handler,
// base entries reached from a derived object, user messages, timers and
// default processing for what no map handles.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "framework/framework.h"
#include "framework/tests/ui_test_support.h"

namespace {

// Handlers append here; each test clears it after creating its window, so messages sent during
// creation (such as WM_SIZE) are not counted.
std::vector<std::string> g_calls;

class BaseWnd : public CWnd {
 public:
  BOOL CreatePopup() { return CreateEx(0, nullptr, L"map test", WS_POPUP, CRect(0, 0, 50, 50), nullptr, 0); }

 protected:
  void OnTimer(UINT_PTR id) {
    g_calls.push_back("base timer " + std::to_string(id));
    // Killing the timer makes it fire once, so exactly two entries are expected.
    KillTimer(id);
  }
  LRESULT OnPing(WPARAM wp, LPARAM) {
    g_calls.push_back("base ping");
    // Returns wParam plus one: sending 41 gives 42, and sending 2 gives 3.
    return static_cast<LRESULT>(wp) + 1;
  }
  void OnSize(UINT type, int cx, int cy) {
    g_calls.push_back("base size " + std::to_string(cx));
    CWnd::OnSize(type, cx, cy);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(BaseWnd, CWnd)
  ON_WM_TIMER()
  ON_MESSAGE(WM_USER + 1, OnPing)
  ON_WM_SIZE()
END_MESSAGE_MAP()

class DerivedWnd : public BaseWnd {
 protected:
  // DerivedWnd's own entry is found first; the base handler runs only through the explicit call
  // below.
  void OnTimer(UINT_PTR id) {
    g_calls.push_back("derived timer");
    BaseWnd::OnTimer(id);
  }
  DECLARE_MESSAGE_MAP()
};

// Only the timer is mapped here; ping and size reach BaseWnd's entries through the chain to its
// map.
BEGIN_MESSAGE_MAP(DerivedWnd, BaseWnd)
  ON_WM_TIMER()
END_MESSAGE_MAP()

TEST(MessageMap, DerivedHandlerRunsFirstAndChainsToTheBase) {
  DerivedWnd wnd;
  ASSERT_TRUE(wnd.CreatePopup());
  g_calls.clear();
  wnd.SetTimer(5, 10);
  ASSERT_TRUE(uitest::PumpUntil([] { return g_calls.size() >= 2; }));
  EXPECT_EQ((std::vector<std::string>{"derived timer", "base timer 5"}), g_calls);
  wnd.DestroyWindow();
}

TEST(MessageMap, BaseEntriesServeDerivedObjects) {
  DerivedWnd wnd;
  ASSERT_TRUE(wnd.CreatePopup());
  g_calls.clear();
  EXPECT_EQ(42, wnd.SendMessage(WM_USER + 1, 41));
  // The new width 77 reaches OnSize as cx.
  wnd.SetWindowPos(nullptr, 0, 0, 77, 40, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ((std::vector<std::string>{"base ping", "base size 77"}), g_calls);
  wnd.DestroyWindow();
}

TEST(MessageMap, UnhandledMessagesGetDefaultProcessing) {
  DerivedWnd wnd;
  ASSERT_TRUE(wnd.CreatePopup());
  wnd.SetWindowText(L"abc");  // WM_SETTEXT has no entry: the system stores the text
  EXPECT_EQ(L"abc", wnd.GetWindowText());
  // No map has WM_USER + 2, so default processing returns 0.
  EXPECT_EQ(0, wnd.SendMessage(WM_USER + 2));
  wnd.DestroyWindow();
}

TEST(MessageMap, SubclassingAnExistingWindowAndDetachingIt) {
  HWND raw = ::CreateWindowExW(0, L"STATIC", L"raw", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(nullptr, raw);
  {
    DerivedWnd wnd;
    ASSERT_TRUE(wnd.SubclassWindow(raw));
    EXPECT_EQ(&wnd, CWnd::FromHandlePermanent(raw));
    DerivedWnd second;
    // The window already has an object, so the second is refused.
    EXPECT_FALSE(second.SubclassWindow(raw));  // one object per window
    g_calls.clear();
    EXPECT_EQ(3, wnd.SendMessage(WM_USER + 1, 2));
    EXPECT_EQ(raw, wnd.UnsubclassWindow());
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(raw));
  }
  EXPECT_TRUE(::IsWindow(raw));  // an unsubclassed window outlives the object
  // With the subclass gone, the STATIC class procedure answers WM_USER + 1 with 0 instead of 3.
  EXPECT_EQ(0, ::SendMessageW(raw, WM_USER + 1, 2, 0));
  ::DestroyWindow(raw);
}

TEST(MessageMap, TemporaryObjectsForForeignWindows) {
  HWND raw = ::CreateWindowExW(0, L"STATIC", L"x", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  CWnd* temp = CWnd::FromHandle(raw);
  ASSERT_NE(nullptr, temp);
  EXPECT_EQ(raw, temp->m_hWnd);
  // Repeated lookups return the same temporary object until DeleteTempMap; it is never registered
  // as permanent.
  EXPECT_EQ(temp, CWnd::FromHandle(raw));
  EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(raw));
  CWnd::DeleteTempMap();
  EXPECT_TRUE(::IsWindow(raw));  // deleting the temporary object leaves the window alone
  ::DestroyWindow(raw);
}

}  // namespace

namespace {

TEST(RuntimeClass, ClassesWithoutTheirOwnReportTheirBase) {
  class PlainButton : public CButton {};
  PlainButton button;
  // PlainButton declares no run-time class, so it reports CButton's. IsKindOf walks the base
  // chain, which reaches CWnd but not CEdit.
  EXPECT_EQ(RUNTIME_CLASS(CButton), button.GetRuntimeClass());
  EXPECT_TRUE(button.IsKindOf(RUNTIME_CLASS(CWnd)));
  EXPECT_FALSE(button.IsKindOf(RUNTIME_CLASS(CEdit)));
  CDialog dialog;
  EXPECT_STREQ("CDialog", dialog.GetRuntimeClass()->m_lpszClassName);
  EXPECT_TRUE(dialog.IsKindOf(RUNTIME_CLASS(CWnd)));
}

}  // namespace
