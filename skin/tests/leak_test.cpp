// A thousand create/destroy cycles of a skinned dialog with all its controls
// (buttons; edits and combo boxes; menu, progress bar, slider and tabs) leave
// no GDI object, window, menu hook or cached image behind.
#include <functional>
#include <gtest/gtest.h>
#include "skin/menu_window_hook.h"
#include "skin/render_manager.h"
#include "skin/skin_combo_box.h"
#include "skin/skin_edit.h"
#include "skin/skin_menu.h"
#include "skin/skin_progress_ctrl.h"
#include "skin/skin_slider_ctrl.h"
#include "skin/skin_tab_ctrl.h"
#include "skin/tt_combo_box.h"
#include "skin/tests/leak_cycles.h"
#include "skin/tests/skin_host_dialog.h"
#include "skin/tests/skin_test_support.h"
#include "framework/tests/ui_test_support.h"

namespace {

// Builds a hidden host dialog and gives every button kind images from one file and the caller's
// bitmap. It then paints each window once, forces a disabled owner-draw pass, and destroys the
// dialog. Everything a round allocates must therefore be released by DestroyWindow or the
// destructors at the end of the function.
void OneCycle(const std::wstring& image, HBITMAP bitmap) {
  // The hidden template is named both at construction and in Create.
  SkinHostDialog dialog(IDD_SKIN_HIDDEN);
  ASSERT_TRUE(dialog.Create(IDD_SKIN_HIDDEN));
  dialog.m_push.SetBackImage(image.c_str(), image.c_str(), image.c_str(), image.c_str());
  dialog.m_push.SetIconImage(image.c_str());
  dialog.m_check.SetButtonType(en_CheckButton);
  dialog.m_check.SetCheckImage(image.c_str(), image.c_str(), image.c_str(), image.c_str());
  dialog.m_menu.SetButtonType(en_MenuButton);
  dialog.m_menu.SetMenuImage(image.c_str());
  // The one test-owned bitmap serves every state in all thousand rounds, so the button may only
  // copy or reference it. ButtonSTTest's TearDown checks the same for its bitmaps.
  dialog.m_stPush.SetImages(bitmap, 0, bitmap, 0, bitmap, 0);
  // GreyOfHover makes the button build its own grey copy from the hover bitmap, a GDI object that
  // each round must free.
  dialog.m_stCheck.SetImages(bitmap, 0, CButtonST::GreyOfHover(), 0, bitmap, 0);
  dialog.m_stOther.SetCursorResource(0);
  // Paint everything once, visible or not.
  for (CWnd* wnd : {static_cast<CWnd*>(&dialog), static_cast<CWnd*>(&dialog.m_push),
                    static_cast<CWnd*>(&dialog.m_check), static_cast<CWnd*>(&dialog.m_menu)})
    wnd->SendMessage(WM_PAINT);
  // Fields in order: CtlType, CtlID, itemID, itemAction, itemState, hwndItem, hDC (filled below),
  // rcItem, itemData. ODS_DISABLED selects the disabled drawing path, even though the button is
  // enabled.
  DRAWITEMSTRUCT dis = {ODT_BUTTON, IDC_ST_PUSH,    0, ODA_DRAWENTIRE, ODS_DISABLED, dialog.m_stPush.m_hWnd,
                        nullptr,    {0, 0, 16, 16}, 0};
  CClientDC dc(&dialog.m_stPush);
  dis.hDC = dc.GetSafeHdc();
  // Sent to the dialog, the button's owner, as Windows sends WM_DRAWITEM for an owner-drawn
  // button.
  dialog.SendMessage(WM_DRAWITEM, IDC_ST_PUSH, reinterpret_cast<LPARAM>(&dis));
  dialog.DestroyWindow();
}

// Makes a hidden dialog with a password edit and two combo boxes, all skinned with the same image.
// It drives hot, paint and tip code on them by sent messages, then destroys the dialog.
void OneInputCycle(const std::wstring& image) {
  SkinHostDialog dialog(IDD_SKIN_HIDDEN);
  ASSERT_TRUE(dialog.Create(IDD_SKIN_HIDDEN));
  CSkinEdit edit;
  // Without WS_VISIBLE, the edit is created hidden, like its dialog.
  edit.Create(ES_PASSWORD, CRect(10, 120, 120, 140), &dialog, 3001);
  RECT margins = {2, 2, 2, 2};
  edit.SetBackNormalImage(image.c_str(), &margins);
  edit.SetBackHotImage(image.c_str(), &margins);
  edit.SetIconImage(image.c_str(), true);
  edit.SetBackGroundColor(RGB(250, 250, 250));
  edit.SetDefaultText(L"hint");
  edit.SetDefaultTextMode(1);
  edit.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
  // A wParam of 1 asks for the whole non-client area to be painted.
  edit.SendMessage(WM_NCPAINT, 1);
  edit.SendMessage(WM_PAINT);

  const DWORD comboStyle = CBS_DROPDOWN | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL;
  CSkinComboBox combo;
  CTTComboBox tipCombo;
  // Both boxes are set up through the CSkinComboBox interface, so the tip combo box gets exactly
  // the same images and items.
  for (CSkinComboBox* box : {&combo, static_cast<CSkinComboBox*>(&tipCombo)}) {
    box->Create(comboStyle, CRect(10, 150, 120, 250), &dialog, 3002);
    box->SetBgNormalPic(image.c_str(), &margins);
    box->SetBgHotPic(image.c_str(), &margins);
    box->SetArrowNormalPic(image.c_str());
    box->SetArrowHotPic(image.c_str());
    box->SetArrowPushedPic(image.c_str());
    box->SetBackGroundColor(RGB(250, 250, 250));
    box->SetDefaultText(L"hint");
    box->AddString(L"one");
    box->AddString(L"two");
    // The drop list gets its own selection image, so it too holds a reference to the cached image.
    box->GetListBoxWnd()->SetSelectImage(image.c_str(), &margins);
    box->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
    box->SendMessage(WM_PAINT);
  }
  // The tip text and the disabled item exist only on the tip combo box. The hover message below
  // exercises the tip path, whose process-wide window the warm-up cycle has already made.
  tipCombo.SetTipText(0, L"tip");
  tipCombo.SetDisabledItem(1, TRUE);
  tipCombo.SendMessage(WM_MOUSEHOVER, 0, MAKELPARAM(2, 2));
  dialog.DestroyWindow();
}

// A menu drawn for the dialog, a progress bar with its moving highlight, a
// slider dragged and a tab strip with a tip, all with images.
void OneMenuRangeTabCycle(const std::wstring& image) {
  SkinHostDialog dialog(IDD_SKIN_HIDDEN);
  ASSERT_TRUE(dialog.Create(IDD_SKIN_HIDDEN));
  RECT margins = {2, 2, 2, 2};
  {
    // The menu lives in its own block, so it is destroyed before the progress bar and later
    // controls are made. Its share of the menu hook's users must come back each round.
    CSkinMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    // The four setters share one signature (image, margins), so one member-function pointer loop
    // calls them all.
    for (auto setter : {&CSkinMenu::SetMenuBarImage, &CSkinMenu::SetMenuBackImage, &CSkinMenu::SetMenuHovenImage,
                        &CSkinMenu::SetSeparatorImage})
      (menu.*setter)(image.c_str(), &margins);
    menu.SetCheckImage(image.c_str());
    menu.SetArrowImage(image.c_str());
    menu.AppendMenuW(1, L"one", image.c_str(), image.c_str(), MF_STRING | MF_CHECKED);
    menu.AppendSeparator();
    menu.InsertMenuW(2, L"two", 2, image.c_str());
    // Reads the item data that the skinned menu attached to item 0. MeasureItem and WM_DRAWITEM
    // below then get it as Windows would give it for that item.
    MENUITEMINFOW info = {};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_DATA;
    ::GetMenuItemInfoW(menu, 0, TRUE, &info);
    MEASUREITEMSTRUCT mis = {};
    mis.CtlType = ODT_MENU;
    mis.itemData = info.dwItemData;
    menu.MeasureItem(&mis);
    CClientDC dc(&dialog);
    DRAWITEMSTRUCT dis = {};
    dis.CtlType = ODT_MENU;
    dis.itemState = ODS_SELECTED | ODS_CHECKED;
    // For ODT_MENU, hwndItem carries the menu handle.
    dis.hwndItem = reinterpret_cast<HWND>(menu.GetSafeHmenu());
    dis.hDC = dc.GetSafeHdc();
    dis.rcItem = CRect(0, 0, 80, 24);
    dis.itemData = info.dwItemData;
    dialog.SendMessage(WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
    // Takes the separator at position 1 out of the menu before the menu goes out of scope.
    menu.RemoveMenu(1, MF_BYPOSITION);
  }
  CSkinProgressCtrl progress;
  progress.Create(PBS_SMOOTH, CRect(10, 120, 110, 130), &dialog, 3101);
  progress.SetBackImage(image.c_str(), true);
  progress.SetStepImage(image.c_str());
  progress.SetFloatImage(image.c_str(), 10);
  progress.SetPos(50);
  // Runs one step of the moving highlight by sending its timer message directly, without waiting
  // for a real timer.
  progress.SendMessage(WM_TIMER, CSkinProgressCtrl::kFloatTimer);
  progress.SendMessage(WM_PAINT);

  CSkinSliderCtrl slider;
  slider.Create(TBS_HORZ, CRect(10, 140, 110, 160), &dialog, 3102);
  slider.SetBackImage(image.c_str(), false);
  slider.SetDisImage(image.c_str());
  slider.SetTraceImage(image.c_str(), &margins);
  slider.SetThumImage(image.c_str());
  slider.SetButtonImage(image.c_str());
  slider.SetRange(0, 10);
  slider.SetPos(5);
  // The drag starts at the thumb's centre and ends at x = 90 with the button held, so the thumb
  // and trace images are drawn while dragging.
  const CPoint thumb = slider.GetThumbRectangle().CenterPoint();
  slider.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(thumb.x, thumb.y));
  slider.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(thumb.x, thumb.y));
  slider.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(90, thumb.y));
  slider.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(90, thumb.y));
  slider.SendMessage(WM_PAINT);

  CSkinTabCtrl tabs;
  tabs.Create(0, CRect(10, 170, 200, 200), &dialog, 3103);
  tabs.SetBackImage(image.c_str(), &margins);
  tabs.SetItemsImage(image.c_str(), image.c_str(), image.c_str(), &margins);
  tabs.SetItemsArrowImage(image.c_str(), image.c_str());
  for (int i = 0; i < 2; ++i) {
    // Arrow-style items are the ones that use the arrow images set next.
    tabs.AddItem(i, CSkinTabCtrlItem::kArrowStyle);
    tabs.SetItemText(i, L"tab");
    tabs.SetItemBack(i, image.c_str(), image.c_str(), image.c_str(), &margins);
    tabs.SetItemArrowImage(i, image.c_str(), image.c_str());
    tabs.SetItemIconImage(i, image.c_str(), image.c_str());
    tabs.SetItemToolTipText(i, L"tip");
  }
  tabs.SetItemSize(CSize(60, 24));
  // With items 60 wide, x = 70 lies past the first item's width; the hover and press there also
  // reach the tip text.
  tabs.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(70, 5));
  tabs.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(70, 5));
  tabs.SendMessage(WM_PAINT);
  dialog.DestroyWindow();
}

