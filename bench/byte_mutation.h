#pragma once
// Byte-level mutations of a file's content for the mutation runs: one to four
// edits per copy (a flipped bit, a random byte, 0x00/0xFF, a truncation,
// inserted bytes, a 32-bit field set to a boundary value).
#include <cstdint>
#include <random>
#include <string>

inline std::string Mutate(std::string bytes, std::mt19937& random) {
  const int edits = 1 + static_cast<int>(random() % 4);
  for (int e = 0; e < edits && !bytes.empty(); ++e) {
    const size_t at = random() % bytes.size();
    switch (random() % 6) {
      case 0:
        bytes[at] = static_cast<char>(bytes[at] ^ (1 << (random() % 8)));
        break;  // one bit
      case 1:
        bytes[at] = static_cast<char>(random());
        break;  // one byte
      case 2:
        bytes[at] = static_cast<char>(random() % 2 ? 0xFF : 0x00);
        break;  // extremes
      case 3:
        bytes.resize(at);
        break;  // truncated
      case 4:
        bytes.insert(at, std::string(1 + random() % 8, static_cast<char>(random())));
        break;
      default: {  // a 32-bit field set to a boundary value
        static const uint32_t kValues[] = {0, 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0xFFFF, 0x10000};
        const uint32_t v = kValues[random() % 7];
        for (size_t k = 0; k < 4 && at + k < bytes.size(); ++k) bytes[at + k] = static_cast<char>(v >> (8 * k));
      }
    }
  }
  return bytes;
}
