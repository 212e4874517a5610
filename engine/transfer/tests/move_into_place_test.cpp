// A checked download put in place: a missing target, an existing one, a
// read-only one, a name in the game's code page, and a temporary file that
// is not there.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "transfer/move_into_place.h"
#include "transfer/tests/transfer_test_support.h"

namespace {

// The target's state before the move: absent, holding "old", or holding "old" and read-only.
enum class Target { kMissing, kPresent, kReadOnly };

struct Case {
  const char* name;
  const char* targetName;  // code page 936 bytes
  Target target;
  bool temporaryExists;
  bool moved;
};

TEST(MoveIntoPlace, TargetsAsTheyAre) {
  // The target names are code page 936 byte strings passed to the A functions; under another ANSI
  // code page they would name different files.
  ASSERT_EQ(936u, GetACP());  // the names below are GBK bytes
  const Case cases[] = {
      {"missing target", "missing.bin", Target::kMissing, true, true},
      {"existing target replaced", "present.bin", Target::kPresent, true, true},
      {"read-only target kept", "readonly.bin", Target::kReadOnly, true, false},
      {"missing target with a Chinese name", "\xD3\xCE\xCF\xB7.bin", Target::kMissing, true, true},
      {"existing target with a Chinese name", "\xB5\xD8\xCD\xBC.bin", Target::kPresent, true, true},
      {"no temporary file", "alone.bin", Target::kPresent, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string target = transfer_test::WorkFile(std::string("move-") + c.targetName);
    const std::string temporary = target + ".tmp";
    // Clears read-only first, since DeleteFileA refuses a read-only file, so leftovers of an
    // earlier run are removed.
    SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(target.c_str());
    DeleteFileA(temporary.c_str());
    if (c.target != Target::kMissing) transfer_test::WriteFile(target, "old");
    if (c.target == Target::kReadOnly) SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_READONLY);
    if (c.temporaryExists) transfer_test::WriteFile(temporary, "new");

    // The result says whether the temporary file replaced the target.
    EXPECT_EQ(c.moved, MoveIntoPlace(temporary.c_str(), target.c_str()));

    // Undoes read-only so ReadFile and the next run's cleanup can reach the target.
    SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (c.moved) {
      EXPECT_EQ("new", transfer_test::ReadFile(target));
      EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(temporary.c_str()));
    } else {
      // A refused move leaves the target's old content in place.
      EXPECT_EQ(c.target == Target::kMissing ? "" : "old", transfer_test::ReadFile(target));
      // An existing temporary file is also kept, so its data are not lost.
      if (c.temporaryExists) {
        EXPECT_EQ("new", transfer_test::ReadFile(temporary));
      }
    }
  }
}

}  // namespace
