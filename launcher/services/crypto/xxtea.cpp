/*
 * XXTEA over 32-bit words in place. Each round adds a Mix of a word's neighbours, key word and
 * running sum to every word, wrapping from the last word to the first. Decryption runs the same
 * rounds backwards, subtracting, with the sum counting down.
 */
#include "services/crypto/xxtea.h"

namespace {

constexpr std::uint32_t kDelta = 0x9E3779B9u;

std::uint32_t Mix(std::uint32_t y, std::uint32_t z, std::uint32_t sum, std::size_t p, std::uint32_t e,
                  const std::uint32_t key[4]) {
  return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (key[(p & 3) ^ e] ^ z));
}

}  // namespace

void XxteaEncrypt(std::uint32_t* v, std::size_t n, const std::uint32_t key[4]) {
  if (n < 2) return;
  // Example: 2 words take 6 + 26 = 32 rounds; 60 words take 6.
  std::size_t rounds = 6 + 52 / n;
  std::uint32_t sum = 0;
  std::uint32_t z = v[n - 1];
  while (rounds-- > 0) {
    sum += kDelta;
    const std::uint32_t e = (sum >> 2) & 3;
    std::size_t p = 0;
    // The last word is handled after the loop, with v[0] as its right neighbour and p = n - 1.
    for (; p < n - 1; ++p) {
      const std::uint32_t y = v[p + 1];
      z = v[p] += Mix(y, z, sum, p, e, key);
    }
    const std::uint32_t y = v[0];
    z = v[n - 1] += Mix(y, z, sum, p, e, key);
  }
}

void XxteaDecrypt(std::uint32_t* v, std::size_t n, const std::uint32_t key[4]) {
  if (n < 2) return;
  std::size_t rounds = 6 + 52 / n;
  // The sum starts at the value encryption ended on.
  std::uint32_t sum = static_cast<std::uint32_t>(rounds) * kDelta;
  std::uint32_t y = v[0];
  while (rounds-- > 0) {
    const std::uint32_t e = (sum >> 2) & 3;
    std::size_t p = n - 1;
    for (; p > 0; --p) {
      const std::uint32_t z = v[p - 1];
      y = v[p] -= Mix(y, z, sum, p, e, key);
    }
    const std::uint32_t z = v[n - 1];
    y = v[0] -= Mix(y, z, sum, p, e, key);
    sum -= kDelta;
  }
}
