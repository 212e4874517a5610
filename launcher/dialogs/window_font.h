// The font of the launcher's texts and dialogs: the last font the login
// window added to the render manager, or the manager's default font when
// none was added yet (a dialog shown before the login window).
#pragma once
#include <windows.h>

HFONT LauncherWindowFont();
