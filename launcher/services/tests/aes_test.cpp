/*
 * Checks AES decryption against published vectors and against the class's own forward cipher.
 * Every case builds an object with MakeKey(key, chaining block, key length, block length) and
 * observes it only through Decrypt, rounds() and initialised(). No encryption call is used here,
 * so the wide-block test gets the forward cipher E(P) by CFB-deciphering a zero block with P as
 * the chaining block. It then builds CBC and CFB cipher texts from those results and checks that
 * Decrypt restores the plain texts.
 */
#include "services/crypto/aes.h"

#include <gtest/gtest.h>

#include "services/tests/hex.h"

namespace {

// One published case in hex, with the mode passed to Decrypt; ECB cases still carry a chaining
// block because MakeKey takes one.
struct Vector {
  const char* name;
  const char* key;
  const char* chain;
  int mode;
  const char* plain;
  const char* cipher;
};

// FIPS-197 appendix C (ECB, one block) and SP 800-38A F.2.5 / F.3.13 (CBC and
// CFB, two blocks each).
const Vector kPublished[] = {
    {"FIPS197_C1_AES128", "000102030405060708090a0b0c0d0e0f", "00000000000000000000000000000000", AES::kEcb,
     "00112233445566778899aabbccddeeff", "69c4e0d86a7b0430d8cdb78070b4c55a"},
    {"FIPS197_C2_AES192", "000102030405060708090a0b0c0d0e0f1011121314151617", "00000000000000000000000000000000",
     AES::kEcb, "00112233445566778899aabbccddeeff", "dda97ca4864cdfe06eaf70a0ec0d7191"},
    {"FIPS197_C3_AES256", "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
     "00000000000000000000000000000000", AES::kEcb, "00112233445566778899aabbccddeeff",
     "8ea2b7ca516745bfeafc49904b496089"},
    {"SP800_38A_CBC_AES256", "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
     "000102030405060708090a0b0c0d0e0f", AES::kCbc, "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51",
     "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"},
    {"SP800_38A_CFB128_AES128", "2b7e151628aed2a6abf7158809cf4f3c", "000102030405060708090a0b0c0d0e0f", AES::kCfb,
     "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51",
     "3b3fd92eb72dad20333449f8e83cfb4ac8a64537a0b3a93fcde3cdad9f1ce58b"},
};

TEST(AesTest, DecryptsPublishedVectors) {
  for (const Vector& v : kPublished) {
    SCOPED_TRACE(v.name);
    const auto key = FromHex(v.key);
    const auto chain = FromHex(v.chain);
    const auto cipher = FromHex(v.cipher);
    AES aes;
    // The key length comes from the decoded hex, so a 64-digit key gives 32 bytes; blocks are
    // always 16 bytes here.
    aes.MakeKey(key.data(), chain.data(), static_cast<int>(key.size()), 16);
    ASSERT_TRUE(aes.initialised());
    std::vector<std::uint8_t> plain(cipher.size());
    aes.Decrypt(cipher.data(), plain.data(), cipher.size(), v.mode);
    EXPECT_EQ(ToHex(plain), v.plain);
  }
}

// The expected rounds follow the larger of the two lengths: 16 and 16 give 10, a largest side of
// 24 gives 12, and a largest side of 32 gives 14.
TEST(AesTest, RoundCountsFollowKeyAndBlockSizes) {
  struct Case {
    int key, block, rounds;
  } cases[] = {{16, 16, 10}, {16, 24, 12}, {24, 16, 12}, {24, 24, 12}, {16, 32, 14},
               {24, 32, 14}, {32, 16, 14}, {32, 24, 14}, {32, 32, 14}};
  // 32 bytes cover the longest key and block, so every case reads inside the buffer.
  const std::vector<std::uint8_t> bytes(32, 7);
  for (const Case& c : cases) {
    AES aes;
    aes.MakeKey(bytes.data(), bytes.data(), c.key, c.block);
    EXPECT_EQ(aes.rounds(), c.rounds) << c.key << "/" << c.block;
  }
}

TEST(AesTest, InvalidSizesAndLengthsProduceNoOutput) {
  const std::vector<std::uint8_t> bytes(64, 0x5a);
  AES badKey;
  badKey.MakeKey(bytes.data(), bytes.data(), 20, 16);
  EXPECT_FALSE(badKey.initialised());
  AES badBlock;
  badBlock.MakeKey(bytes.data(), bytes.data(), 16, 8);
  EXPECT_FALSE(badBlock.initialised());

  AES aes;
  aes.MakeKey(bytes.data(), bytes.data(), 16, 16);
  // Lengths 0, 15 and 17 are not positive multiples of 16, so Decrypt must leave the 0xEE filler
  // as it was; a write for 17 would reach into the second half of the buffer and show.
  for (std::size_t length : {std::size_t(0), std::size_t(15), std::size_t(17)}) {
    std::vector<std::uint8_t> out(32, 0xEE);
    aes.Decrypt(bytes.data(), out.data(), length, AES::kCbc);
    EXPECT_EQ(out, std::vector<std::uint8_t>(32, 0xEE)) << length;
  }
  std::vector<std::uint8_t> out(16, 0xEE);
  // An object whose MakeKey failed writes nothing either.
  badKey.Decrypt(bytes.data(), out.data(), 16, AES::kEcb);
  EXPECT_EQ(out, std::vector<std::uint8_t>(16, 0xEE));
}

// Wide blocks: CFB deciphering of a zero block with chaining block P yields
// the forward cipher E(P); ECB deciphering must take E(P) back to P, for every
// key size with 24- and 32-byte blocks. CBC and CFB over two blocks must agree
// with the chaining rules built from those single-block results.
TEST(AesTest, WideBlocksInvertTheForwardCipherAndChain) {
  for (int block : {24, 32}) {
    for (int keyLength : {16, 24, 32}) {
      SCOPED_TRACE(std::to_string(keyLength) + "/" + std::to_string(block));
      std::vector<std::uint8_t> key(static_cast<std::size_t>(keyLength));
      std::vector<std::uint8_t> p1(static_cast<std::size_t>(block)), p2(p1.size()), iv(p1.size());
      for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(i * 7 + 1);
      for (std::size_t i = 0; i < p1.size(); ++i) {
        p1[i] = static_cast<std::uint8_t>(i * 13 + 5);
        p2[i] = static_cast<std::uint8_t>(255 - i);
        iv[i] = static_cast<std::uint8_t>(i * 3);
      }
      auto forward = [&](const std::vector<std::uint8_t>& in) {
        // A fresh object per call, so no chaining state carries from one forward result into the
        // next.
        AES aes;
        aes.MakeKey(key.data(), in.data(), keyLength, block);
        std::vector<std::uint8_t> zero(in.size(), 0), out(in.size());
        aes.Decrypt(zero.data(), out.data(), zero.size(), AES::kCfb);
        return out;
      };
      auto xorOf = [](std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
        for (std::size_t i = 0; i < a.size(); ++i) a[i] ^= b[i];
        return a;
      };

      const auto e1 = forward(p1);
      // Rules out a forward result that just returns its chaining block, which would let the ECB
      // check below pass with no ciphering.
      EXPECT_NE(e1, p1);
      AES ecb;
      // ECB uses no chaining, so iv here only fills MakeKey's argument.
      ecb.MakeKey(key.data(), iv.data(), keyLength, block);
      std::vector<std::uint8_t> back(e1.size());
      ecb.Decrypt(e1.data(), back.data(), e1.size(), AES::kEcb);
      EXPECT_EQ(back, p1);

      // CBC: C1 = E(P1 ^ IV), C2 = E(P2 ^ C1).
      const auto c1 = forward(xorOf(p1, iv));
      const auto c2 = forward(xorOf(p2, c1));
      // Both blocks go into one Decrypt call, so the chain must carry from the first block into
      // the second.
      std::vector<std::uint8_t> cbcIn(c1);
      cbcIn.insert(cbcIn.end(), c2.begin(), c2.end());
      std::vector<std::uint8_t> cbcOut(cbcIn.size());
      AES cbc;
      cbc.MakeKey(key.data(), iv.data(), keyLength, block);
      cbc.Decrypt(cbcIn.data(), cbcOut.data(), cbcIn.size(), AES::kCbc);
      std::vector<std::uint8_t> expected(p1);
      expected.insert(expected.end(), p2.begin(), p2.end());
      EXPECT_EQ(cbcOut, expected);

      // CFB: C1 = P1 ^ E(IV), C2 = P2 ^ E(C1).
      const auto f1 = xorOf(p1, forward(iv));
      const auto f2 = xorOf(p2, forward(f1));
      std::vector<std::uint8_t> cfbIn(f1);
      cfbIn.insert(cfbIn.end(), f2.begin(), f2.end());
      std::vector<std::uint8_t> cfbOut(cfbIn.size());
      AES cfb;
      cfb.MakeKey(key.data(), iv.data(), keyLength, block);
      cfb.Decrypt(cfbIn.data(), cfbOut.data(), cfbIn.size(), AES::kCfb);
      EXPECT_EQ(cfbOut, expected);
    }
  }
}

// Input and output are the same buffer, so Decrypt must still have each cipher block for chaining
// after that block's plain text overwrites it.
TEST(AesTest, DecryptsInPlace) {
  const auto key = FromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
  const auto iv = FromHex("000102030405060708090a0b0c0d0e0f");
  auto data = FromHex("f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d");
  AES aes;
  aes.MakeKey(key.data(), iv.data(), 32, 16);
  aes.Decrypt(data.data(), data.data(), data.size(), AES::kCbc);
  EXPECT_EQ(ToHex(data), "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51");
}

}  // namespace
