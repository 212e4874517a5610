#include "app/runtime_libraries.h"

#include <windows.h>

const std::vector<RuntimeLibrary>& GameRuntimeLibraries() {
  static const std::vector<RuntimeLibrary> libraries = {
      {L"d3dx9_36.dll", L"d3dlib"}, {L"msvcp120.dll", L"mslib"}, {L"msvcr120.dll", L"mslib"},
      {L"msvcp100.dll", L"mslib"},  {L"msvcr100.dll", L"mslib"},
  };
  return libraries;
}

bool RuntimeLibraryPresent(const wchar_t* name) {
  // The search path of the process: program folder, system folders, current
  // folder, PATH. Finding the file is enough; loading it would run its code.
  wchar_t found[MAX_PATH];
  return SearchPathW(nullptr, name, nullptr, MAX_PATH, found, nullptr) != 0;
}

std::vector<std::wstring> ProvideRuntimeLibraries(const std::vector<RuntimeLibrary>& libraries) {
  std::vector<std::wstring> copied;
  for (const RuntimeLibrary& library : libraries) {
    if (RuntimeLibraryPresent(library.name)) continue;
    const std::wstring spare = std::wstring(library.spareFolder) + L"\\" + library.name;
    if (CopyFileW(spare.c_str(), library.name, FALSE)) copied.push_back(library.name);
  }
  return copied;
}
