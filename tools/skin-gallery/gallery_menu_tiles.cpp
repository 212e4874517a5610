// The gallery's right column: CSkinMenu popped up (an item selected, a
// checked, a disabled and a sub-menu item, a separator), progress bars at
// several positions, sliders in each state and tab strips with hovered and
// selected tabs and the selected tab's arrow hovered and pressed.
#include "tools/skin-gallery/gallery_dialog.h"
#include "skin/render_manager.h"
#include "skin/skin_menu.h"
#include "skin/skin_progress_ctrl.h"
#include "skin/skin_slider_ctrl.h"
#include "skin/skin_tab_ctrl.h"

namespace {
// Left edge of the right column. The menu pops up at (kLeft, kMenuY) in client coordinates, and
// each tab strip starts at this x as well.
const int kLeft = 820;
const int kMenuY = 96;
// Horizontal bar rows are 24 px apart, and each bar is 14 px tall. The vertical bar spans them
// all, from y 362 down to 434 + 14 = 448.
const int kProgressY[4] = {362, 386, 410, 434};
const int kProgressX = 930, kProgressW = 200, kProgressVerticalX = 1210;
// The four sliders form a 2 x 2 grid: slider i takes column i % 2 and row i / 2. For example, i =
// 3 gives x 1120 and y 580.
const int kSliderX[2] = {900, 1120}, kSliderY[2] = {530, 580};
const int kSliderW = 100;
// The three tab strips are 60 px apart, and each strip is 34 px tall.
const int kTabY[3] = {680, 740, 800};
const int kTabW = 116, kTabH = 28;
const COLORREF kInk = RGB(40, 50, 70);
const COLORREF kRule = RGB(180, 195, 215);
// All three strips share this id. Each strip is destroyed before the next one is created, so only
// one window holds the id at a time.
const UINT kTabsId = 1500;

// Indexed by row, in step with kProgressValues. Row 1 is the one that BuildProgressTiles gives the
// float image.
const wchar_t* const kProgressNames[4] = {L"0%", L"35% 流光", L"80%", L"100%"};
const int kProgressValues[4] = {0, 35, 80, 100};
// Order matches i in BuildSliderTiles: 0 is left alone, 1 gets a mouse move, 2 a button press, and
// 3 is disabled.
const wchar_t* const kSliderNames[4] = {L"正常 Normal", L"悬停 Hover", L"拖动 Pressed", L"禁用 Disabled"};

// The menu is shown modally: a timer selects its first item, copies the
// window once it is drawn that way, and closes the menu (at most ~4 s).
struct MenuShot {
  // Gets the copy of the menu window once item 0 is highlighted.
  CGalleryDialog* dialog = nullptr;
  // Polled by position for item 0's MF_HILITE state.
  HMENU menu = nullptr;
  // Counts every timer call, including those made before the menu window shows, for the 80-tick
  // limit.
  int ticks = 0;
  // Keeps the down-arrow key to a single post, so the highlight stays on the first item.
  bool keyPosted = false;
  // Set only when the highlight is seen, so it stays null whenever the callback gives up.
  HWND window = nullptr;
} g_menuShot;

// Runs on each 50 ms timer tick while TrackPopupMenu's modal loop is running. It waits for a
// visible window of the system popup-menu class. On one tick it posts VK_DOWN, then waits until
// item 0 reports MF_HILITE. It then kills its own timer, copies the window and calls EndMenu,
// which lets TrackPopupMenu return.
void CALLBACK TakeMenuShot(HWND, UINT, UINT_PTR id, DWORD) {
  MenuShot& shot = g_menuShot;
  HWND window = ::FindWindowW(L"#32768", nullptr);
  // 80 ticks of 50 ms is about 4 s. After that the timer is killed and the menu ended without any
  // copy, because shot.window is still null.
  const bool giveUp = ++shot.ticks > 80;
  if (!giveUp) {
    if (window == nullptr || !::IsWindowVisible(window)) return;
    if (!shot.keyPosted) {
      ::PostMessageW(window, WM_KEYDOWN, VK_DOWN, 0);
      // Returns at once: the key is handled and repainted on a later pass of the menu loop, so the
      // highlight is checked on the following ticks.
      shot.keyPosted = true;
      return;
    }
    // Position 0 is the "Open" item. Until it is drawn highlighted there is nothing worth copying
    // yet.
    if (!(::GetMenuState(shot.menu, 0, MF_BYPOSITION) & MF_HILITE)) return;
    shot.window = window;
  }
  ::KillTimer(nullptr, id);
  // The copy is taken before EndMenu, while the menu window is still on screen.
  if (shot.window != nullptr) shot.dialog->TakeWindowShot(shot.window);
  ::EndMenu();
}
}  // namespace

