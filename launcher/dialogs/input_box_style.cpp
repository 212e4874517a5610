/*
 * Gives edit and combo boxes the shared input look: the board image stretched with 3-pixel borders
 * in normal and hot states, the given font, and the palette's field, text and hint colours.
 */
#include "dialogs/input_box_style.h"

#include "dialogs/launcher_palette.h"

namespace {
const wchar_t kInputBoard[] = L"./pluginres/board_input.png";
const wchar_t kPullDown[] = L"./pluginres/icon_pulldown.png";
const int kComboRowHeight = 25;
}  // namespace

void StyleInputEdit(CSkinEdit& edit, HFONT font) {
  RECT borders = {3, 3, 3, 3};
  edit.SetBackNormalImage(kInputBoard, &borders);
  edit.SetBackHotImage(kInputBoard, &borders);
  edit.SetFont(font, FALSE);
  edit.SetBackGroundColor(palette::kFieldColour);
  edit.SetNormalText(palette::kFieldText);
  edit.SetDefText(palette::kHintText);
}

void StyleInputComboBox(CSkinComboBox& combo, HFONT font) {
  RECT borders = {3, 3, 3, 3};
  combo.SetBgNormalPic(kInputBoard, &borders);
  combo.SetBgHotPic(kInputBoard, &borders);
  combo.SetArrowNormalPic(kPullDown);
  combo.SetArrowHotPic(kPullDown);
  combo.SetArrowPushedPic(kPullDown);
  combo.SetAllItemHeight(kComboRowHeight);
  combo.SetFont(font, FALSE);
  // Both the skin's row height and the control's are set; wParam -1 sets the selection field's
  // height, so the closed box matches the 25-pixel list rows.
  combo.SendMessage(CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), kComboRowHeight);
  combo.SetBackGroundColor(palette::kFieldColour);
  combo.SetEditTextColor(palette::kFieldText);
  // The inner edit may be absent; the text and hint colours are set only when there is one.
  if (CSkinComboBox_Edit* edit = combo.GetEditWnd()) {
    edit->SetNormalText(palette::kFieldText);
    edit->SetDefText(palette::kHintText);
  }
}
