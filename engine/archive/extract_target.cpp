#include "archive/extract_target.h"

#include <windows.h>

#include "disk/disk_space.h"
#include "archive/moved_aside.h"
#include "archive/wide_name.h"

namespace archive {

void ClearTarget(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;  // nothing there yet
  // A folder of that name is left alone: creating the file then fails.
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return;
  if (attributes & FILE_ATTRIBUTE_READONLY) SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  // Renamed before it is deleted. A file that another program holds open
  // with delete sharing (a virus scanner, an indexer) is only marked by
  // DeleteFile and keeps its name until that program lets go: the new file
  // could then not be created, and every update would fail on it. A renamed
  // file frees the name at once, whoever holds it; so does a running
  // program's image, which cannot be deleted at all.
  if (MoveAside(path)) return;
  DeleteFileW(path.c_str());  // it could not be renamed: delete it in place
}

void ClearTarget(const std::string& path) {
  std::wstring wide;
  if (WidenName(path, /*utf8=*/false, &wide)) ClearTarget(wide);
}

ScopedHandle OpenExtractTarget(const std::wstring& path, unsigned long share, unsigned long attributes) {
  ScopedHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, share, nullptr, CREATE_ALWAYS, attributes, nullptr));
  if (file) return file;
  DWORD folderError = ERROR_SUCCESS;
  if (GetLastError() == ERROR_PATH_NOT_FOUND) {
    folderError = CreateParentFolders(path);  // nothing can be there yet
  } else {
    ClearTarget(path);
  }
  file.reset(CreateFileW(path.c_str(), GENERIC_WRITE, share, nullptr, CREATE_ALWAYS, attributes, nullptr));
  // A folder the disk had no room for leaves the file "path not found": the
  // folder's reason is the one that tells the caller what went wrong.
  if (!file && folderError != ERROR_SUCCESS) SetLastError(folderError);
  return file;
}

unsigned long CreateParentFolders(const std::wstring& path) {
  DWORD failure = ERROR_SUCCESS;
  for (size_t i = 1; i < path.size(); ++i) {
    if (path[i] != L'\\' && path[i] != L'/') continue;
    if (path[i - 1] == L':' || path[i - 1] == L'\\' || path[i - 1] == L'/') continue;  // "C:\", "\\"
    if (CreateDirectoryW(path.substr(0, i).c_str(), nullptr)) continue;
    const DWORD error = GetLastError();
    if (error != ERROR_ALREADY_EXISTS && failure == ERROR_SUCCESS) failure = error;  // the cause, not its echoes
  }
  return failure;
}

unsigned long CreateParentFolders(const std::string& path) {
  std::wstring wide;
  return WidenName(path, /*utf8=*/false, &wide) ? CreateParentFolders(wide) : ERROR_INVALID_NAME;
}

bool IsOutOfSpace(const std::wstring& path, unsigned long long needed) {
  return disk_space::FailedForSpace(path, needed);
}

void GiveBackRoom(const std::wstring& lastWritten) {
  if (lastWritten.empty()) return;
  DeleteFileW(lastWritten.c_str());
  // An empty file gives nothing back, the folders it leaves empty do: a disk
  // that filled up at a new folder has nothing else to give. Only folders
  // below the game folder (the current one), which itself is never empty.
  const std::wstring root = CurrentFolderWithSeparator();
  const bool relative = lastWritten.size() < 2 || (lastWritten[1] != L':' && lastWritten[0] != L'\\');
  const size_t inside = relative ? 0 : root.size();
  if (!relative && (root.empty() || lastWritten.compare(0, root.size(), root) != 0)) return;
  std::wstring folder = lastWritten;
  // Each step drops one component: bounded by the path's length.
  for (size_t slash = folder.find_last_of(L"\\/"); slash != std::wstring::npos && slash > inside;
       slash = folder.find_last_of(L"\\/")) {
    folder.resize(slash);
    if (!RemoveDirectoryW(folder.c_str())) break;  // not empty: nothing more to give
  }
}

std::wstring CurrentFolderWithSeparator() {
  const DWORD needed = GetCurrentDirectoryW(0, nullptr);  // with the terminating zero
  if (needed == 0) return std::wstring();
  std::wstring folder(needed, L'\0');
  const DWORD length = GetCurrentDirectoryW(needed, &folder[0]);
  if (length == 0 || length >= needed) return std::wstring();
  folder.resize(length);
  if (folder.back() != L'\\') folder += L'\\';
  return folder;
}

}  // namespace archive
