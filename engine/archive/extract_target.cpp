#include "extract_target.h"

#include <windows.h>

#include "moved_aside.h"
#include "wide_name.h"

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
  if (GetLastError() == ERROR_PATH_NOT_FOUND) {
    CreateParentFolders(path);  // nothing can be there yet
  } else {
    ClearTarget(path);
  }
  file.reset(CreateFileW(path.c_str(), GENERIC_WRITE, share, nullptr, CREATE_ALWAYS, attributes, nullptr));
  return file;
}

void CreateParentFolders(const std::wstring& path) {
  for (size_t i = 1; i < path.size(); ++i) {
    if (path[i] != L'\\' && path[i] != L'/') continue;
    if (path[i - 1] == L':' || path[i - 1] == L'\\' || path[i - 1] == L'/') continue;  // "C:\", "\\"
    CreateDirectoryW(path.substr(0, i).c_str(), nullptr);  // fails harmlessly when present
  }
}

void CreateParentFolders(const std::string& path) {
  std::wstring wide;
  if (WidenName(path, /*utf8=*/false, &wide)) CreateParentFolders(wide);
}

bool IsOutOfSpace(const std::wstring& path, unsigned long long needed) {
  const DWORD error = GetLastError();
  if (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL) return true;
  const size_t slash = path.find_last_of(L"\\/");
  const std::wstring folder = slash == std::wstring::npos ? std::wstring(L".") : path.substr(0, slash + 1);
  ULARGE_INTEGER available = {};
  if (!GetDiskFreeSpaceExW(folder.c_str(), &available, nullptr, nullptr)) return false;
  constexpr unsigned long long kMarginBytes = 64 * 1024;
  return available.QuadPart < needed + kMarginBytes;
}

void GiveBackRoom(const std::wstring& lastWritten) {
  if (!lastWritten.empty()) DeleteFileW(lastWritten.c_str());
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
