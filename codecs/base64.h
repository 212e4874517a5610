#pragma once
#include <cstddef>
#include <string>

// The launcher's four Base64 codecs.
//
//  - Base64Encode / Base64Decode (and the B64 class): RFC 4648 alphabet, "=" padding.
//  - BaseInfoEncoding: RFC 4648 alphabet, each missing character of the last
//    group written as "*" (the open string handed to the engine).
//  - Base64EncodeOwn / Base64DecodeOwn: the program's own alphabet with "_"
//    padding (the device identifier file).
//
// Decoding reads characters until the first padding character, the first
// character outside its alphabet, or the end of the given length: every four
// characters give three bytes, a final group of two or three characters gives
// one or two bytes, a single left-over character gives nothing.

std::string Base64Encode(const std::string& bytes);
std::string Base64Decode(const char* text, std::size_t length);
std::string Base64Decode(const std::string& text);

class B64 {
 public:
  virtual ~B64() = default;
  std::string Encode(const std::string& bytes) const { return Base64Encode(bytes); }
  std::string Decode(const std::string& text) const { return Base64Decode(text); }
};

std::string BaseInfoEncoding(const std::string& bytes);

std::string Base64EncodeOwn(const std::string& bytes);
std::string Base64DecodeOwn(const std::string& text);
