#pragma once
// The bytes of every file in a folder and its sub-folders (links not
// followed): the size of the entry in the list of installed programs.
#include <cstdint>
#include <string>

namespace uninstall {

uint64_t FolderBytes(const std::wstring& folder);

}  // namespace uninstall
