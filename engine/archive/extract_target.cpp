#include "extract_target.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace archive {

namespace {

// The random names come from the C library's generator, which starts from the
// same seed in every thread: an earlier run may have left a file of that name
// behind, so a few more names are tried before giving up.
constexpr int kAsideNameAttempts = 16;

bool MoveAside(const std::string& path) {
  for (int attempt = 0; attempt < kAsideNameAttempts; ++attempt) {
    char aside[64];
    const int first = std::rand();
    const int second = std::rand();
    std::snprintf(aside, sizeof aside, "%d%d.dll", first, second);
    if (MoveFileA(path.c_str(), aside)) {
      DeleteFileA(aside);  // fails while the file is still mapped: left behind
      return true;
    }
    const DWORD error = GetLastError();
    if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS) return false;
  }
  return false;
}

}  // namespace

void ClearTarget(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;  // nothing there yet
  // A folder of that name is left alone: creating the file then fails.
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return;
  if (attributes & FILE_ATTRIBUTE_READONLY) SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  // Renamed before it is deleted. A file that another program holds open
  // with delete sharing (a virus scanner, an indexer) is only marked by
  // DeleteFile and keeps its name until that program lets go: the new file
  // could then not be created, and every update would fail on it. A renamed
  // file frees the name at once, whoever holds it; so does a running
  // program's image, which cannot be deleted at all.
  if (MoveAside(path)) return;
  DeleteFileA(path.c_str());  // it could not be renamed: delete it in place
}

void CreateParentFolders(const std::string& path) {
  for (size_t i = 1; i < path.size(); ++i) {
    if (path[i] != '\\' && path[i] != '/') continue;
    if (path[i - 1] == ':' || path[i - 1] == '\\' || path[i - 1] == '/') continue;  // "C:\", "\\"
    CreateDirectoryA(path.substr(0, i).c_str(), nullptr);  // fails harmlessly when present
  }
}

std::string CurrentFolderWithSeparator() {
  char folder[MAX_PATH];
  const DWORD length = GetCurrentDirectoryA(MAX_PATH, folder);
  if (length == 0 || length >= MAX_PATH) return std::string();
  std::string result(folder, length);
  if (result.back() != '\\') result += '\\';
  return result;
}

}  // namespace archive
