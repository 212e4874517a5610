// The uninstaller's plugin TessariaUninstall.dll: NSIS calls its exported
// functions with their parameters on its string stack (the first on top)
// and takes the result from there.
//
//   TessariaUninstall::FolderSize <folder>
//     pushes the size of everything in the folder in KiB, rounded up
//   TessariaUninstall::GameDataSize <folder> <installer files> <installer folders> <marker>
//     pushes the game data's size in KiB, rounded up
//   TessariaUninstall::Remove <folder> <keep game data: 1 or 0> <installer files> <installer folders> <marker>
//     pushes the number of files it could not delete, then the number deleted
//
// The file and folder lists are names separated by "|".
#include <windows.h>

#include <string>
#include <vector>

#include "uninstaller/folder_size.h"
#include "uninstaller/installation_removal.h"

namespace {

// An entry of NSIS's string stack (the layout NSIS gives its plugins).
struct StackEntry {
  StackEntry* next;
  wchar_t text[1];
};

std::wstring Pop(StackEntry** top) {
  if (top == nullptr || *top == nullptr) return std::wstring();
  StackEntry* entry = *top;
  std::wstring text = entry->text;
  *top = entry->next;
  GlobalFree(entry);
  return text;
}

void Push(StackEntry** top, int stringSize, const std::wstring& text) {
  if (top == nullptr || stringSize <= 0) return;
  auto* entry = static_cast<StackEntry*>(
      GlobalAlloc(GPTR, sizeof(StackEntry) + static_cast<size_t>(stringSize) * sizeof(wchar_t)));
  if (entry == nullptr) return;
  lstrcpynW(entry->text, text.c_str(), stringSize);
  entry->next = *top;
  *top = entry;
}

std::vector<std::wstring> Names(const std::wstring& list) {
  std::vector<std::wstring> names;
  size_t start = 0;
  while (start <= list.size()) {
    const size_t bar = list.find(L'|', start);
    const std::wstring name = list.substr(start, bar == std::wstring::npos ? std::wstring::npos : bar - start);
    if (!name.empty()) names.push_back(name);
    if (bar == std::wstring::npos) break;
    start = bar + 1;
  }
  return names;
}

uninstall::RemovalOptions PopOptions(StackEntry** top, bool withKeep, std::wstring* folder) {
  uninstall::RemovalOptions options;
  *folder = Pop(top);
  if (withKeep) options.keepGameData = Pop(top) == L"1";
  options.installerFiles = Names(Pop(top));
  options.installerFolders = Names(Pop(top));
  options.marker = Pop(top);
  return options;
}

std::wstring KiB(uint64_t bytes) { return std::to_wstring((bytes + 1023) / 1024); }

}  // namespace

extern "C" __declspec(dllexport) void __cdecl FolderSize(HWND, int stringSize, wchar_t*, StackEntry** top, void*) {
  const std::wstring folder = Pop(top);
  Push(top, stringSize, KiB(uninstall::FolderBytes(folder)));
}

extern "C" __declspec(dllexport) void __cdecl GameDataSize(HWND, int stringSize, wchar_t*, StackEntry** top, void*) {
  std::wstring folder;
  const uninstall::RemovalOptions options = PopOptions(top, false, &folder);
  Push(top, stringSize, KiB(uninstall::GameDataBytes(folder, options)));
}

extern "C" __declspec(dllexport) void __cdecl Remove(HWND, int stringSize, wchar_t*, StackEntry** top, void*) {
  std::wstring folder;
  const uninstall::RemovalOptions options = PopOptions(top, true, &folder);
  const uninstall::RemovalResult result = uninstall::RemoveInstallation(folder, options);
  Push(top, stringSize, std::to_wstring(result.failedFiles));
  Push(top, stringSize, std::to_wstring(result.removedFiles));
}
