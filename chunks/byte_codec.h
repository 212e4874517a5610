#pragma once
// The little-endian numbers, LEB128 varints and length-prefixed texts of the
// chunked release's files: appended to a string by the writers, read from
// bytes in memory by ByteCursor, which fails (and stays failed) instead of
// reading past the end.
#include <cstddef>
#include <cstdint>
#include <string>

namespace chunks {

inline constexpr int kMaxVarintBytes = 10;

inline void PutU16(std::uint16_t value, std::string* out) {
  out->push_back(static_cast<char>(value & 0xFF));
  out->push_back(static_cast<char>(value >> 8));
}

inline void PutU32(std::uint32_t value, std::string* out) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

inline void PutU64(std::uint64_t value, std::string* out) {
  for (int i = 0; i < 8; ++i) out->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

inline void PutVarint(std::uint64_t value, std::string* out) {
  while (value >= 0x80) {
    out->push_back(static_cast<char>((value & 0x7F) | 0x80));
    value >>= 7;
  }
  out->push_back(static_cast<char>(value));
}

// A u16 length, then the bytes.
inline void PutText(const std::string& text, std::string* out) {
  PutU16(static_cast<std::uint16_t>(text.size()), out);
  out->append(text);
}

inline std::uint64_t GetLE(const unsigned char* bytes, int count) {
  std::uint64_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = (value << 8) | bytes[i];
  return value;
}

class ByteCursor {
 public:
  ByteCursor(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}

  bool Bytes(void* out, std::size_t count);
  bool U8(std::uint8_t* value) { return Bytes(value, 1); }
  bool U16(std::uint16_t* value);
  bool U32(std::uint32_t* value);
  bool U64(std::uint64_t* value);
  // At most 64 bits in at most kMaxVarintBytes bytes.
  bool Varint(std::uint64_t* value);
  // A u16 length (at most `limit`) and the bytes.
  bool Text(std::size_t limit, std::string* text);
  bool AtEnd() const { return position_ == size_; }
  // Why the last read failed: "ends early", "number too long", "text too long".
  const char* Why() const { return why_; }

 private:
  bool Fail(const char* why) {
    why_ = why;
    position_ = size_;
    return false;
  }

  const unsigned char* data_;
  std::size_t size_;
  std::size_t position_ = 0;
  const char* why_ = "";
};

}  // namespace chunks
