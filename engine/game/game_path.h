#pragma once
// Paths and keys that come from the update server decide which local files
// the engine writes and deletes: they must stay inside the game folder.
// Portable.
#include <string>

// True for a relative path that stays inside the game folder: not empty, not
// rooted, no drive letter, no UNC prefix, no ".." component ("/" or "\").
bool IsInsideGameFolder(const std::string& path);

// True for a checksum-list key: exactly 32 lower-case hexadecimal digits.
bool IsChecksumKey(const std::string& key);
