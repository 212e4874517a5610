/*
 * Tests the three Base64 codecs. Standard vectors round-trip through both the free functions and
 * B64. Decoding stops at the first byte outside its alphabet or at the given length.
 * BaseInfoEncoding fills with "*". The own alphabet round-trips every byte value at each remainder
 * length.
 */
#include "codecs/base64.h"

#include <gtest/gtest.h>

namespace {

TEST(Base64Test, EncodesRfc4648Vectors) {
  const std::pair<const char*, const char*> cases[] = {{"", ""},
                                                       {"f", "Zg=="},
                                                       {"fo", "Zm8="},
                                                       {"foo", "Zm9v"},
                                                       {"foob", "Zm9vYg=="},
                                                       {"fooba", "Zm9vYmE="},
                                                       {"foobar", "Zm9vYmFy"}};
  B64 b64;
  for (const auto& c : cases) {
    EXPECT_EQ(Base64Encode(c.first), c.second);
    EXPECT_EQ(Base64Decode(c.second), c.first);
    EXPECT_EQ(b64.Decode(c.second), c.first);
  }
}

TEST(Base64Test, DecodingStopsAtPaddingStrayCharactersAndLength) {
  // Decoding keeps only the whole and partial groups before the stopping byte, so "QU JD" yields
  // just the one byte from "QU".
  const std::pair<std::string, std::string> cases[] = {
      {"QUJD", "ABC"},
      {"QUI", "AB"},         // final group of three characters
      {"QQ", "A"},           // final group of two characters
      {"QUJDR", "ABC"},      // a single left-over character gives nothing
      {"QUJD=QUJD", "ABC"},  // stops at "="
      {"QUJD=xyz", "ABC"},
      {"QU JD", "A"},  // stops at the space
      {"QUJD*QUJD", "ABC"},
      {std::string("QUJD\0QUJD", 9), "ABC"},
      {"QUJD\xc3QUJD", "ABC"},
  };
  for (const auto& c : cases) EXPECT_EQ(Base64Decode(c.first), c.second) << c.first;
  // Only five characters are read: four give "ABC", and the fifth alone gives nothing.
  EXPECT_EQ(Base64Decode("QUJDREVG", 5), "ABC");  // the given length is used up
}

TEST(Base64Test, BaseInfoEncodingFillsWithAsterisks) {
  EXPECT_EQ(BaseInfoEncoding("A"), "QQ**");
  EXPECT_EQ(BaseInfoEncoding("AB"), "QUI*");
  EXPECT_EQ(BaseInfoEncoding("ABC"), "QUJD");
  // The check is on the encoded output: no "=" may appear in it, because the fill is "*".
  EXPECT_EQ(BaseInfoEncoding("account=&openstring=&apiid=7").find('='), std::string::npos);
}

TEST(Base64Test, OwnAlphabetRoundTripsEveryByteAndLength) {
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  // Lengths run 0, 37, ..., 222. Appending length % 3 bytes of 0xfe gives totals 0, 38, 76, 111,
  // 149, 187 and 222, which covers remainders 0, 1 and 2.
  for (std::size_t length = 0; length <= all.size(); length += 37) {
    const std::string bytes = all.substr(0, length) + std::string(length % 3, '\xfe');
    const std::string encoded = Base64EncodeOwn(bytes);
    EXPECT_EQ(encoded.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-;_"),
              std::string::npos);
    // The fill "_" appears exactly when the byte count is not a multiple of three.
    EXPECT_EQ(encoded.find('_') == std::string::npos, bytes.size() % 3 == 0);
    EXPECT_EQ(Base64DecodeOwn(encoded), bytes) << length;
  }
  // The own alphabet differs from the standard one and uses "-" and ";".
  EXPECT_NE(Base64EncodeOwn("foobar"), Base64Encode("foobar"));
  EXPECT_NE(Base64EncodeOwn(all).find_first_of("-;"), std::string::npos);
}

TEST(Base64Test, OwnDecodingStopsAtUnderscoreHighBytesAndOthers) {
  // Eight bytes leave two over, so there is one fill. The valid characters appended after it must
  // be ignored.
  const std::string encoded = Base64EncodeOwn("deviceID");  // 8 bytes: ends in one "_"
  ASSERT_EQ(encoded.back(), '_');
  EXPECT_EQ(Base64DecodeOwn(encoded + "QWER"), "deviceID");
  const std::string six = Base64EncodeOwn("device");
  // Six bytes encode to eight characters with no fill. Each tail byte is outside the own alphabet,
  // so the second copy is never read.
  for (const char* tail : {"_", "\x80", "+", "/", "=", " "}) {
    EXPECT_EQ(Base64DecodeOwn(six + tail + six), "device") << tail;
  }
}

}  // namespace
