/*
 * Sums the sizes of all files under a folder using an explicit stack of pending folders instead of
 * recursion, and returns null as soon as the stop callback says so or the entry bound is passed.
 */
#include "game/folder_walk.h"

#include <vector>

#include <windows.h>

#include "handles/win_handles.h"

std::optional<uint64_t> FolderBytesUnlessStopped(const std::wstring& folder, const std::function<bool()>& stopped,
                                                 uint64_t maxEntries) {
  // Folders still to list, instead of recursion: the depth costs no stack.
  std::vector<std::wstring> pending{folder};
  uint64_t bytes = 0;
  uint64_t entries = 0;
  while (!pending.empty()) {
    const std::wstring current = std::move(pending.back());
    pending.pop_back();
    WIN32_FIND_DATAW found;
    FindHandle search(FindFirstFileW((current + L"\\*").c_str(), &found));
    if (!search) continue;
    do {
      if (stopped()) return std::nullopt;
      // Every entry counts toward the bound, including ".", ".." and skipped reparse points, so a
      // bound of 4 ends even a small tree.
      if (++entries > maxEntries) return std::nullopt;
      const std::wstring name = found.cFileName;
      if (name == L"." || name == L".." || (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) continue;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        pending.push_back(current + L"\\" + name);
      } else {
        bytes += (static_cast<uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
      }
    } while (FindNextFileW(search.get(), &found));
  }
  return bytes;
}
