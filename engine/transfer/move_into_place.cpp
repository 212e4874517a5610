#include "move_into_place.h"

#include <windows.h>

#include <string>
#include <vector>

#include "handles/win_handles.h"

namespace {

std::wstring Wide(const char* ansi) {
  const int length = MultiByteToWideChar(CP_ACP, 0, ansi, -1, nullptr, 0);
  if (length <= 0) return std::wstring();
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, ansi, -1, &wide[0], length);
  wide.resize(static_cast<size_t>(length - 1));
  return wide;
}

// The file's own handle renames it, and only when nothing has the target's
// name. Under Wine every look for a name that does not exist searches the
// whole folder (thousands of files in a resource folder): MoveFileEx looks
// for the target twice (an open, then the rename), this once.
// ERROR_ALREADY_EXISTS when the target exists.
bool RenameWithoutReplacing(const char* temporaryPath, const char* targetPath) {
  const std::wstring target = Wide(targetPath);
  wchar_t full[MAX_PATH * 2];
  const DWORD fullLength = target.empty() ? 0 : GetFullPathNameW(target.c_str(), MAX_PATH * 2, full, nullptr);
  if (fullLength == 0 || fullLength >= MAX_PATH * 2) return MoveFileExA(temporaryPath, targetPath, 0) != 0;
  // The rename takes the native form of the path ("\??\C:\...").
  const std::wstring native = std::wstring(L"\\??\\") + full;
  std::vector<char> buffer(sizeof(FILE_RENAME_INFO) + native.size() * sizeof(wchar_t));
  auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  rename->ReplaceIfExists = FALSE;
  rename->RootDirectory = nullptr;
  rename->FileNameLength = static_cast<DWORD>(native.size() * sizeof(wchar_t));
  native.copy(rename->FileName, native.size());
  ScopedHandle file(CreateFileA(temporaryPath, DELETE | SYNCHRONIZE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return false;
  return SetFileInformationByHandle(file.get(), FileRenameInfo, rename, static_cast<DWORD>(buffer.size())) != 0;
}

}  // namespace

bool MoveIntoPlace(const char* temporaryPath, const char* targetPath) {
  // Without replacing first: the target of a repair does not exist (the scan
  // removed it), and asking for its attributes first would search the folder
  // once more.
  if (RenameWithoutReplacing(temporaryPath, targetPath)) return true;
  DWORD error = GetLastError();
  if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS) {
    // Not every file system may take a rename by handle: the system's move decides.
    if (MoveFileExA(temporaryPath, targetPath, 0)) return true;
    error = GetLastError();
    if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS) return false;
  }
  const DWORD attributes = GetFileAttributesA(targetPath);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) return false;
  return MoveFileExA(temporaryPath, targetPath, MOVEFILE_REPLACE_EXISTING) != 0;
}
