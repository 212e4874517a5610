#include "archive/entry_name.h"

#include <gtest/gtest.h>

namespace {

TEST(EntryName, NamesInsideTheFolderAreSafe) {
  for (const char* name : {"a.txt", "a/b/c.txt", "a\\b\\c.txt", "..a", "a..b", "a/..b/c", "a/./b", "dir/",
                           "\xca\xfd\xbe\xdd\\\xcb\xb5\xc3\xf7.txt"}) {
    EXPECT_TRUE(archive::IsSafeEntryName(name)) << name;
  }
}

TEST(EntryName, NamesReachingOutsideAreRefused) {
  for (const char* name : {"", "/etc/passwd", "\\windows\\a.dll", "\\\\host\\share\\a.dll", "//host/share/a", "C:a.dll",
                           "c:\\a.dll", "..", "../a.txt", "..\\a.txt", "a/../../b", "a\\..\\..\\b", "a/..", "a\\.."}) {
    EXPECT_FALSE(archive::IsSafeEntryName(name)) << name;
  }
}

TEST(EntryName, WideNamesFollowTheSameRule) {
  for (const wchar_t* name : {L"a.txt", L"\u6570\u636e/\u8bf4\u660e.txt", L"\U0001F600.txt", L"a/..b"}) {
    EXPECT_TRUE(archive::IsSafeEntryName(std::wstring(name)));
  }
  for (const wchar_t* name : {L"", L"/etc/passwd", L"\\\\host\\a", L"C:a", L"\u6570/../../b", L"a\\.."}) {
    EXPECT_FALSE(archive::IsSafeEntryName(std::wstring(name)));
  }
  EXPECT_FALSE(archive::IsSafeEntryName(std::wstring(L"a\0/../b", 7)));
  EXPECT_FALSE(archive::IsSafeEntryName(std::string("a\0b", 3)));
}

// Names Windows does not write as named: devices (the entry "extracts" into
// nothing, or fails to open), alternate data streams of another file, and
// names Windows cuts at a trailing dot or blank.
TEST(EntryName, NamesWindowsTreatsSpeciallyAreRefused) {
  struct Row {
    const char* name;
    bool special;
  };
  const Row rows[] = {
      {"nul", true},          {"NUL", true},          {"aux", true},
      {"con.txt", true},      {"Con.Txt", true},      {"prn.tar.gz", true},
      {"nul .txt", true},     {"data/com1", true},    {"lpt9.log", true},
      {"LPT1\\x.txt", true},  {"conin$", true},       {"CONOUT$.x", true},
      {"a:b", true},          {"a.txt:stream", true}, {"data/a.txt::$DATA", true},
      {"a.", true},           {"a..", true},          {"a ", true},
      {"data./x", true},      {"a /x", true},         {"a/b../c", true},
      {"console.txt", false}, {"connect", false},     {"nul_1.txt", false},
      {"auxiliary", false},   {"com0", false},        {"com10", false},
      {"lpt", false},         {"xcon", false},        {"a.b", false},
      {"a b", false},         {"./a", false},         {".a", false},
      {"dir/", false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(archive::IsWindowsSpecialName(std::string(row.name)), row.special) << row.name;
    EXPECT_EQ(archive::IsSafeEntryName(std::string(row.name)), !row.special) << row.name;
    const std::string narrow = row.name;
    const std::wstring wide(narrow.begin(), narrow.end());
    EXPECT_EQ(archive::IsSafeEntryName(wide), !row.special) << row.name;
  }
  // A wide character that folds to nothing in ASCII is not a device letter.
  EXPECT_TRUE(archive::IsSafeEntryName(std::wstring(L"\u0441on.txt")));  // Cyrillic es
  EXPECT_FALSE(archive::IsSafeEntryName(std::wstring(L"\u6570\u636e/NUL.png")));
}

// The files the engine keeps its state and settings in: never written or
// deleted from a release, whatever form the name takes.
TEST(EntryName, TheEnginesOwnFilesAreKnownInEveryForm) {
  for (const char* own :
       {"gameconfig.ini", "GameConfig.INI", "configload.ini", "configbase.ini", "./configbase.ini", ".\\configbase.ini",
        "Launch.log", "LAUNCH.LOG", "movedaside.txt", "md5filesdata.dat", "md5filesdatacmp.dat", "MD5FilesData2.dat"}) {
    EXPECT_TRUE(archive::IsEngineOwnFile(std::string(own))) << own;
    const std::string narrow = own;
    EXPECT_TRUE(archive::IsEngineOwnFile(std::wstring(narrow.begin(), narrow.end()))) << own;
  }
  for (const char* other : {"data/gameconfig.ini", "maindata/configbase.ini", "gameconfig.ini.bak", "config.ini",
                            "launch.txt", "md5filesdata.txt", "md5.dat", "voxa.cfg", "start.tsa", "game~1.dll",
                            "voxapc~1.exe", "gameco~.ini", "gameco~1.info", "update\\p-1.0.0.1-to-1.0.0.2-x.zip", "",
                            // Short names are known only from the files present (own_file_alias.h): by
                            // their form, they are as often the game's own files.
                            "GAMEPA~1.INI", "CONTRO~1.INI", "MODLIS~1.TXT", "MDATA~1.DAT", "MOVIE~1.TXT",
                            "GAMECO~1.INI", "md5fil~1.dat", "launch~1.log"}) {
    EXPECT_FALSE(archive::IsEngineOwnFile(std::string(other))) << other;
  }
}

TEST(EntryName, SlashesBecomeBackslashes) {
  EXPECT_EQ("a\\b\\c.txt", archive::ToBackslashes("a/b\\c.txt"));
  EXPECT_EQ(L"a\\b\\c.txt", archive::ToBackslashes(std::wstring(L"a/b\\c.txt")));
}

}  // namespace
