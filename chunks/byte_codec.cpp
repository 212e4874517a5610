/*
 * Every reader goes through Bytes, the only method that moves the cursor, so a short input fails
 * each of them the same way. Fail also moves the position to the end, so once one read fails,
 * every later read fails too and Why keeps the first reason.
 */
#include "chunks/byte_codec.h"

#include <cstring>

namespace chunks {

bool ByteCursor::Bytes(void* out, std::size_t count) {
  // The check is written as a subtraction so that position_ + count cannot overflow. Because
  // position_ never passes size_, the subtraction never wraps.
  if (count > size_ - position_) return Fail("ends early");
  if (count) std::memcpy(out, data_ + position_, count);
  position_ += count;
  return true;
}

bool ByteCursor::U16(std::uint16_t* value) {
  unsigned char bytes[2];
  if (!Bytes(bytes, 2)) return false;
  *value = static_cast<std::uint16_t>(GetLE(bytes, 2));
  return true;
}

bool ByteCursor::U32(std::uint32_t* value) {
  unsigned char bytes[4];
  if (!Bytes(bytes, 4)) return false;
  *value = static_cast<std::uint32_t>(GetLE(bytes, 4));
  return true;
}

bool ByteCursor::U64(std::uint64_t* value) {
  unsigned char bytes[8];
  if (!Bytes(bytes, 8)) return false;
  *value = GetLE(bytes, 8);
  return true;
}

bool ByteCursor::Varint(std::uint64_t* value) {
  *value = 0;
  for (int i = 0; i < kMaxVarintBytes; ++i) {
    unsigned char byte = 0;
    if (!Bytes(&byte, 1)) return false;
    // Nine bytes carry 63 bits, so the tenth byte may only hold 0 or 1. For example, nine 0xFF
    // bytes followed by 0x01 decode to 2^64-1, while a tenth byte of 0x02 is rejected.
    if (i == kMaxVarintBytes - 1 && byte > 1) break;  // past 64 bits
    *value |= static_cast<std::uint64_t>(byte & 0x7F) << (7 * i);
    if (!(byte & 0x80)) return true;
  }
  return Fail("has a number longer than 64 bits");
}

bool ByteCursor::Text(std::size_t limit, std::string* text) {
  std::uint16_t length = 0;
  if (!U16(&length)) return false;
  // The limit is checked before resize, so a damaged length allocates nothing beyond what the
  // caller allows.
  if (length > limit) return Fail("has a name too long");
  text->resize(length);
  // An empty text succeeds without any read.
  return length == 0 || Bytes(&(*text)[0], length);
}

}  // namespace chunks
