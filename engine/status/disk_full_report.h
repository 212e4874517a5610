#pragma once
// A download or an extraction found the disk full: the update stops in this
// run (another mirror or another try cannot help) and goes on at the next
// start, once the player has freed some space.
#include <windows.h>

// Writes the Launch.log line naming the file that could not be written and
// shows the disk-space text (in the game's language, gameEnv) as the
// progress text.
void ReportDiskFull(HWND hostWindow, int gameEnv, const char* path);
