#pragma once
// Entry names read from an archive are outside input: they decide where a
// file is written. Portable (no Windows header).
#include <string>

namespace archive {

// True when the name stays inside the folder it is extracted to: not empty,
// not rooted ("/..." or "\..."), which also covers UNC names ("\\host\..."),
// no drive letter ("C:..."), no ".." component and no zero character, and
// names no file Windows treats specially (IsWindowsSpecialName). The wide
// form checks the names taken from Unicode archive entries, before they
// reach the file system.
bool IsSafeEntryName(const std::string& name);
bool IsSafeEntryName(const std::wstring& name);

// True when a component of the path is one Windows would not write as named:
// a device (CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM1-COM9, LPT1-LPT9, in any
// case, alone or with an extension: "nul" and "Con.txt" both open the
// device), a name holding ":" (an alternate data stream of another file), or
// a name ending in "." or " " (cut off by Windows, so "a." writes "a"). The
// one-dot component "." is not a name and passes. Shared with the release
// builder, which refuses such names in a game build.
bool IsWindowsSpecialName(const std::string& path);
bool IsWindowsSpecialName(const std::wstring& path);

// True when the name is one of the files the engine keeps its own state and
// settings in, in the game folder's top: "gameconfig.ini", "configload.ini",
// "configbase.ini" (the release public key), "Launch.log", "movedaside.txt"
// and the checksum lists "md5filesdata*.dat", in any case, with "/" or "\"
// and "." components. No archive, server version archive or list of a
// release writes or deletes them: only the engine itself does (the checksum
// list arrives as a download of its own). A short (8.3) name is only known
// on the disk: own_file_alias.h adds the short names of the files present.
bool IsEngineOwnFile(const std::string& name);
bool IsEngineOwnFile(const std::wstring& name);

// The file name a top-level entry gets in the game folder, as the file system
// compares names: ASCII letters in lower case ("?" for other characters),
// "." components and either slash ignored ("./ServerVer.dat" gives
// "serverver.dat"); empty for a name in a folder or with no component.
std::string TopLevelNameKey(const std::string& name);
std::string TopLevelNameKey(const std::wstring& name);

// The name with every "/" turned into "\" (the form the game folder uses).
std::string ToBackslashes(std::string name);
std::wstring ToBackslashes(std::wstring name);

}  // namespace archive
