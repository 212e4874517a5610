// Hosting an OLE control: the system's web browser control created through
// the control manager, sited, activated in place at its rectangle, asked for
// its ambient properties, and closed with its window.
#include <gtest/gtest.h>
#include <exdisp.h>
#include <olectl.h>
#include "framework/framework.h"
#include "framework/ole_container.h"
#include "framework/ole_control_site.h"
#include "framework/tests/ui_test_support.h"

namespace {

// Remembers how many references the control still held when its site went.
class CountingSite : public COleControlSite {
 public:
  using COleControlSite::COleControlSite;
  // RefCount is read after DestroyControl has run, so a test that expects 0 checks that nothing
  // still holds a reference to the site once its control is gone.
  ~CountingSite() override {
    DestroyControl();
    s_refsLeft = RefCount();
    ++s_destroyed;
  }
  // Starts at 99 and is set back to 99 before each destruction a test watches, so a site that is
  // never destroyed leaves 99 and cannot pass a check for 0.
  static inline ULONG s_refsLeft = 99;
  // Counts every CountingSite destroyed in the process and is never reset, so tests compare it
  // before and after an action instead of reading an absolute value.
  static inline int s_destroyed = 0;
};

// Handed to AfxEnableControlContainer in SetUp, so each site the framework creates during a test
// is a CountingSite.
class CountingManager : public COccManager {
 public:
  COleControlSite* CreateSite(COleControlContainer* container) override { return new CountingSite(container); }
};

// An active object that uses the key 'X' and counts what it is offered.
class KeyEatingObject : public IOleInPlaceActiveObject {
 public:
  STDMETHODIMP QueryInterface(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // AddRef and Release return fixed counts and free nothing, because the object lives on a test's
  // stack and the test clears its registration before it goes out of scope.
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP GetWindow(HWND*) override { return E_NOTIMPL; }
  STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  // Counts each key message it is offered and claims only 'X' with S_OK; any other key gets
  // S_FALSE, after which AfxPreTranslateMessage answers FALSE in the key test.
  STDMETHODIMP TranslateAccelerator(LPMSG msg) override {
    ++offered;
    return msg->wParam == 'X' ? S_OK : S_FALSE;
  }
  STDMETHODIMP OnFrameWindowActivate(BOOL) override { return S_OK; }
  STDMETHODIMP OnDocWindowActivate(BOOL) override { return S_OK; }
  STDMETHODIMP ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return S_OK; }
  STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }
  int offered = 0;
};

class OleControlTest : public ::testing::Test {
 protected:
  // The OLE apartment must be ready before any control exists, and the manager is installed before
  // the 900x640 visible parent is created, whose client coordinates the placement checks use.
  void SetUp() override {
    ASSERT_TRUE(m_ole.ok());
    AfxEnableControlContainer(&m_manager);
    ASSERT_TRUE(m_parent.CreateEx(0, nullptr, L"control host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 900, 640),
                                  nullptr, 0));
  }
  // Removes the manager so that no later test is left with a pointer to this fixture's member
  // after the fixture is destroyed.
  void TearDown() override { AfxEnableControlContainer(nullptr); }

  // Child ID 1001 is the ID that the placement test finds again through GetDlgItem on the parent.
  bool CreateBrowser(CWnd& wnd, DWORD style = WS_CHILD | WS_VISIBLE) {
    return wnd.CreateControl(CLSID_WebBrowser, nullptr, style, m_place, &m_parent, 1001) != FALSE;
  }
  // Maps the window rectangle into m_parent's client coordinates, the same frame in which m_place
  // and the rectangle given to SetPosition are expressed.
  CRect PlaceInParent(HWND hwnd) {
    CRect r;
    ::GetWindowRect(hwnd, &r);
    m_parent.ScreenToClient(&r);
    return r;
  }

  OleApartment m_ole;
  CountingManager m_manager;
  CWnd m_parent;
  // Left 247 and top 151, 383 wide and 390 high, so right is 630 and bottom is 541, which lies
  // inside the parent's 900x640 window.
  const CRect m_place{247, 151, 247 + 383, 151 + 390};
};

// With no manager installed, creation must fail and leave neither a window nor a site behind.
TEST_F(OleControlTest, NoControlWithoutAManager) {
  AfxEnableControlContainer(nullptr);
  CWnd browser;
  EXPECT_FALSE(CreateBrowser(browser));
  EXPECT_EQ(nullptr, browser.GetSafeHwnd());
  EXPECT_EQ(nullptr, browser.GetControlSite());
}

