#include "archive/own_file_alias.h"

#include <windows.h>

#include <vector>

#include "archive/entry_name.h"

namespace archive {

namespace {

// The long name of an existing file named by a short name; empty when the
// path names nothing present.
std::wstring LongNameOf(const std::wstring& path) {
  const DWORD needed = GetLongPathNameW(path.c_str(), nullptr, 0);
  if (needed == 0) return std::wstring();
  std::vector<wchar_t> buffer(needed + 1, L'\0');
  const DWORD got = GetLongPathNameW(path.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
  return got == 0 || got >= buffer.size() ? std::wstring() : std::wstring(buffer.data(), got);
}

bool MayBeShortName(const std::wstring& path) { return path.find(L'~') != std::wstring::npos; }

}  // namespace

bool NamesEngineOwnFile(const std::wstring& path) {
  if (IsEngineOwnFile(path)) return true;
  // Only a top-level name can be one of ours, and only a name with a "~"
  // can be a short one.
  if (!MayBeShortName(path) || TopLevelNameKey(path).empty()) return false;
  const std::wstring longName = LongNameOf(path);
  return !longName.empty() && IsEngineOwnFile(longName);
}

bool NamesEngineOwnFile(const std::string& path) {
  if (IsEngineOwnFile(path)) return true;
  if (path.find('~') == std::string::npos) return false;
  const int length = MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
  if (length <= 0) return false;
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), &wide[0], length);
  return NamesEngineOwnFile(wide);
}

}  // namespace archive