// Lets the timer callback, which lives outside the class, reach CaptureWindow.
void CGalleryDialog::TakeWindowShot(HWND hwnd) { CaptureWindow(hwnd); }

// The sub-menu is built first so that its handle exists when the "More" item is inserted. The
// images, font and text colours are set on the popup before any item is appended.
void CGalleryDialog::BuildMenuTiles() {
  const gallery::MenuImageFiles& f = menuFiles_;
  CSkinMenu sub;
  sub.CreatePopupMenu();
  sub.AppendMenuW(21, L"子菜单 Sub-item");
  CSkinMenu menu;
  // If the popup cannot be created, no menu tile is produced.
  if (!menu.CreatePopupMenu()) return;
  RECT hoverMargins = {4, 4, 4, 4};
  menu.SetMenuBarImage(f.menuBar.c_str());
  menu.SetMenuBackImage(f.menuBack.c_str());
  menu.SetMenuHovenImage(f.menuHover.c_str(), &hoverMargins);
  menu.SetSeparatorImage(f.menuSeparator.c_str());
  menu.SetCheckImage(f.menuCheck.c_str());
  menu.SetArrowImage(f.menuArrow.c_str());
  menu.SetCtrlFont(font_);
  menu.SetNormalText(kInk);
  menu.SetSelectText(RGB(255, 255, 255));
  menu.SetDisableText(RGB(160, 165, 175));
  menu.AppendMenuW(11, L"打开 Open (悬停 hover)", f.menuIcon.c_str(), f.menuIconSelected.c_str());
  menu.AppendMenuW(12, L"自动更新 Auto update", nullptr, nullptr, MF_STRING | MF_CHECKED);
  menu.AppendMenuW(13, L"禁用 Disabled", f.menuIcon.c_str(), nullptr, MF_STRING | MF_GRAYED);
  menu.AppendSeparator();
  // Positions 0 to 3 already hold three items and the separator, so "More" becomes position 4,
  // ahead of "Exit". With MF_POPUP, the sub-menu's handle travels through the id parameter.
  menu.InsertMenuW(4, L"更多 More", static_cast<UINT>(reinterpret_cast<UINT_PTR>(sub.GetSafeHmenu())), nullptr, nullptr,
                   MF_BYPOSITION | MF_POPUP);
  menu.AppendMenuW(14, L"退出 Exit");

  // Clears ticks, keyPosted and window left over from any earlier run.
  g_menuShot = MenuShot();
  g_menuShot.dialog = this;
  g_menuShot.menu = menu;
  CPoint at(kLeft, kMenuY);
  // TrackPopupMenu takes screen coordinates.
  ClientToScreen(&at);
  // The menu is tracked only if the timer exists, because the timer is what closes it; otherwise
  // the modal menu would wait for a user. A null window and id 0 let the system choose the id, and
  // the callback kills the timer with that id.
  if (::SetTimer(nullptr, 0, 50, &TakeMenuShot) != 0) menu.TrackPopupMenu(at.x, at.y, this);
  menu.DestroyMenu();  // the sub-menu's handle went with it
}

// Each bar is created, styled, copied and destroyed in turn. The horizontal bars use ids 1510 to
// 1513, and the vertical bar uses 1519.
void CGalleryDialog::BuildProgressTiles() {
  const gallery::MenuImageFiles& f = menuFiles_;
  for (int row = 0; row < 4; ++row) {
    CSkinProgressCtrl bar;
    bar.Create(WS_VISIBLE, CRect(kProgressX, kProgressY[row], kProgressX + kProgressW, kProgressY[row] + 14), this,
               static_cast<UINT>(1510 + row));
    bar.SetParentBack(GetBackDC());
    bar.SetBackImage(f.progressBack.c_str());
    bar.SetStepImage(f.progressStep.c_str());
    bar.SetRange32(0, 100);
    bar.SetPos(kProgressValues[row]);
    if (row == 1) {
      // Only row 1 animates. Eight WM_TIMER messages sent synchronously step the float image
      // before the copy, without waiting for real timer ticks.
      bar.SetFloatImage(f.progressFloat.c_str(), 1000);
      for (int tick = 0; tick < 8; ++tick) bar.SendMessage(WM_TIMER, CSkinProgressCtrl::kFloatTimer);
    }
    Capture(bar);
    bar.DestroyWindow();
  }
  CSkinProgressCtrl vertical;
  vertical.Create(WS_VISIBLE | PBS_VERTICAL,
                  CRect(kProgressVerticalX, kProgressY[0], kProgressVerticalX + 14, kProgressY[3] + 14), this, 1519);
  vertical.SetParentBack(GetBackDC());
  vertical.SetStepImage(menuFiles_.progressStep.c_str());
  // With range 10 to 20 and position 16, the fill is (16 - 10) / (20 - 10) = 60%, which matches
  // the "Vertical 60%" label.
  vertical.SetRange32(10, 20);
  vertical.SetPos(16);
  Capture(vertical);
  vertical.DestroyWindow();
}

