#pragma once
// What both archive readers do around one output file of the game folder.
// Paths are UTF-16 so that every name an archive holds reaches the file
// system intact, whatever the system's code page.
#include <string>

#include "handles/win_handles.h"

namespace archive {

// Clears the read-only attribute of an existing target and removes it from
// its name: it is renamed to a fresh "<digits>.dll" in the current folder and
// that file is deleted when possible (else recorded and deleted at a later
// start, see moved_aside.h: a library or program loaded by a running
// process); a target that cannot be renamed is deleted in place. A folder of the target's name
// is left alone. Returns nothing: creating the new file afterwards tells
// whether it worked.
void ClearTarget(const std::wstring& path);
// The same for a path in the system's code page (the resource update's names).
void ClearTarget(const std::string& path);

// Opens an entry's target for writing, created or emptied, with this sharing
// and these attributes; invalid when it cannot be opened (GetLastError tells
// why). An existing file is written over in place where the system allows
// it: the usual case, a game file nobody holds, then costs no search of its
// folder (under Wine every look for a name that does not exist searches the
// whole folder, and renaming the old file aside to a new name, then
// creating the target anew, would do that twice). A target that cannot be
// written over (read-only, hidden, a running program's file, one held by
// another program) is cleared first (ClearTarget) and created anew; a
// missing folder on the way is created. When a folder could not be created,
// GetLastError tells why the folder failed (for example a full disk), not
// the file's "path not found".
ScopedHandle OpenExtractTarget(const std::wstring& path, unsigned long share, unsigned long attributes);

// Creates every missing folder on the way to the file path (separators "\"
// or "/"); the last component is the file itself and is not created.
// Returns the system's error code of the first folder that could not be
// created (ERROR_SUCCESS: every folder is there now or was already).
unsigned long CreateParentFolders(const std::wstring& path);
// The same for a path in the system's code page (the resource update's names).
unsigned long CreateParentFolders(const std::string& path);

// Whether a failed write or create of `needed` bytes to an output file means
// that the disk is full: its GetLastError code says so, or (as a disk that
// fills up first takes part of a write without an error) the disk of the
// game folder has less room left than the write needed plus a margin; a
// missing folder on the way is not asked, its nearest existing parent is
// (disk/disk_space.h).
bool IsOutOfSpace(const std::wstring& path, unsigned long long needed);

// After a full disk stopped an extraction: deletes the last file the
// extraction wrote whole (empty: nothing), and the folders below the game
// folder that this leaves empty, so that the Launch.log line and the next
// start's own small files find room. The next try extracts the
// archive again from its start and writes it anew.
void GiveBackRoom(const std::wstring& lastWritten);

// The current folder followed by "\".
std::wstring CurrentFolderWithSeparator();

}  // namespace archive
