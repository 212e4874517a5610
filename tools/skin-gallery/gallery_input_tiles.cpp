// The gallery's edits and combo boxes: CSkinEdit as a text box and as a
// password box with its icon, CSkinComboBox in each state, and both combo
// boxes with their lists dropped (the tool tip of CTTComboBox over an item).
#include "tools/skin-gallery/gallery_dialog.h"
#include "skin/render_manager.h"
#include "skin/skin_combo_box.h"
#include "skin/skin_edit.h"
#include "skin/tt_combo_box.h"

namespace {
// Columns sit 120 px apart and tiles are 110 px wide (kEditW), which leaves a 10 px gap between
// neighbouring tiles; kEditH is also used to size the combo box's selection field.
const int kColumnX[5] = {170, 290, 410, 530, 650};
const int kEditW = 110, kEditH = 24;
const int kEditRowY[2] = {596, 632};
const int kComboRowY = 728, kDroppedRowY = 768;
const COLORREF kInk = RGB(40, 50, 70);
const COLORREF kComboText = RGB(30, 40, 60);

const wchar_t* const kEditColumns[5] = {L"提示 Hint", L"悬停 Hover", L"焦点 Focus", L"禁用 Disabled",
                                        L"只读 Read-only"};
const wchar_t* const kComboColumns[5] = {L"提示 Hint", L"悬停 Hover", L"箭头悬停 Arrow", L"下拉列表 Drop list",
                                         L"禁用 Disabled"};
const wchar_t* const kAccounts[4] = {L"tessaria_player", L"星辰旅人", L"guest_2026", L"北境守望者"};
const wchar_t* const kQuestions[4] = {L"您母亲的名字是？", L"您的出生城市是？", L"您最喜欢的游戏是什么名字？",
                                      L"您的小学名称是？"};

// Gives keyboard focus to the dialog itself, so that no edit or combo box keeps the focus or shows
// a caret when it is captured.
void TakeFocusAway(CWnd* dialog) { ::SetFocus(dialog->m_hWnd); }
}  // namespace

// Builds ten edit tiles: a text row and a password row, five states each. Each tile is created,
// skinned, put into one state, captured and destroyed before the next, so only one edit exists at
// a time.
void CGalleryDialog::BuildEditTiles() {
  RECT margins = {3, 3, 3, 3};
  for (int row = 0; row < 2; ++row) {
    const bool password = row == 1;
    for (int column = 0; column < 5; ++column) {
      CSkinEdit edit;
      CRect rect(kColumnX[column], kEditRowY[row], kColumnX[column] + kEditW, kEditRowY[row] + kEditH);
      // Control IDs are 1300 + row * 10 + column, so each tile gets its own ID; for example, row
      // 1, column 4 gives 1314.
      edit.Create(password ? ES_PASSWORD : 0, rect, this, static_cast<UINT>(1300 + row * 10 + column));
      edit.SetFont(font_);
      edit.SetParentBack(GetBackDC());
      edit.SetBackNormalImage(files_.inputNormal.c_str(), &margins);
      edit.SetBackHotImage(files_.inputHot.c_str(), &margins);
      edit.SetBackGroundColor(RGB(255, 255, 255));
      edit.SetNormalText(kInk);
      if (password) {
        // Only the password row gets the icon, and the client point moves its text 2 px right and
        // 1 px down.
        edit.SetIconImage(files_.editIcon.c_str(), true);
        edit.SetClientPoint(CPoint(2, 1));
      }
      edit.SetDefaultText(password ? L"请输入密码" : L"请输入账号");
      switch (column) {
        case 0:
          // Column 0 shows the hint text, so the focus is taken away first and the edit starts out
          // unfocused.
          TakeFocusAway(this);
          edit.SetDefaultTextMode(1);
          break;
        case 1:
          edit.SetWindowText(password ? L"secret" : L"tessaria");
          // A synthetic mouse move at (5, 5) puts the edit into its hover look without moving the
          // real cursor.
          edit.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
          break;
        case 2:
          edit.SetFocus();
          // Sends the text one WM_CHAR at a time to the focused edit, with a repeat count of 1, so
          // it arrives as typing rather than through SetWindowText.
          for (wchar_t c : std::wstring(password ? L"secret" : L"星辰旅人")) edit.SendMessage(WM_CHAR, c, 1);
          break;
        case 3:
          edit.SetWindowText(password ? L"secret" : L"tessaria");
          edit.EnableWindow(FALSE);
          break;
        case 4:
          edit.SetWindowText(password ? L"secret" : L"只读文本");
          edit.SetReadOnly(TRUE);
          break;
      }
      // The capture comes after the state is set up and before focus is taken back. Taking focus
      // away only afterwards keeps the focus look of column 2 in its tile, and it means the next
      // tile starts unfocused.
      CaptureWindow(edit.m_hWnd);
      TakeFocusAway(this);
      edit.DestroyWindow();
    }
  }
}

