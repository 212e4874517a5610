// A thousand create/destroy cycles of a skinned dialog with all its controls
// (buttons; edits and combo boxes) leave no GDI object and no window behind.
#include <functional>
#include <gtest/gtest.h>
#include "skin/render_manager.h"
#include "skin/skin_combo_box.h"
#include "skin/skin_edit.h"
#include "skin/tt_combo_box.h"
#include "skin_host_dialog.h"
#include "skin_test_support.h"
#include "ui_test_support.h"

namespace {

void OneCycle(const std::wstring& image, HBITMAP bitmap) {
    SkinHostDialog dialog(IDD_SKIN_HIDDEN);
    ASSERT_TRUE(dialog.Create(IDD_SKIN_HIDDEN));
    dialog.m_push.SetBackImage(image.c_str(), image.c_str(), image.c_str(), image.c_str());
    dialog.m_push.SetIconImage(image.c_str());
    dialog.m_check.SetButtonType(en_CheckButton);
    dialog.m_check.SetCheckImage(image.c_str(), image.c_str(), image.c_str(), image.c_str());
    dialog.m_menu.SetButtonType(en_MenuButton);
    dialog.m_menu.SetMenuImage(image.c_str());
    dialog.m_stPush.SetImages(bitmap, 0, bitmap, 0, bitmap, 0);
    dialog.m_stCheck.SetImages(bitmap, 0, CButtonST::GreyOfHover(), 0, bitmap, 0);
    dialog.m_stOther.SetCursorResource(0);
    // Paint everything once, visible or not.
    for (CWnd* wnd : {static_cast<CWnd*>(&dialog), static_cast<CWnd*>(&dialog.m_push),
                      static_cast<CWnd*>(&dialog.m_check), static_cast<CWnd*>(&dialog.m_menu)})
        wnd->SendMessage(WM_PAINT);
    DRAWITEMSTRUCT dis = {ODT_BUTTON, IDC_ST_PUSH, 0, ODA_DRAWENTIRE, ODS_DISABLED, dialog.m_stPush.m_hWnd, nullptr, {0, 0, 16, 16}, 0};
    CClientDC dc(&dialog.m_stPush);
    dis.hDC = dc.GetSafeHdc();
    dialog.SendMessage(WM_DRAWITEM, IDC_ST_PUSH, reinterpret_cast<LPARAM>(&dis));
    dialog.DestroyWindow();
}

void OneInputCycle(const std::wstring& image) {
    SkinHostDialog dialog(IDD_SKIN_HIDDEN);
    ASSERT_TRUE(dialog.Create(IDD_SKIN_HIDDEN));
    CSkinEdit edit;
    edit.Create(ES_PASSWORD, CRect(10, 120, 120, 140), &dialog, 3001);
    RECT margins = {2, 2, 2, 2};
    edit.SetBackNormalImage(image.c_str(), &margins);
    edit.SetBackHotImage(image.c_str(), &margins);
    edit.SetIconImage(image.c_str(), true);
    edit.SetBackGroundColor(RGB(250, 250, 250));
    edit.SetDefaultText(L"hint");
    edit.SetDefaultTextMode(1);
    edit.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
    edit.SendMessage(WM_NCPAINT, 1);
    edit.SendMessage(WM_PAINT);

    const DWORD comboStyle = CBS_DROPDOWN | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL;
    CSkinComboBox combo;
    CTTComboBox tipCombo;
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
        box->GetListBoxWnd()->SetSelectImage(image.c_str(), &margins);
        box->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
        box->SendMessage(WM_PAINT);
    }
    tipCombo.SetTipText(0, L"tip");
    tipCombo.SetDisabledItem(1, TRUE);
    tipCombo.SendMessage(WM_MOUSEHOVER, 0, MAKELPARAM(2, 2));
    dialog.DestroyWindow();
}

// Runs `cycle` once (first use makes the process-wide objects: fonts, hooks),
// then a thousand times, and compares what is left.
void ExpectAThousandCyclesLeaveNothing(const std::function<void()>& cycle) {
    cycle();
    CWnd::DeleteTempMap();
    const int gdiBefore = uitest::GdiObjectCount();
    const int windowsBefore = uitest::ThreadWindowCount();
    const size_t imagesBefore = CRenderManager::GetInstance()->CachedImageCount();
    for (int round = 0; round < 1000; ++round) {
        cycle();
        if (round % 50 == 0) uitest::PumpFor(0);
    }
    CWnd::DeleteTempMap();
    EXPECT_EQ(gdiBefore, uitest::GdiObjectCount());
    EXPECT_EQ(windowsBefore, uitest::ThreadWindowCount());
    EXPECT_EQ(imagesBefore, CRenderManager::GetInstance()->CachedImageCount());
}

TEST(Leaks, AThousandDialogCyclesLeaveNothingBehind) {
    skintest::EnsureGdiplus();
    const std::wstring image = skintest::MakeSolidImage(L"leak.png", 8, 8, RGB(10, 20, 30));
    HBITMAP bitmap = static_cast<HBITMAP>(::CreateBitmap(8, 8, 1, 32, nullptr));
    ExpectAThousandCyclesLeaveNothing([&] { OneCycle(image, bitmap); });
    ::DeleteObject(bitmap);
}

TEST(Leaks, AThousandEditAndComboBoxCyclesLeaveNothingBehind) {
    skintest::EnsureGdiplus();
    const std::wstring image = skintest::MakeSolidImage(L"leak_input.png", 8, 8, RGB(10, 20, 30));
    ExpectAThousandCyclesLeaveNothing([&] { OneInputCycle(image); });
}

}  // namespace
