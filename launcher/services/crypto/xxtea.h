#pragma once
#include <cstddef>
#include <cstdint>

// XXTEA (Corrected Block TEA): delta 0x9E3779B9, 6 + 52 / n rounds over n
// 32-bit words, key of four 32-bit words. Fewer than two words are left
// unchanged.
void XxteaEncrypt(std::uint32_t* words, std::size_t count, const std::uint32_t key[4]);
void XxteaDecrypt(std::uint32_t* words, std::size_t count, const std::uint32_t key[4]);
