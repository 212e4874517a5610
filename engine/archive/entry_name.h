#pragma once
// Entry names read from an archive are outside input: they decide where a
// file is written. Portable (no Windows header).
#include <string>

namespace archive {

// True when the name stays inside the folder it is extracted to: not empty,
// not rooted ("/..." or "\..."), which also covers UNC names ("\\host\..."),
// no drive letter ("C:..."), no ".." component and no zero character. The wide form checks the
// names taken from Unicode archive entries, before they reach the file system.
bool IsSafeEntryName(const std::string& name);
bool IsSafeEntryName(const std::wstring& name);

// The name with every "/" turned into "\" (the form the game folder uses).
std::string ToBackslashes(std::string name);
std::wstring ToBackslashes(std::wstring name);

}  // namespace archive
