/*
 * Builds the gallery in two stages. OnInitDialog writes the skin images, adds the fonts and sizes
 * the window, then posts WM_BUILD_TILES so the tiles are built once the dialog is showing. Each
 * Build function creates a real control, drives it into one state, captures it into a Tile through
 * Capture or CaptureWindow, and destroys it. DrawClientArea then paints the labels, the sample
 * drawings and every tile. In screenshot mode OnBuildTiles saves the client area as PNG and ends
 * the dialog with 0 or 1.
 */
#include "tools/skin-gallery/gallery_dialog.h"
#include "tools/skin-gallery/gallery_resource.h"
#include "framework/menu.h"
#include "skin/buttonst/button_st.h"
#include "skin/render_manager.h"
#include "skin/skin_button.h"
#include "tools/skin-gallery/window_shot.h"

namespace {
// Posted from OnInitDialog, so tile building runs from the message loop after the dialog is up.
const UINT WM_BUILD_TILES = WM_APP + 1;
const int kClientW = 1240, kClientH = 900;
const int kLeftColumnW = 780;  // buttons, edits and combo boxes; the menu and the rest to the right
// These are the x positions of the state columns. kColumnNames and the State enum share this
// order, so a column index doubles as the state.
const int kColumnX[5] = {170, 290, 410, 530, 650};
const wchar_t* const kColumnNames[5] = {L"正常 Normal", L"悬停 Hover", L"按下 Pressed", L"焦点 Focus", L"选中 Checked"};
const int kSkinRowY[4] = {108, 150, 192, 234};
const wchar_t* const kSkinRowNames[4] = {L"普通按钮 Push", L"复选按钮 Check", L"图标按钮 Icon", L"菜单按钮 Menu"};
const int kImageRowY = 340, kImageCheckY = 384;
const wchar_t* const kImageColumnNames[5] = {L"正常 Normal", L"悬停 Hover", L"按下 Pressed", L"禁用 Disabled",
                                             L"灰色副本 Grey"};
const COLORREF kInk = RGB(40, 50, 70);

enum class State { Normal, Hover, Pressed, Focus, Checked };
}  // namespace

BEGIN_MESSAGE_MAP(CGalleryDialog, CSkinDialog)
  ON_MESSAGE(WM_BUILD_TILES, OnBuildTiles)
  ON_NOTIFY(NM_RCLICK, 1500, OnTabArrowClicked)
END_MESSAGE_MAP()

CGalleryDialog::CGalleryDialog(std::wstring screenshotPath)
    : CSkinDialog(IDD_SKIN_GALLERY), screenshotPath_(std::move(screenshotPath)) {}

BOOL CGalleryDialog::OnInitDialog() {
  CSkinDialog::OnInitDialog();
  SetWindowText(L"Veneer 皮肤控件展示 — Skin gallery");
  wchar_t temp[MAX_PATH] = {};
  ::GetTempPathW(MAX_PATH, temp);
  // Both image sets go into the same folder under the temp path. The returned paths are kept for
  // the controls' image calls and for the drawing.
  files_ = gallery::WriteImageFiles(std::wstring(temp) + L"tessaria-skin-gallery");
  menuFiles_ = gallery::WriteMenuImageFiles(std::wstring(temp) + L"tessaria-skin-gallery");
  CRenderManager* manager = CRenderManager::GetInstance();
  manager->AddFont(L"WenQuanYi Micro Hei", 14, false, false, false, 1);
  // Each GetEndFont is read straight after its AddFont, so this call order decides which font
  // becomes font_ and which becomes titleFont_.
  font_ = manager->GetEndFont();
  manager->AddFont(L"WenQuanYi Micro Hei", 20, true, false, false, 1);
  titleFont_ = manager->GetEndFont();

  CRect window, client;
  GetWindowRect(&window);
  GetClientRect(&client);
  // The frame size (window minus client) is added so that the client area, not the whole window,
  // becomes 1240 x 900.
  SetWindowPos(nullptr, 40, 40, window.Width() - client.Width() + kClientW,
               window.Height() - client.Height() + kClientH, SWP_NOZORDER);
  PostMessage(WM_BUILD_TILES);
  return TRUE;
}

