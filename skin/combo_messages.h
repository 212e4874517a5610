// Private messages between a skinned combo box and its parts.
#pragma once
#include <windows.h>

// edit -> combo box: the mouse entered the edit.
const UINT WM_CBO_EDIT_MOUSEHOVER = WM_USER + 1;
// edit -> combo box: the mouse left the edit.
const UINT WM_CBO_EDIT_MOUSELEAVE = WM_USER + 2;
// list -> combo box: the drop-down list was hidden.
const UINT WM_CBO_LIST_HIDE = WM_USER + 3;
// list -> combo box: right button released; wParam = item under the mouse or -1.
const UINT WM_CBO_LIST_RBUTTONUP = WM_USER + 4;
// combo box -> its parent (posted): the same right click, wParam and lParam passed on.
const UINT WM_CBO_RBUTTONUP = WM_USER + 5;
