#pragma once
// The window operations the engine performs on its host's window, in one
// place so tests can observe them.
#include <windows.h>

// InvalidateRect of the whole client area.
void InvalidateHostWindow(HWND window, bool erase);

// Tests: called after every invalidation (null removes it).
using HostInvalidateObserver = void (*)(HWND window, bool erase);
void SetHostInvalidateObserver(HostInvalidateObserver observer);
