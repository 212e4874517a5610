/*
 * XORs each whole 8-byte block with a key derived from n; bytes past the last whole block stay
 * unchanged.
 */
#include "resscript/res_encrypt.h"

void CEncrypt::Transform(unsigned char* buffer, uint32_t n) {
  const uint32_t word = ~(n + kResCipherAddend);
  unsigned char key[8];
  for (int i = 0; i < 8; ++i) key[i] = static_cast<unsigned char>(word >> (8 * (i % 4)));
  const uint32_t blocks = n / 8;
  for (uint32_t block = 0; block < blocks; ++block) {
    for (int i = 0; i < 8; ++i) buffer[block * 8 + i] ^= key[i];
  }
}
