// MD5 (RFC 1321).
#include "codecs/md5.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Checks Md5Hex against the RFC 1321 suite, from the empty string up to eighty digits, which span
// more than one 64-byte block.
TEST(Md5Test, MatchesRfc1321Suite) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& c : cases) EXPECT_EQ(Md5Hex(c.first), c.second) << '"' << c.first << '"';
}

TEST(Md5Test, DigestsBytesIncludingZeroAndHighBytes) {
  // Zero, 0xff and 0x80 must be hashed as raw bytes, and dropping the last byte must change the
  // digest.
  const std::string bytes("\0\xff\x80z", 4);
  EXPECT_EQ(Md5Hex(bytes).size(), 32u);
  EXPECT_NE(Md5Hex(bytes), Md5Hex(std::string("\0\xff\x80", 3)));
  // Feeding in pieces gives the one-piece digest (block boundaries at 64).
  const std::string text(200, 'q');
  Md5 md5;
  // The pieces are 63, 2 and 135 bytes, 200 in all. The second piece crosses the first block
  // boundary, and the third ends 8 bytes into the fourth block.
  md5.Update(text.data(), 63);
  md5.Update(text.data() + 63, 2);
  md5.Update(text.data() + 65, 135);
  std::uint8_t digest[16];
  md5.Final(digest);
  Md5 whole;
  whole.Update(text.data(), text.size());
  std::uint8_t expected[16];
  whole.Final(expected);
  EXPECT_EQ(std::memcmp(digest, expected, 16), 0);
  // Md5Hex must print the first digest byte high nibble first, in lower-case hexadecimal.
  EXPECT_EQ(Md5Hex(text).substr(0, 2),
            std::string(1, "0123456789abcdef"[expected[0] >> 4]) + "0123456789abcdef"[expected[0] & 15]);
}

}  // namespace
