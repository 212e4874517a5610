// Veneer.dll from a program that links it: the exported classes work across
// the library boundary (construction, subclassing, drawing, the manager),
// and the library's module state answers with the application's folder.
#include <gtest/gtest.h>
#include "skin/image_ex.h"
#include "skin/render_manager.h"
#include "skin/skin_button.h"
#include "skin/skin_edit.h"
#include "skin/skin_menu.h"
#include "skin/skin_progress_ctrl.h"
#include "skin/skin_slider_ctrl.h"
#include "skin/skin_tab_ctrl.h"
#include "skin/tt_combo_box.h"
#include "tests/support/test_paths.h"
#include "framework/tests/ui_test_support.h"

namespace {

std::wstring Widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

TEST(VeneerDll, ExportedButtonDrawsFromTheLibrarysImageCache) {
  uitest::ScreenLock screen;
  const std::wstring image = Widen(tessaria::test::SourcePath("skin/tests/fixtures/red_blue_4x2.png"));
  HWND host = ::CreateWindowExW(WS_EX_TOPMOST, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 50, 50, 120, 60, nullptr, nullptr,
                                nullptr, nullptr);
  HWND raw = ::CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 10, 80, 30, host, nullptr,
                               nullptr, nullptr);
  {
    CSkinButton button;  // constructed by the library's exported constructor
    ASSERT_TRUE(button.SubclassWindow(raw));
    ASSERT_TRUE(button.SetBackImage(image.c_str()));
    EXPECT_EQ(1, CRenderManager::GetInstance()->ReferenceCount(image.c_str()));
    uitest::Repaint(host);
    uitest::Capture shot(raw);
    EXPECT_TRUE(uitest::Near(RGB(255, 0, 0), shot.At(10, 15), 16)) << std::hex << shot.At(10, 15);
    EXPECT_TRUE(uitest::Near(RGB(0, 0, 255), shot.At(70, 15), 16)) << std::hex << shot.At(70, 15);
    button.DestroyWindow();  // gives the image back
    EXPECT_EQ(0, CRenderManager::GetInstance()->ReferenceCount(image.c_str()));
  }
  ::DestroyWindow(host);
}

TEST(VeneerDll, ExportedEditAndComboBoxesWorkInAProgramsWindow) {
  HWND host = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 50, 50, 300, 200, nullptr, nullptr, nullptr, nullptr);
  CWnd* parent = CWnd::FromHandle(host);
  {
    CSkinEdit edit;
    ASSERT_TRUE(edit.Create(ES_PASSWORD, CRect(5, 5, 150, 30), parent, 10));
    edit.SetDefaultText(L"hint");
    edit.SetDefaultTextMode(1);
    EXPECT_TRUE(edit.IsDefaultText());
    EXPECT_EQ(L"hint", edit.GetWindowText());
    CSkinComboBox combo;
    ASSERT_TRUE(combo.Create(CBS_DROPDOWN | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, CRect(5, 40, 150, 140), parent, 11));
    EXPECT_NE(nullptr, combo.GetEditWnd());
    EXPECT_NE(nullptr, combo.GetListBoxWnd());
    CTTComboBox tips;
    ASSERT_TRUE(tips.Create(CBS_DROPDOWN, CRect(5, 80, 150, 180), parent, 12));
    EXPECT_NE(nullptr, CTTComboBox::GetTipWindow());
    tips.AddString(L"one");
    EXPECT_TRUE(tips.SetDisabledItem(0, TRUE));
  }
  EXPECT_EQ(nullptr, CTTComboBox::GetTipWindow());
  ::DestroyWindow(host);
  CWnd::DeleteTempMap();
}

// A menu made by the library is drawn for a window of the program: the
// program's framework finds the library's menu object from the menu handle.
TEST(VeneerDll, ExportedMenuIsDrawnForAProgramsWindow) {
  const std::wstring image = Widen(tessaria::test::SourcePath("skin/tests/fixtures/red_blue_4x2.png"));
  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, nullptr, L"", WS_POPUP, CRect(50, 50, 250, 150), nullptr, 0));
  CSkinMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  ASSERT_TRUE(menu.SetMenuBarImage(image.c_str()));
  ASSERT_TRUE(menu.AppendMenuW(1, L"菜单 Menu"));
  MENUITEMINFOW info = {};
  info.cbSize = sizeof(info);
  info.fMask = MIIM_DATA;
  ASSERT_TRUE(::GetMenuItemInfoW(menu, 0, TRUE, &info));

  CDC memory;
  memory.CreateCompatibleDC(nullptr);
  CBitmap bitmap;
  ASSERT_TRUE(bitmap.CreateDIB32(100, 24));
  HGDIOBJ old = memory.SelectObject(&bitmap);
  DRAWITEMSTRUCT dis = {};
  dis.CtlType = ODT_MENU;
  dis.itemID = 1;
  dis.itemAction = ODA_DRAWENTIRE;
  dis.hwndItem = reinterpret_cast<HWND>(menu.GetSafeHmenu());
  dis.hDC = memory.GetSafeHdc();
  dis.rcItem = CRect(0, 0, 100, 24);
  dis.itemData = info.dwItemData;
  host.SendMessage(WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
  EXPECT_EQ(RGB(112, 123, 136), memory.GetPixel(0, 12));   // the frame
  EXPECT_EQ(RGB(255, 0, 0), memory.GetPixel(5, 12));       // the bar image's left half
  EXPECT_EQ(RGB(255, 255, 255), memory.GetPixel(90, 12));  // white without a background image
  memory.SelectObject(old);
  EXPECT_TRUE(menu.DestroyMenu());
  EXPECT_EQ(0, CRenderManager::GetInstance()->ReferenceCount(image.c_str()));
  host.DestroyWindow();
}

