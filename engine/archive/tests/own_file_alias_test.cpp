// The engine's own files under the short names Windows gave them, and the
// game's files whose short names merely look like ours.
#include "archive/own_file_alias.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "archive/tests/archive_test_support.h"

namespace {

using archive_test::ScratchGameFolder;
using archive_test::WriteFile;

std::wstring ShortNameOf(const std::wstring& name) {
  wchar_t buffer[MAX_PATH] = {};
  const DWORD got = GetShortPathNameW(name.c_str(), buffer, MAX_PATH);
  return got > 0 && got < MAX_PATH ? std::wstring(buffer, got) : std::wstring();
}

TEST(OwnFileAlias, ShortNamesAreOursOnlyWhenTheyNameOneOfOurFiles) {
  ScratchGameFolder folder;
  // Names longer than 8.3, which the file system gives a short name of its own.
  for (const char* name :
       {"gameconfig.ini", "configload.ini", "gameparams.ini", "controlsettings.ini", "modlist-a.txt"}) {
    WriteFile(name, "x");
  }
  struct Case {
    const wchar_t* file;
    bool ours;
  } cases[] = {{L"gameconfig.ini", true},
               {L"configload.ini", true},
               {L"gameparams.ini", false},
               {L"controlsettings.ini", false},
               {L"modlist-a.txt", false}};
  for (const Case& c : cases) {
    const std::wstring alias = ShortNameOf(c.file);
    ASSERT_FALSE(alias.empty());
    ASSERT_NE(alias, c.file) << "the file system gave no short name";
    EXPECT_EQ(archive::NamesEngineOwnFile(alias), c.ours) << std::string(alias.begin(), alias.end());
    EXPECT_EQ(archive::NamesEngineOwnFile(std::string(alias.begin(), alias.end())), c.ours);
  }
  // Names of the short form with nothing behind them are the game's.
  for (const char* name :
       {"GAMEPA~1.INI", "CONTRO~1.INI", "MODLIS~1.TXT", "MDATA~1.DAT", "MOVIE~1.TXT", "data\\GAMECO~1.INI"}) {
    EXPECT_FALSE(archive::NamesEngineOwnFile(std::string(name))) << name;
  }
  EXPECT_TRUE(archive::NamesEngineOwnFile(std::string("./GameConfig.INI")));
}

}  // namespace
