#pragma once
// Test bytes: a seeded pseudo-random generator (the same bytes on every run)
// and data that compresses about like a game's: runs of words over noise.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace chunks::test {

inline std::vector<unsigned char> RandomBytes(std::size_t size, std::uint64_t seed) {
  std::vector<unsigned char> bytes(size);
  std::uint64_t state = seed * 0x9e3779b97f4a7c15ULL + 1;
  for (auto& byte : bytes) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    byte = static_cast<unsigned char>(state >> 24);
  }
  return bytes;
}

inline std::vector<unsigned char> TextLikeBytes(std::size_t size, std::uint64_t seed) {
  static const char* const kWords[] = {"stone ", "river ", "tower ", "ember ", "glass ", "moss ", "drake "};
  const std::vector<unsigned char> noise = RandomBytes(size, seed);
  std::vector<unsigned char> bytes;
  bytes.reserve(size);
  for (std::size_t i = 0; bytes.size() < size; ++i) {
    const std::string word = kWords[noise[i % size] % 7];
    bytes.insert(bytes.end(), word.begin(), word.end());
  }
  bytes.resize(size);
  return bytes;
}

}  // namespace chunks::test
