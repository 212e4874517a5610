#pragma once
// Whether a failed create or write in the game folder means that its disk is
// full. One answer for every writer of the engine: the downloads, the archive
// readers and the settings files.
#include <string>

namespace disk_space {

// Room below which a refused write counts as a full disk: about what the C
// library buffers, plus a little.
constexpr unsigned long long kMarginBytes = 64 * 1024;

// The folder whose volume holds `path`: the path's own folder when it
// exists, else the nearest one above it that does (a folder that could not be
// created is not there to be asked), else the current folder. Ends with a
// separator.
std::wstring ExistingFolderOf(const std::wstring& path);

// Whether a create, write, flush, close or rename of `needed` bytes at `path`
// that has just failed failed for want of space. The failing call's own
// error is not enough: a disk that fills up in the middle of a write takes
// part of it and reports no error at all, a folder that cannot be created
// leaves only "path not found" for the file in it, and what the C library
// buffers fails later, at a flush or a close. So the disk itself is asked:
// full when GetLastError says so, or the volume has less room left than the
// write plus kMarginBytes, or it has bytes left but no room for one more
// name (no file record, an inode, is left: a new name is refused as "disk
// full" whatever the bytes). The answer does not depend on which call saw
// the full disk first. GetLastError is as it was on return.
bool FailedForSpace(const std::wstring& path, unsigned long long needed);
// The same for a path in the system's code page.
bool FailedForSpace(const std::string& path, unsigned long long needed);
// The same after a call of the C library (fopen, fwrite, fflush, fclose):
// errno ENOSPC also says the disk is full.
bool StdioFailedForSpace(const std::string& path, unsigned long long needed);

// Whether the volume of `path` (in the system's code page) has room for
// `bytes` more plus kMarginBytes; true when the system cannot tell.
bool HasRoomFor(const std::string& path, unsigned long long bytes);

// Whether `folder` (ending with a separator) takes a new name: an empty
// folder is made there and removed again. False only when the volume
// refuses it for want of space.
bool HasRoomForANewName(const std::wstring& folder);

}  // namespace disk_space
