// XXTEA, the open-text seal and the sign-in reply field cipher.
#include <gtest/gtest.h>

#include "services/tests/hex.h"
#include "services/crypto/aes.h"
#include "codecs/base64.h"
#include "services/crypto/cipher_settings.h"
#include "services/crypto/open_text_seal.h"
#include "services/crypto/reply_field_cipher.h"
#include "services/crypto/xxtea.h"

namespace {

TEST(XxteaTest, MatchesPublishedVectorAndRoundTrips) {
  // Zero key, two zero words: the published XXTEA vector.
  const std::uint32_t zeroKey[4] = {0, 0, 0, 0};
  std::uint32_t words[2] = {0, 0};
  XxteaEncrypt(words, 2, zeroKey);
  EXPECT_EQ(words[0], 0x053704abu);
  EXPECT_EQ(words[1], 0x575d8c80u);
  XxteaDecrypt(words, 2, zeroKey);
  EXPECT_EQ(words[0], 0u);
  EXPECT_EQ(words[1], 0u);

  const std::uint32_t key[4] = {0x01234567, 0x89abcdef, 0xfedcba98, 0x76543210};
  for (std::size_t n : {2u, 3u, 7u, 60u}) {
    std::vector<std::uint32_t> plain(n), data(n);
    for (std::size_t i = 0; i < n; ++i) plain[i] = data[i] = static_cast<std::uint32_t>(i * 0x01010101u + 9);
    XxteaEncrypt(data.data(), n, key);
    EXPECT_NE(data, plain);
    XxteaDecrypt(data.data(), n, key);
    EXPECT_EQ(data, plain) << n;
  }
  std::uint32_t single = 42;
  XxteaEncrypt(&single, 1, key);
  EXPECT_EQ(single, 42u);
}

TEST(OpenTextSealTest, RoundTripsShortAndLongTexts) {
  for (std::size_t length = 0; length <= 9; ++length) {
    const std::string text = std::string("abcdefghij").substr(0, length);
    const std::string sealed = SealOpenText(text);
    EXPECT_EQ(sealed.size() % 4, 0u);
    EXPECT_EQ(UnsealOpenText(sealed), text) << length;
  }
  const std::string chinese = "\xe4\xb8\xad\xe6\x96\x87 open=1&x=2";
  EXPECT_EQ(UnsealOpenText(SealOpenText(chinese)), chinese);
}

TEST(OpenTextSealTest, LayoutIsLengthThenTextUnderTheConfiguredKey) {
  // Decipher with the key by hand: the first word holds L + 1 big-endian.
  const std::string sealed = SealOpenText("hey");
  const std::string bytes = Base64Decode(sealed);
  ASSERT_EQ(bytes.size(), 8u);
  std::uint32_t words[2];
  for (int w = 0; w < 2; ++w) {
    words[w] = 0;
    for (int i = 3; i >= 0; --i) words[w] = words[w] << 8 | std::uint8_t(bytes[static_cast<std::size_t>(w * 4 + i)]);
  }
  const auto& k = CurrentCipherSettings().openTextKey;
  const std::uint32_t key[4] = {
      std::uint32_t(k[0]) | std::uint32_t(k[1]) << 8 | std::uint32_t(k[2]) << 16 | std::uint32_t(k[3]) << 24,
      std::uint32_t(k[4]) | std::uint32_t(k[5]) << 8 | std::uint32_t(k[6]) << 16 | std::uint32_t(k[7]) << 24,
      std::uint32_t(k[8]) | std::uint32_t(k[9]) << 8 | std::uint32_t(k[10]) << 16 | std::uint32_t(k[11]) << 24,
      std::uint32_t(k[12]) | std::uint32_t(k[13]) << 8 | std::uint32_t(k[14]) << 16 | std::uint32_t(k[15]) << 24};
  EXPECT_EQ(key[0], 0xd0519a3cu);  // the default key's first word, little-endian
  XxteaDecrypt(words, 2, key);
  EXPECT_EQ(words[0], 0x04000000u);              // bytes 00 00 00 04
  EXPECT_EQ(words[1] & 0x00ffffffu, 0x796568u);  // "hey"
  EXPECT_EQ(UnsealOpenText(""), "");
  EXPECT_EQ(UnsealOpenText("QUJD"), "");  // three bytes: less than two words
}

// Builds a protected reply field the way the account service does: PKCS#7
// padding, AES-256-CBC under the configured key and IV, Base64, and the
// rotation that DecryptReplyField undoes. The forward cipher comes from CFB
// deciphering of a zero block (its output is E(chaining block)).
std::string ProtectField(const std::string& plain, std::size_t rotation, bool badPadding = false) {
  const CipherSettings& keys = CurrentCipherSettings();
  std::vector<std::uint8_t> data(plain.begin(), plain.end());
  const std::size_t pad = 16 - data.size() % 16;
  for (std::size_t i = 0; i < pad; ++i) data.push_back(static_cast<std::uint8_t>(pad));
  if (badPadding && pad > 1) data[data.size() - 2] ^= 1;
  std::vector<std::uint8_t> chain(keys.replyAesIv.begin(), keys.replyAesIv.end());
  std::string cipher;
  for (std::size_t offset = 0; offset < data.size(); offset += 16) {
    std::vector<std::uint8_t> in(16);
    for (int i = 0; i < 16; ++i)
      in[static_cast<std::size_t>(i)] = data[offset + static_cast<std::size_t>(i)] ^ chain[static_cast<std::size_t>(i)];
    AES aes;
    aes.MakeKey(reinterpret_cast<const std::uint8_t*>(keys.replyAesKey.data()), in.data(), 32, 16);
    std::vector<std::uint8_t> zero(16, 0), out(16);
    aes.Decrypt(zero.data(), out.data(), 16, AES::kCfb);
    cipher.append(out.begin(), out.end());
    chain = out;
  }
  const std::string encoded = Base64Encode(cipher);
  return encoded.substr(rotation) + encoded.substr(0, rotation);
}

TEST(DecryptReplyFieldTest, UndoesRotationBase64AndCipher) {
  struct Case {
    const char* plain;
    std::size_t rotation;
    const char* digits;
  } cases[] = {
      {"token-123", 0, "0"},
      {"token-123", 5, "5"},
      {"a longer secret field value!", 17, "x1y7"},  // non-digits are ignored
      {"exactly16bytes!!", 3, "03"},
  };
  for (const Case& c : cases) {
    std::string plain = "unchanged";
    ASSERT_TRUE(DecryptReplyField(ProtectField(c.plain, c.rotation), c.digits, &plain)) << c.plain;
    EXPECT_EQ(plain, c.plain);
  }
}

TEST(DecryptReplyFieldTest, FailuresAndPaddingRules) {
  std::string plain = "kept";
  EXPECT_FALSE(DecryptReplyField("", "1", &plain));
  EXPECT_FALSE(DecryptReplyField("QUJD", "", &plain));
  EXPECT_FALSE(DecryptReplyField("QUJD", "5", &plain));                        // rotation longer than the text
  EXPECT_FALSE(DecryptReplyField("QUJD", "99999999999999999999999", &plain));  // no overflow
  EXPECT_EQ(plain, "kept");

  // Mismatching padding bytes: the whole output is discarded, still success.
  EXPECT_TRUE(DecryptReplyField(ProtectField("padded", 0, true), "0", &plain));
  EXPECT_EQ(plain, "");

  // The plain text ends at its first zero byte.
  EXPECT_TRUE(DecryptReplyField(ProtectField(std::string("ab\0cd", 5), 2), "2", &plain));
  EXPECT_EQ(plain, "ab");

  // Not a whole number of blocks: nothing is deciphered.
  plain = "kept";
  EXPECT_TRUE(DecryptReplyField("QUJD", "0", &plain));
  EXPECT_EQ(plain, "");
}

TEST(DecryptReplyFieldTest, UsesTheConfiguredKeys) {
  const CipherSettings defaults;
  CipherSettings other;
  other.replyAesKey = "00112233445566778899aabbccddeeff";
  other.replyAesIv = "0123456789abcdef";
  EXPECT_FALSE(SetCipherSettings(CipherSettings{"short", "0123456789abcdef", defaults.openTextKey}));
  ASSERT_TRUE(SetCipherSettings(other));
  const std::string field = ProtectField("configured", 4);
  std::string plain;
  EXPECT_TRUE(DecryptReplyField(field, "4", &plain));
  EXPECT_EQ(plain, "configured");
  ASSERT_TRUE(SetCipherSettings(defaults));
  EXPECT_TRUE(DecryptReplyField(field, "4", &plain));
  EXPECT_NE(plain, "configured");
}

}  // namespace
