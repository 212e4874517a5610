/*
 * Encodes bytes as Base64 with the standard or the program's own alphabet and a chosen fill
 * character, and decodes through a reverse table built once per alphabet. The public functions
 * only pick the alphabet, fill and table, while Encode and Decode do the bit work. Decoding never
 * reads the fill character, because no fill character is in its alphabet's table.
 */
#include "codecs/base64.h"

#include <cstdint>

namespace {

constexpr char kStandardAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The program's own alphabet: the 52 letters, the 10 digits, "-" and ";" in an
// order of our own. Writer and reader of "./achive_profile" share this table;
// changing it makes every stored profile unreadable.
constexpr char kOwnAlphabet[] = "QWERTYUIOPASDFGHJKLZXCVBNMqwertyuiopasdfghjklzxcvbnm7395102846-;";

// Packs each three bytes into a 24-bit group and writes four 6-bit indices, most significant
// first. Going through uint8_t keeps high bytes from sign-extending into the group.
std::string Encode(const std::string& bytes, const char* alphabet, char fill) {
  std::string out;
  // This is the exact output size, since every started group of three gives four characters: 4
  // bytes reserve (6 / 3) * 4 = 8.
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t group = std::uint32_t(std::uint8_t(bytes[i])) << 16 |
                                std::uint32_t(std::uint8_t(bytes[i + 1])) << 8 | std::uint8_t(bytes[i + 2]);
    out += alphabet[(group >> 18) & 63];
    out += alphabet[(group >> 12) & 63];
    out += alphabet[(group >> 6) & 63];
    out += alphabet[group & 63];
  }
  // One or two left-over bytes sit at the top of a zero-filled group. One byte gives two
  // characters and two fills, and two bytes give three characters and one fill: "A" (0x41) gives
  // indices 16 and 16, then fill twice.
  const std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    std::uint32_t group = std::uint32_t(std::uint8_t(bytes[i])) << 16;
    if (rest == 2) group |= std::uint32_t(std::uint8_t(bytes[i + 1])) << 8;
    out += alphabet[(group >> 18) & 63];
    out += alphabet[(group >> 12) & 63];
    out += rest == 2 ? alphabet[(group >> 6) & 63] : fill;
    out += fill;
  }
  return out;
}

// Reverse table of an alphabet: 0..63 for its characters, -1 for any other byte.
struct ReverseTable {
  // Every entry starts at -1, so any byte outside the alphabet, the fill included, ends decoding.
  explicit ReverseTable(const char* alphabet) {
    for (int& v : value) v = -1;
    for (int i = 0; i < 64; ++i) value[static_cast<unsigned char>(alphabet[i])] = i;
  }
  int value[256];
};

// Shifts 6 bits into the group per character, and after four characters writes the three bytes.
std::string Decode(const char* text, std::size_t length, const ReverseTable& table) {
  std::string out;
  std::uint32_t group = 0;
  int count = 0;
  for (std::size_t i = 0; i < length; ++i) {
    const int v = table.value[static_cast<unsigned char>(text[i])];
    if (v < 0) break;  // padding, a stray character or the end of the text
    group = group << 6 | static_cast<std::uint32_t>(v);
    if (++count == 4) {
      out += static_cast<char>(group >> 16);
      out += static_cast<char>(group >> 8);
      out += static_cast<char>(group);
      group = 0;
      count = 0;
    }
  }
  // Left-over characters carry spare low zero bits. Two characters hold 12 bits, and their top 8
  // are one byte: "QQ" gives 16 << 6 | 16 = 1040, and 1040 >> 4 = 65 = "A". Three characters hold
  // 18 bits, giving two bytes. One character makes no byte.
  if (count == 2) {
    out += static_cast<char>(group >> 4);
  } else if (count == 3) {
    out += static_cast<char>(group >> 10);
    out += static_cast<char>(group >> 2);
  }
  return out;
}

// The function-local static builds the table once on first use, with thread-safe initialisation.
const ReverseTable& StandardTable() {
  static const ReverseTable table(kStandardAlphabet);
  return table;
}

const ReverseTable& OwnTable() {
  static const ReverseTable table(kOwnAlphabet);
  return table;
}

}  // namespace

std::string Base64Encode(const std::string& bytes) { return Encode(bytes, kStandardAlphabet, '='); }

std::string Base64Decode(const char* text, std::size_t length) { return Decode(text, length, StandardTable()); }

std::string Base64Decode(const std::string& text) { return Base64Decode(text.data(), text.size()); }

// Uses the standard alphabet with "*" as the fill, so the result holds no "=". Base64Decode stops
// at the "*".
std::string BaseInfoEncoding(const std::string& bytes) { return Encode(bytes, kStandardAlphabet, '*'); }

// The "_" fill is outside the own alphabet, so Base64DecodeOwn stops at it.
std::string Base64EncodeOwn(const std::string& bytes) { return Encode(bytes, kOwnAlphabet, '_'); }

std::string Base64DecodeOwn(const std::string& text) { return Decode(text.data(), text.size(), OwnTable()); }
