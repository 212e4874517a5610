#include "disk/disk_space.h"

#include <windows.h>

namespace disk_space {

namespace {

bool IsFolder(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

std::wstring ExistingFolderOf(const std::wstring& path) {
  size_t end = path.size();
  // Each step drops one component: bounded by the path's length.
  while (end > 0) {
    const size_t slash = path.find_last_of(L"\\/", end - 1);
    if (slash == std::wstring::npos) break;
    const std::wstring folder = path.substr(0, slash + 1);
    if (IsFolder(folder)) return folder;
    end = slash;
  }
  return L".\\";
}

bool FailedForSpace(const std::wstring& path, unsigned long long needed) {
  const DWORD error = GetLastError();
  if (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL) return true;
  ULARGE_INTEGER available = {};
  if (!GetDiskFreeSpaceExW(ExistingFolderOf(path).c_str(), &available, nullptr, nullptr)) return false;
  return available.QuadPart < needed + kMarginBytes;
}

bool FailedForSpace(const std::string& path, unsigned long long needed) {
  const DWORD error = GetLastError();  // kept: the conversion below may change it
  std::wstring wide;
  const int length = MultiByteToWideChar(CP_ACP, 0, path.c_str(), static_cast<int>(path.size()), nullptr, 0);
  if (length > 0) {
    wide.resize(static_cast<size_t>(length));
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), static_cast<int>(path.size()), &wide[0], length);
  }
  SetLastError(error);
  return FailedForSpace(wide, needed);
}

}  // namespace disk_space
