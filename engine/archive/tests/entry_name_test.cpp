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

TEST(EntryName, SlashesBecomeBackslashes) {
  EXPECT_EQ("a\\b\\c.txt", archive::ToBackslashes("a/b\\c.txt"));
}

}  // namespace
