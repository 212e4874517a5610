// The launcher's input boxes, alike in every window: the input board image as
// a nine-grid frame with 3-pixel borders, the palette's field, text and hint
// colours, the window font; combo boxes add the pull-down arrow and 25-pixel
// rows. Check boxes are the board image with the tick laid over it.
#pragma once
#include <windows.h>

#include "skin/skin_combo_box.h"
#include "skin/skin_edit.h"

namespace input_box {
constexpr const wchar_t* kCheckBoxImage = L"./pluginres/board_check.png";
constexpr const wchar_t* kTickImage = L"./pluginres/icon_tick_1.png";
}  // namespace input_box

void StyleInputEdit(CSkinEdit& edit, HFONT font);
void StyleInputComboBox(CSkinComboBox& combo, HFONT font);
