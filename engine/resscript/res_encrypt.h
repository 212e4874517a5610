#pragma once
#include <cstdint>

// The cipher of the enciphered text form: XOR of every whole 8-byte block with
// a key made of two copies of W = ~(n + kResCipherAddend), little-endian. The
// same call enciphers and deciphers. Callers pass n = file length + 3.
class CEncrypt {
 public:
  // A constant of our file format (not a secret): every enciphered script our
  // tools and servers produce uses it, so it never changes.
  static constexpr uint32_t kResCipherAddend = 0x54A55A11u;

  static void Transform(unsigned char* buffer, uint32_t n);
};