namespace {
// Shared skinning for every combo box in this file: frame images with 3 px margins, three arrow
// states, white background, and the list's font, text colour and frame colour. The list part is
// skinned only when GetListBoxWnd returns a window.
void SkinCombo(CSkinComboBox& combo, const gallery::ImageFiles& files, HFONT font, CSkinDialog* dialog) {
  RECT margins = {3, 3, 3, 3};
  combo.SetFont(font);
  combo.SetParentBack(dialog->GetBackDC());
  combo.SetBgNormalPic(files.inputNormal.c_str(), &margins);
  combo.SetBgHotPic(files.inputHot.c_str(), &margins);
  combo.SetArrowNormalPic(files.dropNormal.c_str());
  combo.SetArrowHotPic(files.dropHot.c_str());
  combo.SetArrowPushedPic(files.dropPushed.c_str());
  combo.SetArrowWidth(20);
  combo.SetAllItemHeight(22);
  // Index -1 addresses the selection field of a standard combo box. With kEditH at 24 it is 18 px
  // high, while list items are 22 px.
  combo.SetItemHeight(-1, kEditH - 6);
  combo.SetBackGroundColor(RGB(255, 255, 255));
  combo.SetEditTextColor(kComboText);
  if (CSkinComboBox_ListBox* list = combo.GetListBoxWnd()) {
    list->SetCtrlFont(font);
    list->SetNormalText(kComboText);
    list->SetFrameColor(RGB(120, 150, 200));
  }
}
}  // namespace

void CGalleryDialog::BuildComboTiles() {
  const DWORD style = CBS_DROPDOWN | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | CBS_AUTOHSCROLL | WS_VSCROLL | WS_VISIBLE;
  for (int column = 0; column < 5; ++column) {
    CSkinComboBox combo;
    // For a CBS_DROPDOWN combo box, the 160 px height passed to Create is the room for the dropped
    // list, not the height of the visible field.
    CRect rect(kColumnX[column], kComboRowY, kColumnX[column] + kEditW, kComboRowY + 160);
    combo.Create(style, rect, this, static_cast<UINT>(1400 + column));
    SkinCombo(combo, files_, font_, this);
    for (const wchar_t* account : kAccounts) combo.AddString(account);
    combo.SetDefaultText(L"请输入账号");
    CRect client;
    combo.GetClientRect(&client);
    switch (column) {
      case 0:
        TakeFocusAway(this);
        combo.GetEditWnd()->SetDefaultTextMode(1);
        break;
      case 1:
        combo.SetCurSel(0);
        combo.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
        break;
      case 2:
        combo.SetCurSel(1);
        // The point 10 px inside the client's right edge, at half its height, falls within the 20
        // px arrow set by SetArrowWidth, so only the arrow turns hot.
        combo.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(client.right - 10, client.Height() / 2));
        break;
      case 3:
        combo.SetDropList();
        combo.SetEditTextColor(RGB(30, 100, 200));
        combo.SetCurSel(2);
        break;
      case 4:
        combo.SetCurSel(3);
        combo.EnableWindow(FALSE);
        break;
    }
    Capture(combo);
    TakeFocusAway(this);
    combo.DestroyWindow();
  }
}

