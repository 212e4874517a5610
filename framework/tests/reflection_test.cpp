// Notifications and control colours reflected back to the control that sent
// them, and the parent still hearing the ones the control lets through.
#include <gtest/gtest.h>
#include "framework/framework.h"
#include "framework/tests/framework_test_resource.h"
#include "framework/tests/ui_test_support.h"

namespace {

// Counts BN_CLICKED notifications that the parent reflects back to it; m_letParentSee decides
// whether the parent's own handler then runs.
class ClickCountingButton : public CButton {
 public:
  int m_reflected = 0;
  bool m_letParentSee = true;

 protected:
  // An ON_CONTROL_REFLECT_EX handler that returns FALSE lets the notification go on to the parent,
  // while TRUE consumes it.
  BOOL OnClicked() {
    ++m_reflected;
    return m_letParentSee ? FALSE : TRUE;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ClickCountingButton, CButton)
  ON_CONTROL_REFLECT_EX(BN_CLICKED, OnClicked)
END_MESSAGE_MAP()

class RedEdit : public CEdit {
 public:
  RedEdit() : m_brush(RGB(255, 0, 0)) {}
  int m_colourRequests = 0;
  int m_notifies = 0;

 protected:
  // Reached through the reflected control-colour message, and given CTLCOLOR_EDIT as the type; the
  // red background and red brush are what the pixel capture looks for.
  HBRUSH CtlColor(CDC* dc, UINT type) {
    EXPECT_EQ(static_cast<UINT>(CTLCOLOR_EDIT), type);
    ++m_colourRequests;
    dc->SetBkColor(RGB(255, 0, 0));
    return m_brush;
  }
  // *result becomes the value that the parent's SendMessage(WM_NOTIFY) returns, which the test
  // expects to be 99.
  void OnCustom(NMHDR*, LRESULT* result) {
    ++m_notifies;
    *result = 99;
  }
  CBrush m_brush;
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(RedEdit, CEdit)
  ON_WM_CTLCOLOR_REFLECT()
  ON_NOTIFY_REFLECT(NM_CLICK, OnCustom)
END_MESSAGE_MAP()

class HostDialog : public CDialog {
 public:
  HostDialog() : CDialog(IDD_FRAMEWORK_TEST) {}
  ClickCountingButton m_button;
  RedEdit m_edit;
  int m_parentClicks = 0;

 protected:
  // Ties the template's button and edit to these objects, so that reflected messages can find
  // them.
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Control(dx, IDC_TEST_BUTTON, m_button);
    DDX_Control(dx, IDC_TEST_EDIT, m_edit);
  }
  void OnButton() { ++m_parentClicks; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(HostDialog, CDialog)
  ON_BN_CLICKED(IDC_TEST_BUTTON, OnButton)
END_MESSAGE_MAP()

TEST(Reflection, ClickReachesTheButtonAndThenTheParent) {
  HostDialog dialog;
  ASSERT_TRUE(dialog.Create(IDD_FRAMEWORK_TEST));
  // BM_CLICK makes the button send BN_CLICKED to the dialog, which reflects it to the button
  // before its own ON_BN_CLICKED entry runs.
  dialog.m_button.SendMessage(BM_CLICK);
  EXPECT_EQ(1, dialog.m_button.m_reflected);
  EXPECT_EQ(1, dialog.m_parentClicks);

  dialog.m_button.m_letParentSee = false;  // the control consumes it
  dialog.m_button.SendMessage(BM_CLICK);
  EXPECT_EQ(2, dialog.m_button.m_reflected);
  // Stays at 1, because the consumed click never reaches OnButton.
  EXPECT_EQ(1, dialog.m_parentClicks);
  dialog.DestroyWindow();
}

TEST(Reflection, ControlColourAndNotifyReachTheControl) {
  uitest::ScreenLock screen;
  HostDialog dialog;
  ASSERT_TRUE(dialog.Create(IDD_FRAMEWORK_TEST));
  dialog.ShowWindow(SW_SHOW);
  // Moves the dialog to the top-left corner of the screen without resizing it, before it is
  // repainted and captured.
  dialog.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  uitest::Repaint(dialog.m_hWnd);
  EXPECT_GT(dialog.m_edit.m_colourRequests, 0);
  uitest::Capture shot(dialog.m_edit.m_hWnd);
  // Samples 4 pixels in from the right edge at half the height; Near allows a difference of up to
  // 8 in each channel by default.
  EXPECT_TRUE(uitest::Near(RGB(255, 0, 0), shot.At(shot.Width() - 4, shot.Height() / 2)))
      << std::hex << shot.At(shot.Width() - 4, shot.Height() / 2);

  NMHDR header = {dialog.m_edit.m_hWnd, IDC_TEST_EDIT, static_cast<UINT>(NM_CLICK)};
  // Sent to the dialog, which reflects WM_NOTIFY to the edit named in hwndFrom; the edit's *result
  // comes back as the return value.
  EXPECT_EQ(99, dialog.SendMessage(WM_NOTIFY, IDC_TEST_EDIT, reinterpret_cast<LPARAM>(&header)));
  EXPECT_EQ(1, dialog.m_edit.m_notifies);
  dialog.DestroyWindow();
}

}  // namespace
