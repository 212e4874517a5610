// The fixture of the combo box tests: a shown host dialog with one combo box
// of the class under test, filled with a few items.
#pragma once
#include <initializer_list>
#include <gtest/gtest.h>
#include "skin/tests/skin_host_dialog.h"
#include "skin/tests/skin_test_support.h"
#include "framework/tests/ui_test_support.h"

template <class Combo>
class ComboFixture : public ::testing::Test {
 protected:
  void CreateCombo(const CRect& rect, UINT id, std::initializer_list<const wchar_t*> items) {
    skintest::EnsureGdiplus();
    ::SetCursorPos(2, 2);  // away from where the box appears
    ASSERT_TRUE(m_dialog.Create(IDD_SKIN_HOST));
    m_dialog.SetForegroundWindow();
    ASSERT_TRUE(m_combo.Create(CBS_DROPDOWN | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL | WS_VISIBLE, rect,
                               &m_dialog, id));
    m_combo.SetFont(reinterpret_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)));
    for (const wchar_t* item : items) m_combo.AddString(item);
  }
  void TearDown() override {
    if (m_combo.m_hWnd != nullptr && m_combo.GetDroppedState()) m_combo.ShowDropDown(FALSE);
    m_dialog.DestroyWindow();
  }

  uitest::ScreenLock m_screenLock;  // before the dialog: held for the whole case
  SkinHostDialog m_dialog;
  Combo m_combo;
};