// Two dropped combo boxes are built one after the other. Each list is opened with a synthetic
// press on the arrow, both the field and the list window are captured, and the list is closed
// before the combo box is destroyed.
void CGalleryDialog::BuildDroppedComboTiles() {
  const DWORD style = CBS_DROPDOWN | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | CBS_AUTOHSCROLL | WS_VSCROLL | WS_VISIBLE;
  {
    CSkinComboBox combo;
    CRect rect(kColumnX[0], kDroppedRowY, kColumnX[0] + kEditW, kDroppedRowY + 160);
    combo.Create(style, rect, this, 1410);
    SkinCombo(combo, files_, font_, this);
    for (const wchar_t* account : kAccounts) combo.AddString(account);
    RECT selectMargins = {2, 2, 2, 2};
    combo.GetListBoxWnd()->SetSelectImage(files_.listSelect.c_str(), &selectMargins);
    combo.SetCurSel(1);
    CRect client;
    combo.GetClientRect(&client);
    // The button press on the arrow drops the list, so the list window exists and is visible when
    // it is captured just below.
    combo.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(client.right - 10, client.Height() / 2));
    Capture(combo);
    CaptureWindow(combo.GetListBoxWnd()->m_hWnd);
    combo.ShowDropDown(FALSE);
    combo.DestroyWindow();
  }
  {
    CTTComboBox combo;
    CRect rect(kColumnX[2], kDroppedRowY, kColumnX[2] + 150, kDroppedRowY + 160);
    combo.Create(style, rect, this, 1411);
    SkinCombo(combo, files_, font_, this);
    for (const wchar_t* question : kQuestions) combo.AddString(question);
    // Item 3 is disabled, and only item 2 has a tip. The mouse move further down targets item 2,
    // so the tip is the one captured with the list.
    combo.SetDisabledItem(3, TRUE);
    combo.SetTipText(2, L"提示：您最喜欢的游戏是什么名字？");
    combo.SetCurSel(0);
    CRect client;
    combo.GetClientRect(&client);
    combo.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(client.right - 10, client.Height() / 2));
    CListBox* list = combo.GetListBox();
    Capture(combo);
    // The list and tip captures need a list window. The tip window is captured only when it exists
    // and is visible after the hover.
    if (list != nullptr) {
      CRect item;
      list->GetItemRect(2, &item);
      list->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(item.left + 10, item.CenterPoint().y));
      CaptureWindow(list->m_hWnd);
      HWND tip = CTTComboBox::GetTipWindow();
      if (tip != nullptr && ::IsWindowVisible(tip)) CaptureWindow(tip);
    }
    combo.ShowDropDown(FALSE);
    combo.DestroyWindow();
  }
}

// Each section has a separator line, then a title 6 px lower, then column headings 24 px above the
// first row of tiles. Row labels sit 3 px below each row's top edge.
void CGalleryDialog::DrawInputLabels(CDC* dc, int cx) {
  CRenderManager* manager = CRenderManager::GetInstance();
  HDC hdc = dc->GetSafeHdc();
  manager->DrawLine(hdc, CRect(16, 538, cx - 16, 538), 1, RGB(180, 195, 215), PS_SOLID);
  DrawLabel(dc, L"CSkinEdit 编辑框", 16, 544, titleFont_, kInk);
  for (int column = 0; column < 5; ++column) DrawLabel(dc, kEditColumns[column], kColumnX[column], 572, font_, kInk);
  DrawLabel(dc, L"文本框 Text", 24, kEditRowY[0] + 3, font_, kInk);
  DrawLabel(dc, L"密码框 Password", 24, kEditRowY[1] + 3, font_, kInk);

  manager->DrawLine(hdc, CRect(16, 668, cx - 16, 668), 1, RGB(180, 195, 215), PS_SOLID);
  DrawLabel(dc, L"CSkinComboBox · CTTComboBox 组合框", 16, 674, titleFont_, kInk);
  for (int column = 0; column < 5; ++column) DrawLabel(dc, kComboColumns[column], kColumnX[column], 704, font_, kInk);
  DrawLabel(dc, L"组合框 Combo", 24, kComboRowY + 3, font_, kInk);
  DrawLabel(dc, L"展开 Dropped", 24, kDroppedRowY + 3, font_, kInk);
  DrawLabel(dc, L"带提示 With tips", 24, kDroppedRowY + 24, font_, RGB(110, 120, 140));
}
