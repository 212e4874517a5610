#include "transfer/move_into_place.h"

#include <windows.h>

bool MoveIntoPlace(const char* temporaryPath, const char* targetPath) {
  // Moved without replacing first: the target of a repair does not exist
  // (the scan removed it), and under Wine every look for a name that does
  // not exist searches its whole folder (thousands of files in a resource
  // folder), so asking for the target's attributes first would cost one more
  // search. (A rename by the file's own handle costs as much as this move.)
  if (MoveFileExA(temporaryPath, targetPath, 0)) return true;
  const DWORD error = GetLastError();
  if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS) return false;
  const DWORD attributes = GetFileAttributesA(targetPath);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) return false;
  return MoveFileExA(temporaryPath, targetPath, MOVEFILE_REPLACE_EXISTING) != 0;
}
