/*
 * Decides, after a failed file operation, whether the volume has run out of space. It combines the
 * saved Windows error code with a free-space query on the nearest existing folder and a probe that
 * creates and removes an empty folder. The narrow-string overloads convert the path through the
 * ANSI code page and keep GetLastError unchanged for the wide version, which in turn restores the
 * error it began with.
 */
#include "disk/disk_space.h"

#include <windows.h>

#include <cerrno>

namespace disk_space {

namespace {

bool IsFolder(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring Widened(const std::string& path) {
  std::wstring wide;
  // The first call measures and the second converts; an empty or unconvertible path yields an
  // empty wide string.
  const int length = MultiByteToWideChar(CP_ACP, 0, path.c_str(), static_cast<int>(path.size()), nullptr, 0);
  if (length > 0) {
    wide.resize(static_cast<size_t>(length));
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), static_cast<int>(path.size()), &wide[0], length);
  }
  return wide;
}

bool IsDiskFullError(DWORD error) { return error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL; }

}  // namespace

std::wstring ExistingFolderOf(const std::wstring& path) {
  size_t end = path.size();
  // Each step drops one component: bounded by the path's length.
  while (end > 0) {
    // For "C:\a\b\f.txt" the loop tries "C:\a\b\", then "C:\a\", then "C:\"; the search starts at
    // end - 1, so each pass looks left of the previous separator.
    const size_t slash = path.find_last_of(L"\\/", end - 1);
    if (slash == std::wstring::npos) break;
    const std::wstring folder = path.substr(0, slash + 1);
    if (IsFolder(folder)) return folder;
    end = slash;
  }
  // Reached for a path with no separator or no existing folder above it.
  return L".\\";
}

bool HasRoomForANewName(const std::wstring& folder) {
  // A name of this thread's own: two writers failing at once probe apart.
  const std::wstring probe =
      folder + L"~room-probe-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(GetCurrentThreadId());
  if (CreateDirectoryW(probe.c_str(), nullptr)) {
    RemoveDirectoryW(probe.c_str());
    return true;
  }
  // Only a disk-full error counts; any other failure, such as access refused, is not taken as lack
  // of space.
  return !IsDiskFullError(GetLastError());
}

bool FailedForSpace(const std::wstring& path, unsigned long long needed) {
  // Saved first, because the queries below overwrite it.
  const DWORD error = GetLastError();
  bool full = IsDiskFullError(error);
  if (!full) {
    const std::wstring folder = ExistingFolderOf(path);
    ULARGE_INTEGER available = {};
    // A failed free-space query does not count as full on its own, but the name probe still runs.
    full = (GetDiskFreeSpaceExW(folder.c_str(), &available, nullptr, nullptr) &&
            available.QuadPart < needed + kMarginBytes) ||
           !HasRoomForANewName(folder);
  }
  SetLastError(error);
  return full;
}

bool FailedForSpace(const std::string& path, unsigned long long needed) {
  const DWORD error = GetLastError();  // kept: the conversion below may change it
  const std::wstring wide = Widened(path);
  SetLastError(error);
  return FailedForSpace(wide, needed);
}

bool HasRoomFor(const std::string& path, unsigned long long bytes) {
  ULARGE_INTEGER available = {};
  // With 100 KiB free and 40 KiB asked, 40 + 64 KiB exceeds 100 KiB, so the answer is false.
  if (!GetDiskFreeSpaceExW(ExistingFolderOf(Widened(path)).c_str(), &available, nullptr, nullptr)) return true;
  return available.QuadPart >= bytes + kMarginBytes;
}

bool StdioFailedForSpace(const std::string& path, unsigned long long needed) {
  // errno is looked at first; FailedForSpace then reads GetLastError as the C library call left
  // it.
  return errno == ENOSPC || FailedForSpace(path, needed);
}

}  // namespace disk_space
