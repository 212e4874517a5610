// Names and lists that come from the update server: patch names, local paths,
// checksum-list keys and records.
#include <gtest/gtest.h>

#include <string>

#include "release/checksum_list.h"
#include "game/game_path.h"
#include "release/patch_name.h"

namespace {

// The third case cuts into four pieces: enough for the from version at piece 1, but the to version
// at piece 3 needs five pieces, so it stays zero.
TEST(PatchName, VersionsBetweenTheDashes) {
  struct Case {
    const char* name;
    const char* from;
    const char* to;
  };
  // In the second case the path before the first dash is just piece 0, and the parsed to version
  // shows that a component may have several digits (10).
  for (const Case& c : {Case{"p-1.0.0.1-to-1.0.0.2-a.zip", "1.0.0.1", "1.0.0.2"},
                        Case{"update\\tes-2.3.4.5-x-2.3.4.10-.7z", "2.3.4.5", "2.3.4.10"},
                        Case{"p-1.0.0.1-to-1.0.0.2.zip", "1.0.0.1", "0.0.0.0"},  // no fourth dash
                        Case{"p-1.0.0.1.zip", "0.0.0.0", "0.0.0.0"},             // no second dash
                        Case{"md5filesdata.dat", "0.0.0.0", "0.0.0.0"}}) {
    const PatchVersions versions = ParsePatchVersions(c.name);
    EXPECT_EQ(versions.from.Format(), c.from) << c.name;
    EXPECT_EQ(versions.to.Format(), c.to) << c.name;
  }
}

// Only relative names with no ".." component pass; "a..b.txt" passes because its dots are inside a
// name. Refused: empty, rooted by either slash, UNC, drive letters with or without a backslash,
// and ".." at the start, in the middle or at the end with either separator.
TEST(GamePath, OnlyRelativePathsInsideTheFolder) {
  for (const char* good : {"a.txt", "maindata/0123", "bin\\x.dll", "a..b.txt"})
    EXPECT_TRUE(IsInsideGameFolder(good)) << good;
  for (const char* bad : {"", "/etc/x", "\\x", "\\\\host\\share\\x", "C:\\x", "c:x", "..\\x", "a/../../x", "a\\.."})
    EXPECT_FALSE(IsInsideGameFolder(bad)) << bad;
}

// A key must be exactly 32 lower-case hex digits; upper case, 31 or 33 digits, a path and a
// non-hex 'g' are each refused.
TEST(GamePath, KeysAreThirtyTwoLowerCaseHexDigits) {
  EXPECT_TRUE(IsChecksumKey("0123456789abcdef0123456789abcdef"));
  for (const char* bad :
       {"0123456789ABCDEF0123456789abcdef", "0123456789abcdef0123456789abcde", "0123456789abcdef0123456789abcdef0",
        "../../../../../../../../windows/x", "0123456789abcdef0123456789abcdeg"})
    EXPECT_FALSE(IsChecksumKey(bad)) << bad;
}

// The writer's bytes are the layout the reader expects: fields at 0 and 33,
// NUL-terminated, the flag at 73, deletion paths padded to 256 bytes.
TEST(ReleaseRecords, WrittenRecordsHaveTheLayoutAndReadBack) {
  // Round trip of a full record: the key at 0 and the content MD5 at 33, each followed by a NUL,
  // and flag byte 73 equal to 1, then parsed back unchanged.
  ChecksumRecord record;
  record.key = std::string(32, 'c');
  record.contentMd5 = std::string(32, 'd');
  record.takesPart = true;
  const std::string bytes = ChecksumRecordBytes(record);
  ASSERT_EQ(bytes.size(), kChecksumRecordSize);
  EXPECT_EQ(bytes.substr(0, 33), std::string(32, 'c') + '\0');
  EXPECT_EQ(bytes.substr(33, 33), std::string(32, 'd') + '\0');
  EXPECT_EQ(bytes[73], 1);
  const ChecksumRecord back = ParseChecksumRecord(bytes.data());
  EXPECT_EQ(back.key, record.key);
  EXPECT_EQ(back.contentMd5, record.contentMd5);
  EXPECT_TRUE(back.takesPart);

  // A 40-character key is cut to 32, so its closing NUL at byte 32 remains.
  record.key = std::string(40, 'e');  // too long for its field: cut, still terminated
  EXPECT_EQ(ChecksumRecordBytes(record).substr(0, 33), std::string(32, 'e') + '\0');

  const std::string deletion = DeletionRecordBytes("maindata/old.dat");
  ASSERT_EQ(deletion.size(), kDeletionRecordSize);
  EXPECT_EQ(deletion.substr(0, 17), std::string("maindata/old.dat") + '\0');
  // From index 16 on, the deletion record holds only zeros: the NUL after the path, then the
  // padding.
  EXPECT_EQ(deletion.find_first_not_of('\0', 16), std::string::npos);
}

TEST(ChecksumList, RecordsFlagsAndRemainder) {
  // Two whole records plus a 10-byte remainder. The second record gets only the md5 text, written
  // at its key offset, and its content field stays zero.
  std::string bytes(2 * kChecksumRecordSize + 10, '\0');
  const std::string key(32, 'a');
  const std::string md5(32, 'b');
  bytes.replace(0, 32, key);
  bytes.replace(33, 32, md5);
  // 0x03 has bit 0 set, so takesPart is true even though another bit is set too.
  bytes[73] = 0x03;  // bit 0 set among others
  bytes.replace(kChecksumRecordSize, 32, md5);
  bytes[kChecksumRecordSize + 73] = 0x02;  // bit 0 clear
  const auto records = ParseChecksumList(bytes);
  ASSERT_EQ(records.size(), 2u);  // the 10-byte remainder is ignored
  EXPECT_EQ(records[0].key, key);
  EXPECT_EQ(records[0].contentMd5, md5);
  EXPECT_TRUE(records[0].takesPart);
  // The second record's key reads as the md5 text, and its zeroed content field reads as empty.
  EXPECT_EQ(records[1].key, md5);
  EXPECT_EQ(records[1].contentMd5, "");
  EXPECT_FALSE(records[1].takesPart);
}

}  // namespace
