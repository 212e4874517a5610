// The window hook of the skinned menus: every menu window ("#32768") the
// thread creates while a skinned menu exists loses its system frame (the
// skinned items draw their own), skips erasing, and prints its client area
// for WM_PRINT (the system's menu animation).
#pragma once
#include <windows.h>

namespace skin {

// Counted: the first call installs the hook for the calling thread, and it
// stays until every Acquire has its Release. Answers whether the hook is in.
bool AcquireMenuWindowHook(HHOOK& hook);
void ReleaseMenuWindowHook(HHOOK& hook);
// How many skinned menus hold the hook now.
int MenuWindowHookUsers();

// The frame the hook takes off a menu window, as the width and height it
// removes (what the window shrinks by when it is positioned).
SIZE RemovedMenuFrame(DWORD style, DWORD exStyle);

}  // namespace skin
