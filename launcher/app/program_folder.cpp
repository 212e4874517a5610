#include "app/program_folder.h"

#include <algorithm>
#include <string>

namespace {
// The longest path the system has (UNICODE_STRING's limit, in characters).
constexpr DWORD kLongestPath = 32768;
}  // namespace

std::wstring ModuleFolder(HMODULE module) {
  // GetModuleFileNameW cuts a longer name to the buffer and says so only by
  // filling it: grow the buffer until the name fits.
  std::wstring path;
  for (DWORD size = MAX_PATH;; size = std::min(size * 2, kLongestPath)) {
    path.assign(size, L'\0');
    const DWORD length = GetModuleFileNameW(module, &path[0], size);
    if (length == 0) return std::wstring();
    if (length < size) {
      path.resize(length);
      const std::size_t slash = path.find_last_of(L'\\');
      path.erase(slash == std::wstring::npos ? 0 : slash);
      return path;
    }
    if (size == kLongestPath) return std::wstring();
  }
}

std::wstring ProgramFolder() { return ModuleFolder(nullptr); }

bool EnterProgramFolder() { return SetCurrentDirectoryW(ProgramFolder().c_str()) != FALSE; }
