#pragma once
// Files of the game folder that a running program holds (its libraries, its
// executable) cannot be deleted, only renamed: an update moves them aside
// under a name of its own and writes the new file under the old name. Every
// moved file that could not be deleted at once is recorded, and the next
// start deletes it once nothing holds it any more.
//
// The record is "movedaside.txt" in the game folder (the current folder):
// one name a line, each digits followed by ".dll". Reading it, any other line
// is ignored, so a damaged or edited record can never name another file to
// delete.
#include <string>

namespace archive {

extern const char kMovedAsideRecord[];

// Renames the file to a fresh "<digits>.dll" in the current folder (the tick
// count, the process id and a process-wide counter, so no two moves share a
// name, in this process or another), then deletes the moved file; a file
// that cannot be deleted yet is added to the record. Returns false when the
// file could not be renamed.
bool MoveAside(const std::wstring& path);

// The start-up clean-up: deletes every recorded file that nothing holds any
// more. Files still held stay in the record for a later start; the record
// goes once it is empty. Returns how many recorded files are left.
int DeleteMovedAsideFiles();

// Whether a name is one that MoveAside makes ("<digits>.dll").
bool IsMovedAsideName(const std::string& name);

}  // namespace archive