TEST_F(OleControlTest, UnknownClassCreatesNothing) {
  const CLSID none = {0x1badf00d, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}};
  // Read before the attempt, because sites from earlier tests are already in the count.
  const int before = CountingSite::s_destroyed;
  CWnd wnd;
  EXPECT_FALSE(wnd.CreateControl(none, nullptr, WS_CHILD | WS_VISIBLE, m_place, &m_parent, 1001));
  EXPECT_EQ(nullptr, wnd.GetSafeHwnd());
  EXPECT_EQ(before + 1, CountingSite::s_destroyed);  // the site made for it is gone again
}

TEST_F(OleControlTest, ControlIsSitedAndPlacedAtItsRectangle) {
  CWnd browser;
  ASSERT_TRUE(CreateBrowser(browser));
  COleControlSite* site = browser.GetControlSite();
  ASSERT_NE(nullptr, site);
  ASSERT_NE(nullptr, browser.GetSafeHwnd());
  // The CWnd is bound permanently to the control's window, so FromHandlePermanent returns this
  // very object rather than a temporary wrapper.
  EXPECT_EQ(&browser, CWnd::FromHandlePermanent(browser.GetSafeHwnd()));
  EXPECT_EQ(m_parent.GetSafeHwnd(), ::GetParent(browser.GetSafeHwnd()));
  EXPECT_EQ(browser.GetSafeHwnd(), ::GetDlgItem(m_parent.GetSafeHwnd(), 1001));
  EXPECT_TRUE(browser.IsWindowVisible());
  EXPECT_EQ(m_place, PlaceInParent(browser.GetSafeHwnd()));

  // The control knows its site, and the frame is the top-level window.
  ComRef<IOleClientSite> known;
  ASSERT_EQ(S_OK, site->GetControlObject()->GetClientSite(known.out()));
  // The control was given the site itself as its client site, so the pointers compare equal once
  // the site is cast to IOleClientSite.
  EXPECT_EQ(static_cast<IOleClientSite*>(site), known.get());
  HWND frame = nullptr;
  EXPECT_EQ(S_OK, site->GetContainer()->GetWindow(&frame));
  EXPECT_EQ(m_parent.GetSafeHwnd(), frame);
  // A live control holds its site, in contrast to the 0 expected once the window is destroyed.
  EXPECT_GT(site->RefCount(), 0u);

  // 10,20 to 310,220 is a 300x200 rectangle, again in parent client coordinates.
  const CRect moved(10, 20, 310, 220);
  site->SetPosition(moved);
  EXPECT_EQ(moved, PlaceInParent(browser.GetSafeHwnd()));
}

TEST_F(OleControlTest, KeysGoToTheActiveControlFirst) {
  CWnd browser;
  ASSERT_TRUE(CreateBrowser(browser));
  KeyEatingObject active;
  // Registers the fake as the container's in-place active object, so key messages are offered to
  // it.
  browser.GetControlSite()->GetContainer()->SetActiveObject(&active, nullptr);
  // A message for a window inside the control passes the control's CWnd.
  HWND inner = browser.GetSafeHwnd();
  while (HWND child = ::GetWindow(inner, GW_CHILD)) inner = child;
  // Each message names the deepest first-child window, so AfxPreTranslateMessage has to climb
  // through the parents to reach the browser's CWnd.
  MSG used = {inner, WM_KEYDOWN, 'X', 0, 0, {0, 0}};
  MSG passed = {inner, WM_KEYDOWN, 'Y', 0, 0, {0, 0}};
  MSG mouse = {inner, WM_MOUSEMOVE, 0, 0, 0, {0, 0}};
  EXPECT_TRUE(AfxPreTranslateMessage(&used));
  EXPECT_FALSE(AfxPreTranslateMessage(&passed));
  EXPECT_FALSE(AfxPreTranslateMessage(&mouse));
  // Only the two key messages were offered; the mouse move never reached TranslateAccelerator.
  EXPECT_EQ(2, active.offered);
  // Clears the registration before `active`, a stack object, goes out of scope.
  browser.GetControlSite()->GetContainer()->SetActiveObject(nullptr, nullptr);
}

