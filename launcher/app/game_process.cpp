/*
 * Scans a snapshot of every running process for an executable named like the game, ignoring case.
 */
#include "app/game_process.h"

#include <tlhelp32.h>

#include "handles/win_handles.h"

bool GameProcessRunning() {
  ScopedHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  // A failed snapshot counts as a running game, as the header states.
  if (!snapshot) return true;
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry)) {
    if (CompareStringOrdinal(entry.szExeFile, -1, kGameProgram, -1, TRUE) == CSTR_EQUAL) return true;
  }
  return false;
}
