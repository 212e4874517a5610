#pragma once
// "Launch.log" in the game folder: emptied at every start, one line per event.

void OpenLaunchLog();
void CloseLaunchLog();
// Writes text + "\n" with one write (formatted into 2048 bytes, longer text is
// cut); nothing when the log is not open. The stream is not flushed per line.
void WriteLaunchLog(const char* text);
// Puts the lines written so far on the disk now (they are otherwise written
// when the log closes): for a line that must survive a launcher that is
// killed, such as the report of a full disk.
void FlushLaunchLog();
