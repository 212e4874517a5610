// What passes for a checksum list: at least one whole record with a key, a
// remainder after the last whole record ignored as every reader ignores it;
// never a page a network answers with in its place.
#include "release/checksum_list.h"

#include <gtest/gtest.h>

namespace {

std::string Record(const std::string& key, const std::string& md5) { return ChecksumRecordBytes({key, md5, true}); }

TEST(ChecksumList, WholeRecordsWithKeysAreAListWhateverFollowsThem) {
  const std::string key(32, 'a');
  const std::string md5(32, '0');
  const std::string html = "<!DOCTYPE html><html><body>Sign in to the guest network</body></html>\n";
  struct Case {
    const char* label;
    std::string bytes;
    bool isList;
  } cases[] = {
      {"empty list", "", true},
      {"one record", Record(key, md5), true},
      {"record without an MD5 (refused later, per record)", Record(key, ""), true},
      {"a sign-in page", html, false},
      {"a page as long as a record", html.substr(0, 19) + std::string(57, ' '), false},
      {"a record and a half (the half is ignored)", Record(key, md5) + Record(key, md5).substr(0, 38), true},
      {"records and 30 bytes after the last one", Record(key, md5) + Record(key, md5) + std::string(30, 'x'), true},
      {"less than one record", Record(key, md5).substr(0, 75), false},
      {"a page shorter than one record", "<html>portal</html>", false},
      {"an upper-case key", Record(std::string(32, 'A'), md5), false},
      {"a short key", Record(key.substr(1), md5), false},
      {"a record beside one whose key names a path (refused later, per record)",
       Record(key, md5) + Record("../../../../evil.txt", md5), true},
      {"two pages' worth of records without a key", Record("<html>", md5) + Record("</html>", md5), false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsChecksumList(c.bytes), c.isList) << c.label;
}

}  // namespace