void CGalleryDialog::Capture(CWnd& control) {
  // A full synchronous repaint comes before the copy, so the captured bits show the state just
  // set.
  control.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  CRect rect;
  control.GetWindowRect(&rect);
  // The tile keeps the control's window rect in dialog client coordinates, while only the
  // control's client area is copied.
  ScreenToClient(&rect);
  CRect client;
  control.GetClientRect(&client);
  tiles_.push_back(Tile{rect, gallery::CopyClientArea(control.m_hWnd, client)});
}

void CGalleryDialog::CaptureWindow(HWND hwnd) {
  ::RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE | RDW_FRAME);
  CRect rect;
  ::GetWindowRect(hwnd, &rect);
  ScreenToClient(&rect);
  tiles_.push_back(Tile{rect, gallery::CopyWindowArea(hwnd)});
}

void CGalleryDialog::BuildSkinButtonTiles() {
  const UI_BUTTON_TYPE types[4] = {en_PushButton, en_CheckButton, en_IconButton, en_MenuButton};
  // One pop-up menu is shared by every menu button the loop creates.
  CMenu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(MF_STRING, 1, L"菜单项 Item");
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 5; ++column) {
      const State state = static_cast<State>(column);
      // Only the check row has a Checked column, so the 4 rows give 4 * 5 - 3 = 17 tiles.
      if (state == State::Checked && types[row] != en_CheckButton) continue;
      CSkinButton button;
      const bool check = types[row] == en_CheckButton;
      const wchar_t* text = check ? L"记住密码" : types[row] == en_MenuButton ? L"" : L"确定 OK";
      // Check buttons are 110 wide and the others 100, all 30 high, matching the 100 x 30 push
      // images.
      CRect rect(kColumnX[column], kSkinRowY[row], kColumnX[column] + (check ? 110 : 100), kSkinRowY[row] + 30);
      button.Create(text, WS_VISIBLE | WS_TABSTOP | (check ? BS_AUTOCHECKBOX : BS_PUSHBUTTON), rect, this,
                    static_cast<UINT>(1000 + row * 10 + column));
      button.SetFont(font_);
      button.SetButtonType(types[row]);
      button.SetParentBack(GetBackDC());
      RECT margins = {6, 6, 6, 6};
      button.SetBackImage(files_.pushNormal.c_str(), files_.pushHover.c_str(), files_.pushPressed.c_str(),
                          files_.pushFocus.c_str(), &margins);
      button.SetTextColor(types[row] == en_PushButton ? RGB(255, 255, 255) : kInk);
      if (check)
        button.SetCheckImage(files_.checkOff.c_str(), files_.checkOffHover.c_str(), files_.checkOn.c_str(),
                             files_.checkOnHover.c_str());
      if (types[row] == en_IconButton || types[row] == en_MenuButton) button.SetIconImage(files_.icon.c_str());
      if (types[row] == en_MenuButton) {
        button.SetMenuImage(files_.arrow.c_str());
        button.SetMenu(menu);
      }
      if (types[row] == en_IconButton) button.SetWindowText(L"设置");
      // Each state is reached through the message or call a user's action would cause, at client
      // point (5, 5).
      switch (state) {
        case State::Hover:
          button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
          break;
        case State::Pressed:
          button.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
          break;
        case State::Focus:
          button.SetFocus();
          break;
        case State::Checked:
          button.SetCheck(BST_CHECKED);
          break;
        case State::Normal:
          break;
      }
      Capture(button);
      if (state == State::Pressed) {
        button.SetMenu(nullptr);  // no pop-up for the release
        // The release lands far outside the button at (-100, -100), after the menu was cleared, so
        // it leaves the pressed state.
        button.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(-100, -100));
      }
      // Each button is destroyed right after its capture; only the tile bitmap remains.
      button.DestroyWindow();
    }
  }
}