// The bitmap is made once outside the cycles, so it is part of the starting GDI count and is
// deleted only after the last round.
TEST(Leaks, AThousandDialogCyclesLeaveNothingBehind) {
  skintest::EnsureGdiplus();
  const std::wstring image = skintest::MakeSolidImage(L"leak.png", 8, 8, RGB(10, 20, 30));
  HBITMAP bitmap = static_cast<HBITMAP>(::CreateBitmap(8, 8, 1, 32, nullptr));
  // The menu hook's user count is the extra count that must return to its starting value.
  skintest::ExpectAThousandCyclesLeaveNothing([&] { OneCycle(image, bitmap); }, skin::MenuWindowHookUsers);
  ::DeleteObject(bitmap);
}

TEST(Leaks, AThousandEditAndComboBoxCyclesLeaveNothingBehind) {
  skintest::EnsureGdiplus();
  const std::wstring image = skintest::MakeSolidImage(L"leak_input.png", 8, 8, RGB(10, 20, 30));
  skintest::ExpectAThousandCyclesLeaveNothing([&] { OneInputCycle(image); }, skin::MenuWindowHookUsers);
}

}  // namespace

// Unlike the other two tests, this one also checks that the count of menu hook users ends at zero
// after the loop.
TEST(Leaks, AThousandMenuProgressSliderAndTabCyclesLeaveNothingBehind) {
  skintest::EnsureGdiplus();
  const std::wstring image = skintest::MakeSolidImage(L"leak_menu.png", 8, 8, RGB(10, 20, 30));
  skintest::ExpectAThousandCyclesLeaveNothing([&] { OneMenuRangeTabCycle(image); }, skin::MenuWindowHookUsers);
  EXPECT_EQ(0, skin::MenuWindowHookUsers());  // the last skinned menu took the hook with it
}