// All four sliders sit at 60 on 0 to 100. Each one's state comes only from the message sent to it,
// or from disabling it.
void CGalleryDialog::BuildSliderTiles() {
  const gallery::MenuImageFiles& f = menuFiles_;
  RECT traceMargins = {3, 0, 3, 0};
  for (int i = 0; i < 4; ++i) {
    CSkinSliderCtrl slider;
    const int x = kSliderX[i % 2], y = kSliderY[i / 2];
    slider.Create(WS_VISIBLE | TBS_HORZ, CRect(x, y, x + kSliderW, y + 20), this, static_cast<UINT>(1520 + i));
    slider.SetParentBack(GetBackDC());
    slider.SetBackImage(f.sliderBack.c_str(), false);
    slider.SetDisImage(f.sliderDisabled.c_str());
    slider.SetTraceImage(f.sliderTrace.c_str(), &traceMargins);
    slider.SetButtonImage(f.sliderButton.c_str());
    slider.SetRange(0, 100);
    slider.SetPos(60);
    // Read after SetPos so that the rectangle is where the thumb sits at 60. Its centre is the
    // point the mouse messages aim at.
    const CRect thumb = slider.GetThumbRectangle();
    const LPARAM onThumb = MAKELPARAM(thumb.CenterPoint().x, thumb.CenterPoint().y);
    if (i == 1) slider.SendMessage(WM_MOUSEMOVE, 0, onThumb);
    if (i == 2) slider.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, onThumb);
    if (i == 3) slider.EnableWindow(FALSE);
    Capture(slider);
    // The press is released only after the copy, so the pressed look is what gets captured and the
    // drag ends before the slider is destroyed.
    if (i == 2) slider.SendMessage(WM_LBUTTONUP, 0, onThumb);
    slider.DestroyWindow();
  }
}

// The strip is 3 * (116 + 2) + 40 = 394 px wide. Tab 2 is given the arrow style and is selected,
// so the arrow belongs to the selected tab. Its arrow area is (116 - 20) x 18 = 96 x 18.
void CGalleryDialog::MakeTabs(CSkinTabCtrl& tabs, int y, const wchar_t* const (&texts)[3], bool icons) {
  const gallery::MenuImageFiles& f = menuFiles_;
  tabs.Create(WS_VISIBLE, CRect(kLeft, y, kLeft + 3 * (kTabW + 2) + 40, y + 34), this, kTabsId);
  tabs.SetParentBack(GetBackDC());
  RECT backMargins = {2, 2, 2, 4};
  RECT faceMargins = {6, 6, 6, 2};
  tabs.SetBackImage(f.tabBack.c_str(), &backMargins);
  tabs.SetItemsImage(f.tabNormal.c_str(), f.tabHover.c_str(), f.tabSelected.c_str(), &faceMargins);
  tabs.SetItemsArrowImage(f.tabArrowHover.c_str(), f.tabArrowPressed.c_str());
  tabs.SetCtrlFont(font_);
  tabs.SetNormalText(kInk);
  for (int i = 0; i < 3; ++i) {
    tabs.AddItem(i, i == 2 ? CSkinTabCtrlItem::kArrowStyle : 0);
    tabs.SetItemText(i, texts[i]);
    // When icons is false, only tab 1 gets an icon. With the mixed texts, whose entry 1 is empty,
    // that tab shows an icon alone.
    if (icons || i == 1) tabs.SetItemIconImage(i, f.tabIcon.c_str(), f.tabIconSelected.c_str());
    tabs.SetItemPadding(i, 2);
  }
  SIZE arrow = {kTabW - 20, 18};
  tabs.SetItemSize(CSize(kTabW, kTabH), &arrow);
  tabs.SetLeftTop(6, 6);
  tabs.SetCurSel(2);
}