TEST(VeneerDll, ExportedProgressSliderAndTabsHoldAndGiveBackTheirImages) {
  const std::wstring image = Widen(tessaria::test::SourcePath("skin/tests/fixtures/red_blue_4x2.png"));
  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, nullptr, L"", WS_POPUP, CRect(50, 50, 350, 250), nullptr, 0));
  {
    CSkinProgressCtrl progress;
    ASSERT_TRUE(progress.Create(WS_VISIBLE, CRect(5, 5, 105, 15), &host, 1));
    CSkinSliderCtrl slider;
    ASSERT_TRUE(slider.Create(WS_VISIBLE, CRect(5, 20, 105, 40), &host, 2));
    CSkinTabCtrl tabs;
    ASSERT_TRUE(tabs.Create(WS_VISIBLE, CRect(5, 50, 205, 80), &host, 3));
    EXPECT_TRUE(progress.SetStepImage(image.c_str()));
    EXPECT_TRUE(slider.SetThumImage(image.c_str()));
    EXPECT_EQ(0, tabs.AddItem(10));
    EXPECT_TRUE(tabs.SetItemIconImage(0, image.c_str(), nullptr));
    EXPECT_EQ(3, CRenderManager::GetInstance()->ReferenceCount(image.c_str()));
    slider.SetRange(0, 10);
    slider.SetPos(5);
    EXPECT_EQ(5, slider.GetPos());
    EXPECT_EQ(1, tabs.GetItemCount());
  }
  EXPECT_EQ(0, CRenderManager::GetInstance()->ReferenceCount(image.c_str()));
  host.DestroyWindow();
}

TEST(VeneerDll, WorkDirectoryIsTheProgramsFolder) {
  wchar_t folder[MAX_PATH] = {};
  ASSERT_TRUE(CRenderManager::GetInstance()->GetWorkDirectory(folder, MAX_PATH));
  wchar_t self[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring expected(self);
  EXPECT_EQ(expected.substr(0, expected.rfind(L'\\')), folder);
  wchar_t small[4] = {};
  CRenderManager::GetInstance()->GetWorkDirectory(small, 4);
  EXPECT_EQ(3u, wcslen(small));  // cut to the buffer, still terminated
}

// Draws the image at 4 x 2 into a fresh DIB; answers the pixel at (x, 0).
COLORREF DrawnPixel(CImageEx& image, int x) {
  CDC memory;
  memory.CreateCompatibleDC(nullptr);
  CBitmap bitmap;
  if (!bitmap.CreateDIB32(4, 2)) return CLR_INVALID;
  HGDIOBJ old = memory.SelectObject(&bitmap);
  const bool drawn = image.DrawImage(&memory, 0, 0, 4, 2);
  const COLORREF pixel = drawn ? memory.GetPixel(x, 0) : CLR_INVALID;
  memory.SelectObject(old);
  return pixel;
}

TEST(VeneerDll, ClassesAreExportedWithTheirSpecialMembers) {
  // Copying and assigning the exported image and control types links
  // against the library's own operators. Copies of a loaded image share
  // its GDI+ bitmap but not the GDI bitmap it keeps: the survivor still
  // draws, and its kept bitmap lives, after the copies are gone.
  const std::wstring path = Widen(tessaria::test::SourcePath("skin/tests/fixtures/red_blue_4x2.png"));
  CImageEx image;
  ASSERT_TRUE(image.LoadImageW(path.c_str()));
  const HBITMAP kept = image.ImageToBitmap();
  ASSERT_NE(nullptr, kept);
  {
    CImageEx copy(image);
    CImageEx assigned;
    assigned = image;
    EXPECT_EQ(image.GetBitmap(), copy.GetBitmap());
    EXPECT_NE(nullptr, copy.ImageToBitmap());
    EXPECT_EQ(RGB(0, 0, 255), DrawnPixel(assigned, 3));
  }
  EXPECT_EQ(OBJ_BITMAP, static_cast<DWORD>(::GetObjectType(kept)));
  EXPECT_EQ(RGB(255, 0, 0), DrawnPixel(image, 0));
  EXPECT_EQ(RGB(0, 0, 255), DrawnPixel(image, 3));
  EXPECT_TRUE(image.DestroyImage());
  EXPECT_EQ(0u, static_cast<DWORD>(::GetObjectType(kept)));

  ISkinControl first;
  ISkinControl second(first);
  second = first;
  EXPECT_EQ(first.GetCtrlFont(), second.GetCtrlFont());
}

}  // namespace
