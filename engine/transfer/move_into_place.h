#pragma once
// Puts a checked download in place: the temporary file takes the target's
// name. A read-only target is not replaced; any other is replaced in one
// step, so a target that cannot be replaced stays as it was instead of being
// deleted first. Paths in the system's ANSI code page. False when the file
// could not be moved (the temporary file is then where it was).
bool MoveIntoPlace(const char* temporaryPath, const char* targetPath);
