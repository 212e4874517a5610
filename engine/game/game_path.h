#pragma once
// Paths and keys that come from the update server decide which local files
// the engine writes and deletes: they must stay inside the game folder.
// Portable.
#include <string>

// True for a relative path that stays inside the game folder: not empty, not
// rooted, no drive letter, no UNC prefix, no ".." component ("/" or "\").
bool IsInsideGameFolder(const std::string& path);

// True for a path inside the game folder (above) that is none of the
// engine's own state and settings files by name ("gameconfig.ini",
// "configbase.ini", ..., archive/entry_name.h). Paths from a server are
// judged with release_writable.h, which also knows the short names of the
// files present; this rule is for names the engine itself recorded.
bool IsReleaseWritable(const std::string& path);

// True for a checksum-list key: exactly 32 lower-case hexadecimal digits.
bool IsChecksumKey(const std::string& key);