void CGalleryDialog::BuildImageButtonTiles() {
  // The three faces are pushed light, mid, dark. The lookups below count back from the end, so
  // this order makes them hover, normal and pressed.
  bitmaps_.push_back(gallery::MakeFaceBitmap(90, 28, RGB(120, 200, 120)));
  bitmaps_.push_back(gallery::MakeFaceBitmap(90, 28, RGB(60, 160, 80)));
  bitmaps_.push_back(gallery::MakeFaceBitmap(90, 28, RGB(30, 110, 50)));
  bitmaps_.push_back(gallery::MakeBoxBitmap(16));
  bitmaps_.push_back(gallery::MakeTickBitmap(16));
  const HBITMAP hover = bitmaps_[bitmaps_.size() - 5].get(), normal = bitmaps_[bitmaps_.size() - 4].get(),
                pressed = bitmaps_[bitmaps_.size() - 3].get(), box = bitmaps_[bitmaps_.size() - 2].get(),
                tick = bitmaps_.back().get();
  for (int column = 0; column < 5; ++column) {
    CButtonST button;
    CRect rect(kColumnX[column], kImageRowY, kColumnX[column] + 90, kImageRowY + 28);
    button.Create(L"", WS_VISIBLE | BS_PUSHBUTTON, rect, this, static_cast<UINT>(1100 + column));
    // The fifth column passes GreyOfHover in the normal slot instead of a bitmap.
    if (column == 4)
      button.SetImages(hover, 0, CButtonST::GreyOfHover(), 0, pressed, 0);
    else
      button.SetImages(hover, 0, normal, 0, pressed, 0);
    button.FitToImage();
    // (45, 14) is the centre of the 90 x 28 button.
    if (column == 1) button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(45, 14));  // over it, as far as it knows
    // BM_SETSTATE with TRUE gives the pressed look without any mouse message.
    if (column == 2) button.SendMessage(BM_SETSTATE, TRUE);
    if (column == 3) button.EnableWindow(FALSE);
    Capture(button);
    button.DestroyWindow();
  }
  for (int checked = 0; checked < 2; ++checked) {
    CButtonST button;
    // The check boxes reuse columns 0 and 1, and they are 16 x 16 like the box and tick bitmaps.
    CRect rect(kColumnX[checked], kImageCheckY, kColumnX[checked] + 16, kImageCheckY + 16);
    button.Create(L"", WS_VISIBLE | BS_AUTOCHECKBOX, rect, this, static_cast<UINT>(1200 + checked));
    // box fills the first two image slots and tick the last. checked is 0 for the off tile and 1
    // for the on tile.
    button.SetImages(box, 0, box, 0, tick, 0);
    button.FitToImage();
    button.SetChecked(checked);
    Capture(button);
    button.DestroyWindow();
  }
}

LRESULT CGalleryDialog::OnBuildTiles(WPARAM, LPARAM) {
  UpdateWindow();  // the background the controls copy under themselves
  BuildSkinButtonTiles();
  BuildImageButtonTiles();
  BuildEditTiles();
  BuildComboTiles();
  BuildDroppedComboTiles();
  BuildMenuTiles();
  BuildProgressTiles();
  BuildSliderTiles();
  BuildTabTiles();
  // Invalidate(FALSE) skips erasing, and the UpdateWindow that follows paints the tiles at once,
  // so the screenshot includes them.
  Invalidate(FALSE);
  UpdateWindow();
  // The EndDialog code becomes the DoModal result: 0 when the PNG was saved, 1 otherwise.
  if (!screenshotPath_.empty()) EndDialog(gallery::SaveClientAreaAsPng(m_hWnd, screenshotPath_) ? 0 : 1);
  return 0;
}

void CGalleryDialog::DrawLabel(CDC* dc, const wchar_t* text, int x, int y, HFONT font, COLORREF colour) {
  // The previous font is selected back, so the DC is left with the font it came with.
  HGDIOBJ old = dc->SelectObject(font);
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(colour);
  dc->TextOut(x, y, text);
  dc->SelectObject(old);
}

