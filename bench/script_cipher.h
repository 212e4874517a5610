#pragma once
// The cipher of the enciphered resource-script form over a whole file's
// bytes, for the mutation runs that edit a version script's text: the same
// call enciphers and deciphers.
#include <cstdint>
#include <string>

#include "resscript/res_encrypt.h"

inline std::string ScriptCipher(std::string bytes) {
  const size_t length = bytes.size();
  bytes.resize(length + 3, '\0');
  CEncrypt::Transform(reinterpret_cast<unsigned char*>(&bytes[0]), static_cast<uint32_t>(length + 3));
  bytes.resize(length);
  return bytes;
}
