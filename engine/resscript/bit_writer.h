#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace resscript {

// Bit stream of a compiled record's data part: bits fill each byte from its
// least significant bit upwards. Refuses to grow beyond its limit.
class BitWriter {
 public:
  explicit BitWriter(size_t limitBytes) : limit_(limitBytes) {}
  bool WriteBits(uint32_t value, int count);
  void AlignToByte() { bit_ = (bit_ + 7) / 8 * 8; }
  bool WriteBytes(const void* data, size_t size);  // at the next byte boundary
  size_t ByteCount() const { return (bit_ + 7) / 8; }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  bool Reserve(size_t bits);
  size_t limit_;
  size_t bit_ = 0;
  std::vector<uint8_t> bytes_;
};

}  // namespace resscript