void CGalleryDialog::BuildTabTiles() {
  const wchar_t* const withIcons[3] = {L"首页 Home", L"设置 Settings", L"下载 Download"};
  const wchar_t* const mixed[3] = {L"公告 News", L"", L"活动 Events"};
  {
    CSkinTabCtrl tabs;  // normal, hovered, selected
    MakeTabs(tabs, kTabY[0], withIcons, true);
    // The mouse is placed 5 px inside tab 1's top-left corner, so tab 1 draws hovered while tab 2
    // stays selected.
    const CRect second = tabs.GetItemRectangle(1);
    tabs.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(second.left + 5, second.top + 5));
    Capture(tabs);
    tabs.DestroyWindow();
  }
  {
    CSkinTabCtrl tabs;  // text only, icon only, the selected tab's arrow hovered
    MakeTabs(tabs, kTabY[1], mixed, false);
    const CRect arrow = tabs.GetArrowRectangle(2);
    tabs.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(arrow.left + 4, arrow.top + 4));
    Capture(tabs);
    tabs.DestroyWindow();
  }
  {
    CSkinTabCtrl tabs;  // the arrow pressed: copied while the click is answered
    MakeTabs(tabs, kTabY[2], withIcons, true);
    const CRect arrow = tabs.GetArrowRectangle(2);
    // Set only for the length of the synchronous SendMessage, so that OnTabArrowClicked copies
    // this strip while it is answering the click. It is cleared right afterwards, so any later
    // call copies nothing.
    pressedArrowTabs_ = &tabs;
    tabs.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(arrow.left + 4, arrow.top + 4));
    pressedArrowTabs_ = nullptr;
    tabs.DestroyWindow();
  }
}

// Copies only while pressedArrowTabs_ points at a strip, which is during the click sent in
// BuildTabTiles.
void CGalleryDialog::OnTabArrowClicked(NMHDR*, LRESULT* result) {
  if (pressedArrowTabs_ != nullptr) Capture(*pressedArrowTabs_);
  *result = 0;
}

// cx bounds the section rules at cx - 16. The vertical line at x 790, running from y 62 to 880,
// separates this column from the rest.
void CGalleryDialog::DrawMenuLabels(CDC* dc, int cx) {
  CRenderManager* manager = CRenderManager::GetInstance();
  HDC hdc = dc->GetSafeHdc();
  manager->DrawLine(hdc, CRect(790, 62, 790, 880), 1, kRule, PS_SOLID);
  DrawLabel(dc, L"CSkinMenu 菜单", 806, 62, titleFont_, kInk);
  DrawLabel(dc, L"弹出菜单：悬停、选中、禁用、分隔线、子菜单", kLeft, 262, font_, kInk);
  DrawLabel(dc, L"Popped up: hover, checked, disabled, separator, sub-menu arrow", kLeft, 284, font_, kInk);

  manager->DrawLine(hdc, CRect(806, 326, cx - 16, 326), 1, kRule, PS_SOLID);
  DrawLabel(dc, L"CSkinProgressCtrl 进度条", 806, 332, titleFont_, kInk);
  for (int row = 0; row < 4; ++row)
    DrawLabel(dc, kProgressNames[row], kProgressX + kProgressW + 8, kProgressY[row] - 2, font_, kInk);
  DrawLabel(dc, L"水平 Horizontal", kLeft - 10, kProgressY[0] - 2, font_, kInk);
  // Placed 20 px below the top of the last row, at y 454, with its x 110 px left of the vertical
  // bar.
  DrawLabel(dc, L"垂直 Vertical 60%", kProgressVerticalX - 110, kProgressY[3] + 20, font_, kInk);

  manager->DrawLine(hdc, CRect(806, 472, cx - 16, 472), 1, kRule, PS_SOLID);
  DrawLabel(dc, L"CSkinSliderCtrl 滑块", 806, 478, titleFont_, kInk);
  // Each slider's name is drawn 90 px left of that slider's grid position.
  for (int i = 0; i < 4; ++i) DrawLabel(dc, kSliderNames[i], kSliderX[i % 2] - 90, kSliderY[i / 2] + 1, font_, kInk);

  manager->DrawLine(hdc, CRect(806, 618, cx - 16, 618), 1, kRule, PS_SOLID);
  DrawLabel(dc, L"CSkinTabCtrl 标签页", 806, 624, titleFont_, kInk);
  // Each tab label sits 18 px above its strip.
  DrawLabel(dc, L"正常 · 悬停 · 选中  Normal · hover · selected", kLeft, kTabY[0] - 18, font_, kInk);
  DrawLabel(dc, L"文字 · 图标 · 箭头悬停  Text · icon · arrow hover", kLeft, kTabY[1] - 18, font_, kInk);
  DrawLabel(dc, L"箭头按下  Arrow pressed", kLeft, kTabY[2] - 18, font_, kInk);
}