void CGalleryDialog::DrawClientArea(CDC* dc, int cx, int cy) {
  CRenderManager* manager = CRenderManager::GetInstance();
  HDC hdc = dc->GetSafeHdc();
  // The banner is 56 pixels high across the full width. The top byte of each colour is alpha: 0xFF
  // here, and 0x80 in the translucent sample below.
  manager->DrawGradient(hdc, CRect(0, 0, cx, 56), 0xFF2A5CAA, 0xFF5FA8E8, false, 64);
  DrawLabel(dc, L"Veneer 皮肤控件库 · Skin gallery", 16, 14, titleFont_, RGB(255, 255, 255));

  DrawLabel(dc, L"CSkinButton 按钮", 16, 62, titleFont_, kInk);
  for (int column = 0; column < 5; ++column) DrawLabel(dc, kColumnNames[column], kColumnX[column], 88, font_, kInk);
  for (int row = 0; row < 4; ++row) DrawLabel(dc, kSkinRowNames[row], 24, kSkinRowY[row] + 6, font_, kInk);

  manager->DrawLine(hdc, CRect(16, 276, kLeftColumnW - 16, 276), 1, RGB(180, 195, 215), PS_SOLID);
  DrawLabel(dc, L"CButtonST 图像按钮", 16, 282, titleFont_, kInk);
  for (int column = 0; column < 5; ++column)
    DrawLabel(dc, kImageColumnNames[column], kColumnX[column], 316, font_, kInk);
  DrawLabel(dc, L"图像按钮 Image", 24, kImageRowY + 5, font_, kInk);
  DrawLabel(dc, L"复选框 Check box", 24, kImageCheckY, font_, kInk);
  DrawLabel(dc, L"未选 off", kColumnX[0] + 24, kImageCheckY, font_, kInk);
  DrawLabel(dc, L"已选 on", kColumnX[1] + 24, kImageCheckY, font_, kInk);

  manager->DrawLine(hdc, CRect(16, 410, kLeftColumnW - 16, 410), 1, RGB(180, 195, 215), PS_SOLID);
  DrawLabel(dc, L"CImageEx · CRenderManager 绘制", 16, 420, titleFont_, kInk);
  // These load the files written in OnInitDialog. Either may be null, and each drawing below
  // checks for that.
  CImageEx* panel = manager->GetImage(files_.panel.c_str());
  CImageEx* icon = manager->GetImage(files_.icon.c_str());
  if (panel != nullptr) {
    RECT margins = {8, 8, 8, 8};
    panel->Draw(dc, CRect(24, 450, 300, 520), margins);
    DrawLabel(dc, L"九宫格 nine-grid", 40, 475, font_, kInk);
    panel->DrawImage(dc, 316, 470);
  }
  // Ten dark stripes, each 10 wide at a 20-pixel pitch, lie under the half-transparent gradient so
  // its translucency shows.
  for (int stripe = 0; stripe < 10; ++stripe)
    manager->DrawColor(hdc, CRect(370 + stripe * 20, 450, 380 + stripe * 20, 520), RGB(40, 40, 40));
  manager->DrawGradient(hdc, CRect(370, 450, 570, 520), 0x80FF6000, 0x800060FF, false, 64);
  DrawLabel(dc, L"半透明渐变 translucent", 380, 500, font_, RGB(255, 255, 255));
  if (icon != nullptr) {
    icon->DrawImage(dc, 600, 470);
    icon->AlphaDrawImage(dc, 630, 470, 96);
    icon->DrawImage(dc, 660, 462, 32, 32);
  }
  manager->DrawRoundRect(hdc, CRect(590, 450, 710, 520), 10, 10, 1, RGB(120, 150, 200));
  manager->RemoveImage(panel);
  manager->RemoveImage(icon);
  DrawInputLabels(dc, kLeftColumnW);
  DrawMenuLabels(dc, cx);

  // Tiles are blitted last, over the labels and samples, each at the rect saved when it was
  // captured.
  for (const Tile& tile : tiles_) {
    CDC memory;
    memory.CreateCompatibleDC(dc);
    HGDIOBJ old = memory.SelectObject(tile.bitmap.get());
    dc->BitBlt(tile.rect.left, tile.rect.top, tile.rect.Width(), tile.rect.Height(), &memory, 0, 0, SRCCOPY);
    memory.SelectObject(old);
  }
  (void)cy;
}
