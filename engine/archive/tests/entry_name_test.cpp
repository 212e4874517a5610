#include "entry_name.h"

#include <gtest/gtest.h>

namespace {

TEST(EntryName, NamesInsideTheFolderAreSafe) {
  for (const char* name : {"a.txt", "a/b/c.txt", "a\\b\\c.txt", "..a", "a..", "a/..b/c", "a/b../c", "a/./b",
                           "\xca\xfd\xbe\xdd\\\xcb\xb5\xc3\xf7.txt"}) {
    EXPECT_TRUE(archive::IsSafeEntryName(name)) << name;
  }
}

TEST(EntryName, NamesReachingOutsideAreRefused) {
  for (const char* name : {"", "/etc/passwd", "\\windows\\a.dll", "\\\\host\\share\\a.dll", "//host/share/a",
                           "C:a.dll", "c:\\a.dll", "..", "../a.txt", "..\\a.txt", "a/../../b", "a\\..\\..\\b",
                           "a/..", "a\\.."}) {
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

TEST(EntryName, SlashesBecomeBackslashes) {
  EXPECT_EQ("a\\b\\c.txt", archive::ToBackslashes("a/b\\c.txt"));
  EXPECT_EQ(L"a\\b\\c.txt", archive::ToBackslashes(std::wstring(L"a/b\\c.txt")));
}

}  // namespace
