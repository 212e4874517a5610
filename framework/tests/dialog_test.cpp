// Dialogs from the .rc template: modal and modeless runs, data exchange
// binding controls to their classes, PreTranslateMessage in both loops.
#include <gtest/gtest.h>
#include <vector>
#include "framework/framework.h"
#include "framework/tests/framework_test_resource.h"
#include "framework/tests/ui_test_support.h"

namespace {

class TestEdit : public CEdit {};

class TestDialog : public CDialog {
 public:
  TestDialog() : CDialog(IDD_FRAMEWORK_TEST) {}
  TestEdit m_edit;
  CButton m_check;
  int m_checkValue = 1;
  bool m_initialised = false;
  bool m_endOnKey = false;
  std::vector<UINT> m_keys;  // keyboard messages PreTranslateMessage saw for the edit

  BOOL PreTranslateMessage(MSG* msg) override {
    if (msg->message == WM_KEYDOWN && msg->hwnd == m_edit.m_hWnd && msg->wParam != VK_ESCAPE) {
      m_keys.push_back(static_cast<UINT>(msg->wParam));
      if (m_endOnKey) EndDialog(7);
      return TRUE;
    }
    return CDialog::PreTranslateMessage(msg);
  }

 protected:
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Control(dx, IDC_TEST_EDIT, m_edit);
    DDX_Control(dx, IDC_TEST_CHECK, m_check);
    DDX_Check(dx, IDC_TEST_CHECK, m_checkValue);
  }
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    m_initialised = true;
    // The modal test ends the dialog from inside its own loop, through a key.
    if (m_endOnKey) m_edit.PostMessage(WM_KEYDOWN, 'Q', 0);
    return TRUE;
  }
};

TEST(Dialog, ModalRunsItsLoopAndReturnsTheEndResult) {
  TestDialog dialog;
  dialog.m_endOnKey = true;
  EXPECT_EQ(7, dialog.DoModal());
  EXPECT_TRUE(dialog.m_initialised);
  ASSERT_EQ(1u, dialog.m_keys.size());
  EXPECT_EQ(static_cast<UINT>('Q'), dialog.m_keys[0]);
  EXPECT_EQ(nullptr, dialog.m_hWnd);  // the window is gone after DoModal
  EXPECT_EQ(nullptr, dialog.m_edit.m_hWnd);
}

TEST(Dialog, ModelessBindsControlsAndSeesKeysInTheLoop) {
  TestDialog dialog;
  ASSERT_TRUE(dialog.Create(IDD_FRAMEWORK_TEST));
  dialog.ShowWindow(SW_SHOW);
  EXPECT_TRUE(dialog.m_initialised);
  // DDX bound the template's controls to our objects.
  HWND edit = ::GetDlgItem(dialog.m_hWnd, IDC_TEST_EDIT);
  ASSERT_NE(nullptr, edit);
  EXPECT_EQ(edit, dialog.m_edit.m_hWnd);
  EXPECT_EQ(&dialog.m_edit, CWnd::FromHandlePermanent(edit));
  EXPECT_EQ(BST_CHECKED, dialog.m_check.GetCheck());  // DDX_Check wrote the value

  dialog.m_check.SetCheck(BST_UNCHECKED);
  dialog.UpdateData(TRUE);
  EXPECT_EQ(0, dialog.m_checkValue);

  ::PostMessageW(edit, WM_KEYDOWN, VK_F5, 0);
  uitest::PumpUntil([&] { return !dialog.m_keys.empty(); });
  ASSERT_EQ(1u, dialog.m_keys.size());
  EXPECT_EQ(static_cast<UINT>(VK_F5), dialog.m_keys[0]);

  dialog.DestroyWindow();
  EXPECT_EQ(nullptr, dialog.m_hWnd);
  EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(edit));
}

TEST(Dialog, EscapeCancelsAModalDialogThroughTheDialogManager) {
  class EscDialog : public TestDialog {
   protected:
    BOOL OnInitDialog() override {
      TestDialog::OnInitDialog();
      m_edit.PostMessage(WM_KEYDOWN, VK_ESCAPE, 0);
      return TRUE;
    }
  } dialog;
  EXPECT_EQ(IDCANCEL, dialog.DoModal());
}

TEST(Dialog, MissingTemplateFails) {
  CDialog dialog(4242);
  EXPECT_EQ(-1, dialog.DoModal());
  EXPECT_FALSE(dialog.Create(4242));
}

}  // namespace
