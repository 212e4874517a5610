/*
 * Checks the script cipher. Transform enciphers in place only the whole eight-byte blocks of a
 * buffer of file length plus three, XORing each byte with a key that depends on that length, and a
 * second call restores the bytes. The parameterized suite traces which bytes change for several
 * lengths. The last test writes an enciphered file and loads it back with deciphering on.
 */
#include <gtest/gtest.h>

#include <string>

#include "resscript/res_encrypt.h"
#include "resscript/tests/script_holder.h"
#include "resscript/tests/tree_dump.h"

namespace {

// The key byte i of a block for a file of length L (n = L + 3).
unsigned char KeyByte(uint32_t fileLength, int i) {
  // The key word is the complement of n plus the addend. Byte i takes lane i mod 4 of that word,
  // low byte first.
  const uint32_t word = ~(fileLength + 3 + CEncrypt::kResCipherAddend);
  return static_cast<unsigned char>(word >> (8 * (i % 4)));
}

struct BlockCase {
  uint32_t length;
  uint32_t plainFrom;  // first byte left plain
};

class CipherBlocks : public ::testing::TestWithParam<BlockCase> {};

TEST_P(CipherBlocks, TransformsWholeBlocksOfLengthPlusThree) {
  const uint32_t length = GetParam().length;
  // Three extra bytes make the buffer the n the cipher works on; only the first length bytes are
  // checked.
  std::string bytes(length + 3, 'a');
  CEncrypt::Transform(reinterpret_cast<unsigned char*>(&bytes[0]), length + 3);
  for (uint32_t i = 0; i < length; ++i) {
    const unsigned char expected =
        i < GetParam().plainFrom ? static_cast<unsigned char>('a' ^ KeyByte(length, static_cast<int>(i % 8))) : 'a';
    EXPECT_EQ(static_cast<unsigned char>(bytes[i]), expected) << "byte " << i;
  }
  CEncrypt::Transform(reinterpret_cast<unsigned char*>(&bytes[0]), length + 3);
  EXPECT_EQ(bytes, std::string(length + 3, 'a'));  // the same call deciphers
}

// 13 mod 8 = 5: all 13 bytes change; 12 mod 8 = 4: bytes 8 to 11 stay plain.
INSTANTIATE_TEST_SUITE_P(Lengths, CipherBlocks,
                         ::testing::Values(BlockCase{13, 13}, BlockCase{12, 8}, BlockCase{4, 0}, BlockCase{5, 5},
                                           BlockCase{0, 0}),
                         [](const ::testing::TestParamInfo<BlockCase>& info) {
                           return "Length" + std::to_string(info.param.length);
                         });

TEST(Cipher, EncipheredFileLoadsOnlyWithDecipher) {
  restest::ScratchFolder folder;
  std::string text = "x = 1\r\ny = 2\r\n";
  const size_t length = text.size();
  // The transform covers length + 3 bytes, so three scratch bytes are added for it and dropped
  // before writing; the file holds only the original length.
  text.resize(length + 3);
  CEncrypt::Transform(reinterpret_cast<unsigned char*>(&text[0]), static_cast<uint32_t>(length + 3));
  text.resize(length);
  restest::WriteFile("enc.dat", text);
  restest::LoadedScript loaded;
  loaded.script = loaded.mgr->LoadScriptFile("enc.dat", 0, 1);
  ASSERT_NE(loaded.script, nullptr);
  EXPECT_EQ(restest::Dump(loaded.Root()), "Root#0{MaxID=0,x=1,y=2}");
}

}  // namespace
