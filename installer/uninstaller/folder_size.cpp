/*
 * Sums the sizes of all files under a folder by walking it depth-first with
 * FindFirstFileW/FindNextFileW, recursing into sub-folders and skipping reparse points, so links
 * are never followed.
 */
#include "uninstaller/folder_size.h"

#include <windows.h>

#include "handles/win_handles.h"

namespace uninstall {

uint64_t FolderBytes(const std::wstring& folder) {
  uint64_t bytes = 0;
  WIN32_FIND_DATAW found;
  FindHandle search(FindFirstFileW((folder + L"\\*").c_str(), &found));
  // A missing or unreadable folder counts as 0 bytes.
  if (!search) return 0;
  do {
    const std::wstring name = found.cFileName;
    // Skipping "." and ".." keeps the walk from re-entering the same folder or its parent.
    if (name == L"." || name == L".." || (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) continue;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      bytes += FolderBytes(folder + L"\\" + name);
    } else {
      // The size comes in two 32-bit halves: high 1 and low 5 give 4294967301 bytes.
      bytes += (static_cast<uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
    }
  } while (FindNextFileW(search.get(), &found));
  return bytes;
}

}  // namespace uninstall
