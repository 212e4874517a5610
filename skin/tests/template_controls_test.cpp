// Edit and combo boxes made by a dialog template and subclassed afterwards,
// as the launcher's windows bind them: the parts are taken over, the item
// height applies although the template measured the items first, the tool
// tips and the hint work.
#include <gtest/gtest.h>
#include "skin/skin_dialog.h"
#include "skin/skin_edit.h"
#include "skin/tt_combo_box.h"
#include "skin/tests/skin_test_resource.h"
#include "skin/tests/skin_test_support.h"
#include "framework/tests/ui_test_support.h"

namespace {

// The template holds the three controls, and DoDataExchange binds them with DDX_Control, which
// subclasses windows that already exist instead of creating them.
class InputTemplateDialog : public CSkinDialog {
 public:
  InputTemplateDialog() : CSkinDialog(IDD_INPUT_TEMPLATE) {}
  CSkinComboBox m_combo;
  CTTComboBox m_tips;
  CSkinEdit m_edit;

 protected:
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Control(dx, IDC_TEMPLATE_COMBO, m_combo);
    DDX_Control(dx, IDC_TEMPLATE_TTCOMBO, m_tips);
    DDX_Control(dx, IDC_TEMPLATE_EDIT, m_edit);
  }
};

TEST(TemplateControls, SubclassedFromATemplateTheyWorkAsCreatedOnes) {
  skintest::EnsureGdiplus();
  uitest::ScreenLock screen;
  ::SetCursorPos(2, 2);
  InputTemplateDialog dialog;
  // By the time Create returns, the controls are bound, so their parts can be queried below.
  ASSERT_TRUE(dialog.Create(IDD_INPUT_TEMPLATE));
  dialog.SetForegroundWindow();

  ASSERT_NE(nullptr, dialog.m_combo.GetEditWnd());
  ASSERT_NE(nullptr, dialog.m_combo.GetListBoxWnd());
  // Set after the template has already measured the items; the getter must report the new height.
  dialog.m_combo.SetAllItemHeight(25);
  EXPECT_EQ(25, dialog.m_combo.GetItemHeight(0));
  dialog.m_combo.AddString(L"saved_account");
  dialog.m_combo.SetDefaultText(L"账号");
  dialog.m_combo.SetFocus();
  // Focus passes into the combo box and then away from it while the box is still empty, so its
  // hint must show.
  dialog.m_edit.SetFocus();
  EXPECT_TRUE(dialog.m_combo.IsDefaultText());

  dialog.m_edit.SetDefaultText(L"密码");
  // The focus leaves the empty edit, so its hint shows; a password char of 0 means the edit does
  // not mask its text.
  dialog.m_combo.SetFocus();
  EXPECT_TRUE(dialog.m_edit.IsDefaultText());
  EXPECT_EQ(0, dialog.m_edit.GetPasswordChar());

  ASSERT_NE(nullptr, dialog.m_tips.GetListBox());
  for (const wchar_t* question : {L"first question", L"second question"}) dialog.m_tips.AddString(question);
  dialog.m_tips.SetTipText(1, L"the second");
  dialog.m_tips.ShowDropDown(TRUE);
  uitest::PumpFor(30);
  CListBox* list = dialog.m_tips.GetListBox();
  CRect item;
  list->GetItemRect(1, &item);
  // Sent straight to the list, this move reaches the tip logic only through the hook put on the
  // list at subclassing.
  list->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(item.left + 5, item.CenterPoint().y));
  HWND tip = CTTComboBox::GetTipWindow();
  ASSERT_NE(nullptr, tip);
  EXPECT_TRUE(::IsWindowVisible(tip)) << "the hooks were installed at subclassing";
  dialog.m_tips.ShowDropDown(FALSE);
  dialog.DestroyWindow();
}

}  // namespace
