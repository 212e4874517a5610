#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/runtime_libraries.h"
#include "tests/support/scratch_folder.h"

namespace {

using tessaria::test::FileExists;
using tessaria::test::ReadFile;
using tessaria::test::ScratchFolder;
using tessaria::test::WriteFile;

TEST(RuntimeLibraries, OnlyMissingLibrariesAreCopiedAndNoneIsLoaded) {
  ScratchFolder game(ScratchFolder::Current::Enter);
  // A library the system has, one that is missing with a spare copy, one
  // missing without one.
  WriteFile(game.Path("mslib/tessaria_spare_only.dll"), "spare copy");
  const std::vector<RuntimeLibrary> libraries = {
      {L"kernel32.dll", L"mslib"},
      {L"tessaria_spare_only.dll", L"mslib"},
      {L"tessaria_nowhere.dll", L"d3dlib"},
  };
  EXPECT_FALSE(RuntimeLibraryPresent(L"tessaria_spare_only.dll"));
  const auto copied = ProvideRuntimeLibraries(libraries);
  EXPECT_EQ(std::vector<std::wstring>{L"tessaria_spare_only.dll"}, copied);
  EXPECT_EQ("spare copy", ReadFile(game.Path("tessaria_spare_only.dll")));
  EXPECT_FALSE(FileExists(game.Path("kernel32.dll")));
  EXPECT_FALSE(FileExists(game.Path("tessaria_nowhere.dll")));
  EXPECT_TRUE(RuntimeLibraryPresent(L"tessaria_spare_only.dll"));
  EXPECT_EQ(nullptr, GetModuleHandleW(L"tessaria_spare_only.dll"));
  // A second run finds it and copies nothing.
  EXPECT_TRUE(ProvideRuntimeLibraries(libraries).empty());
}

}  // namespace
