#pragma once
// "Launch.log" in the game folder: emptied at every start, one line per event.

void OpenLaunchLog();
void CloseLaunchLog();
// Writes text + "\n" with one write (formatted into 2048 bytes, longer text is
// cut); nothing when the log is not open. The stream is not flushed per line.
void WriteLaunchLog(const char* text);
