#include "app/program_folder.h"

#include <windows.h>

std::wstring ProgramFolder() {
  wchar_t path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path, length);
  const std::size_t slash = folder.find_last_of(L'\\');
  folder.erase(slash == std::wstring::npos ? 0 : slash);
  return folder;
}

bool EnterProgramFolder() { return SetCurrentDirectoryW(ProgramFolder().c_str()) != FALSE; }
