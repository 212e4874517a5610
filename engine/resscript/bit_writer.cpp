/*
 * Packs bits LSB-first into a byte vector; every write first reserves its bytes and fails whole,
 * writing nothing, when the limit would be passed.
 */
#include "resscript/bit_writer.h"

namespace resscript {

// Bytes needed after the write, rounded up: bit_ 5 plus 4 bits gives (5+4+7)/8 = 2.
bool BitWriter::Reserve(size_t bits) {
  const size_t bytes = (bit_ + bits + 7) / 8;
  if (bytes > limit_) return false;
  if (bytes_.size() < bytes) bytes_.resize(bytes, 0);
  return true;
}

bool BitWriter::WriteBits(uint32_t value, int count) {
  if (count <= 0) return true;
  if (!Reserve(static_cast<size_t>(count))) return false;
  for (int i = 0; i < count; ++i, ++bit_) {
    if (i < 32 && ((value >> i) & 1u)) bytes_[bit_ / 8] |= static_cast<uint8_t>(1u << (bit_ % 8));
  }
  return true;
}

bool BitWriter::WriteBytes(const void* data, size_t size) {
  AlignToByte();
  if (!Reserve(size * 8)) return false;
  const auto* source = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < size; ++i) bytes_[bit_ / 8 + i] = source[i];
  bit_ += size * 8;
  return true;
}

}  // namespace resscript
