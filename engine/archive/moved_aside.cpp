#include "archive/moved_aside.h"

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "handles/win_handles.h"

namespace archive {

const char kMovedAsideRecord[] = "movedaside.txt";

namespace {

// Names can only collide with a file left by an older build or by another
// program (the concatenated digits are not unique in every split): a few more
// counter values are tried before giving up.
constexpr int kAsideNameAttempts = 32;
constexpr DWORD kMaxRecordBytes = 1 << 20;  // a record this large is not ours

// One lock for the record: the extraction thread and the resource update's
// threads may move files aside at the same time.
CriticalSection& RecordLock() {
  static CriticalSection lock;
  return lock;
}

LONG NextAsideCounter() {
  static LONG counter = 0;
  return InterlockedIncrement(&counter);
}

std::wstring NewAsideName() {
  wchar_t name[64];
  std::swprintf(name, sizeof name / sizeof name[0], L"%lu%lu%ld.dll", static_cast<unsigned long>(GetTickCount()),
                static_cast<unsigned long>(GetCurrentProcessId()), static_cast<long>(NextAsideCounter()));
  return name;
}

bool WriteAll(HANDLE file, const std::string& bytes) {
  DWORD written = 0;
  return bytes.empty() || (WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                           written == bytes.size());
}

void AppendToRecord(const std::string& name) {
  CsLock hold(RecordLock());
  ScopedHandle record(CreateFileA(kMovedAsideRecord, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
  if (record) WriteAll(record.get(), name + "\r\n");  // unrecorded, it is left behind: no later start deletes it
}

// False when there is no record, or one that cannot be read now (it is then
// left as it is for a later start).
bool ReadRecord(std::string* bytes) {
  ScopedHandle record(
      CreateFileA(kMovedAsideRecord, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  if (!record) return false;
  // The whole 64-bit size: a record of 4 GiB and some bytes is not read as
  // those few bytes.
  LARGE_INTEGER length;
  if (!GetFileSizeEx(record.get(), &length) || length.QuadPart > kMaxRecordBytes) return false;
  const DWORD size = static_cast<DWORD>(length.QuadPart);
  bytes->assign(size, '\0');
  DWORD got = 0;
  if (size && !ReadFile(record.get(), &(*bytes)[0], size, &got, nullptr)) return false;
  bytes->resize(got);
  return true;
}

std::vector<std::string> RecordedNames(const std::string& bytes) {
  std::vector<std::string> names;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (IsMovedAsideName(line)) names.push_back(line);
    start = end + 1;
  }
  return names;
}

// Deleted now, or already gone: either way no longer to be recorded.
bool DeletedOrGone(const std::string& name) {
  if (DeleteFileA(name.c_str())) return true;
  const DWORD error = GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

}  // namespace

bool IsMovedAsideName(const std::string& name) {
  static const char kSuffix[] = ".dll";
  const size_t suffix = sizeof kSuffix - 1;
  if (name.size() <= suffix || name.compare(name.size() - suffix, suffix, kSuffix) != 0) return false;
  return name.find_first_not_of("0123456789") == name.size() - suffix;
}

bool MoveAside(const std::wstring& path) {
  for (int attempt = 0; attempt < kAsideNameAttempts; ++attempt) {
    const std::wstring aside = NewAsideName();
    if (MoveFileW(path.c_str(), aside.c_str())) {
      if (!DeleteFileW(aside.c_str())) {
        // Still mapped by a running program: deleted at a later start. The
        // name holds only ASCII digits, so it converts as it stands.
        AppendToRecord(std::string(aside.begin(), aside.end()));
      }
      return true;
    }
    const DWORD error = GetLastError();
    if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS) return false;
  }
  return false;
}

int DeleteMovedAsideFiles() {
  CsLock hold(RecordLock());
  std::string bytes;
  if (!ReadRecord(&bytes)) return 0;
  std::string kept;
  int left = 0;
  for (const std::string& name : RecordedNames(bytes)) {
    if (DeletedOrGone(name)) continue;
    kept += name + "\r\n";
    ++left;
  }
  if (kept.empty()) {
    DeleteFileA(kMovedAsideRecord);
    return 0;
  }
  if (kept.size() != bytes.size()) {
    ScopedHandle record(
        CreateFileA(kMovedAsideRecord, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (record) WriteAll(record.get(), kept);
  }
  return left;
}

}  // namespace archive
