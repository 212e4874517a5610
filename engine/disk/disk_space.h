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

// Whether a create or write of `needed` bytes at `path` that has just failed
// failed for want of space: GetLastError says the disk is full, or the volume
// has less room left than the write plus kMarginBytes (a disk that fills up
// takes part of a write without an error, and a folder that cannot be
// created for want of space leaves only "path not found" for the file in it).
bool FailedForSpace(const std::wstring& path, unsigned long long needed);
// The same for a path in the system's code page.
bool FailedForSpace(const std::string& path, unsigned long long needed);

}  // namespace disk_space
