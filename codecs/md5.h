#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// MD5 digest (RFC 1321), for identifiers and request signatures.
class Md5 {
 public:
  Md5();
  void Update(const void* data, std::size_t length);
  // Finishes the digest; the object must not be updated afterwards.
  void Final(std::uint8_t digest[16]);

 private:
  void Transform(const std::uint8_t block[64]);

  std::uint32_t state_[4];
  std::uint64_t bitCount_ = 0;
  std::uint8_t buffer_[64];
};

// The digest of the bytes as 32 lowercase hexadecimal digits.
std::string Md5Hex(const std::string& bytes);
