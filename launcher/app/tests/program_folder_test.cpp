// The folder of a module whose path is longer than MAX_PATH is read whole.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "app/program_folder.h"
#include "handles/win_handles.h"
#include "tests/support/scratch_folder.h"

namespace {

std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

TEST(ProgramFolder, ModulesFolderIsReadWholeBeyondMaxPath) {
  tessaria::test::ScratchFolder scratch;
  // Nested folders of 60 characters each, well past MAX_PATH in all.
  std::wstring folder = Wide(scratch.Path());
  for (int level = 0; level < 6; ++level) {
    folder += L"\\" + std::wstring(59, static_cast<wchar_t>(L'a' + level)) + L"0";
    ASSERT_TRUE(::CreateDirectoryW((L"\\\\?\\" + folder).c_str(), nullptr)) << ::GetLastError();
  }
  ASSERT_GT(folder.size(), static_cast<size_t>(MAX_PATH) + 60);
  const std::wstring dll = folder + L"\\partial_engine.dll";
  ASSERT_TRUE(::CopyFileW(Wide(PARTIAL_ENGINE_DLL_PATH).c_str(), (L"\\\\?\\" + dll).c_str(), FALSE));
  {
    LoadedModule module(::LoadLibraryW((L"\\\\?\\" + dll).c_str()));
    ASSERT_TRUE(module) << ::GetLastError();
    std::wstring found = ModuleFolder(module.get());
    if (found.rfind(L"\\\\?\\", 0) == 0) found.erase(0, 4);
    EXPECT_EQ(0, ::lstrcmpiW(folder.c_str(), found.c_str())) << found.size() << " of " << folder.size();
  }
  // The program's own folder, a short path, is found as well.
  wchar_t program[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, program, MAX_PATH);
  EXPECT_EQ(0u, std::wstring(program).rfind(ProgramFolder() + L"\\", 0));
  // The deep folders go with the scratch folder.
  for (int level = 0; level < 6; ++level) {
    ::DeleteFileW((L"\\\\?\\" + folder + L"\\partial_engine.dll").c_str());
    ::RemoveDirectoryW((L"\\\\?\\" + folder).c_str());
    folder.erase(folder.find_last_of(L'\\'));
  }
}

}  // namespace