TEST_F(OleControlTest, HiddenUnlessAskedVisible) {
  CWnd browser;
  // Without WS_VISIBLE in the style, the control's window is created hidden.
  ASSERT_TRUE(CreateBrowser(browser, WS_CHILD));
  EXPECT_FALSE(browser.IsWindowVisible());
}

TEST_F(OleControlTest, AmbientPropertiesOfARunningProgram) {
  CWnd browser;
  ASSERT_TRUE(CreateBrowser(browser));
  // The site itself answers the control's requests for ambient properties through IDispatch.
  IDispatch* ambient = browser.GetControlSite();
  // Each case pairs an ambient DISPID with the VARIANT type and the value the site must return;
  // VARIANT_TRUE is -1, and the locale is the user's default LCID.
  struct Case {
    DISPID id;
    VARTYPE type;
    LONG value;
  } cases[] = {
      {DISPID_AMBIENT_USERMODE, VT_BOOL, VARIANT_TRUE},
      {DISPID_AMBIENT_UIDEAD, VT_BOOL, VARIANT_FALSE},
      {DISPID_AMBIENT_SHOWHATCHING, VT_BOOL, VARIANT_FALSE},
      {DISPID_AMBIENT_SHOWGRABHANDLES, VT_BOOL, VARIANT_FALSE},
      {DISPID_AMBIENT_MESSAGEREFLECT, VT_BOOL, VARIANT_FALSE},
      {DISPID_AMBIENT_LOCALEID, VT_I4, static_cast<LONG>(::GetUserDefaultLCID())},
  };
  for (const Case& c : cases) {
    VARIANT v;
    ::VariantInit(&v);
    DISPPARAMS none = {};
    ASSERT_EQ(S_OK, ambient->Invoke(c.id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &v, nullptr, nullptr)) << c.id;
    EXPECT_EQ(c.type, v.vt) << c.id;
    // boolVal is compared for VT_BOOL cases and lVal for the others, and both widen to LONG to
    // match the value column.
    EXPECT_EQ(c.value, c.type == VT_BOOL ? v.boolVal : v.lVal) << c.id;
  }
  VARIANT v;
  ::VariantInit(&v);
  DISPPARAMS none = {};
  // An ambient property that the site does not supply answers DISP_E_MEMBERNOTFOUND.
  EXPECT_EQ(DISP_E_MEMBERNOTFOUND,
            ambient->Invoke(DISPID_AMBIENT_FONT, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &v, nullptr, nullptr));
}

// Ten rounds of create and destroy, after which the thread's window count must equal its starting
// value, so neither windows nor site references pile up.
TEST_F(OleControlTest, DestroyingTheWindowReleasesTheControl) {
  const int windowsBefore = uitest::ThreadWindowCount();
  for (int round = 0; round < 10; ++round) {
    CWnd browser;
    ASSERT_TRUE(CreateBrowser(browser));
    const HWND hwnd = browser.GetSafeHwnd();
    // Reset inside each round, so a value left by an earlier round cannot satisfy the check.
    CountingSite::s_refsLeft = 99;
    // For a hosted control, CWnd::DestroyWindow goes through DestroyControlSite and answers TRUE.
    EXPECT_TRUE(browser.DestroyWindow());
    EXPECT_FALSE(::IsWindow(hwnd));
    EXPECT_EQ(nullptr, browser.GetSafeHwnd());
    EXPECT_EQ(nullptr, browser.GetControlSite());
    EXPECT_EQ(0u, CountingSite::s_refsLeft) << "the control kept references to its site";
  }
  // Runs pending messages for about 50 ms first, so work posted while the controls were being
  // destroyed is finished before the count is taken.
  uitest::PumpFor(50);
  EXPECT_EQ(windowsBefore, uitest::ThreadWindowCount());
}

// Destroying the parent destroys the control's window, so the CWnd loses its handle but keeps its
// site until its own DestroyWindow releases the control.
TEST_F(OleControlTest, ParentGoingFirstStillClosesTheControl) {
  CWnd browser;
  ASSERT_TRUE(CreateBrowser(browser));
  CountingSite::s_refsLeft = 99;
  m_parent.DestroyWindow();
  EXPECT_EQ(nullptr, browser.GetSafeHwnd());
  ASSERT_NE(nullptr, browser.GetControlSite());
  // Answers TRUE even though no window is left, because a site still exists.
  EXPECT_TRUE(browser.DestroyWindow());
  EXPECT_EQ(0u, CountingSite::s_refsLeft);
}

}  // namespace
