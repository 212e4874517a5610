#include "chunks/chunk_id.h"

#include <openssl/evp.h>

#include <cstdlib>

namespace chunks {

ChunkId ChunkIdOf(const unsigned char* data, std::size_t size) {
  ChunkId id{};
  unsigned int length = 0;
  // Fails only when OpenSSL cannot allocate: a chunk named wrongly would be
  // worse than stopping.
  if (EVP_Digest(data, size, id.data(), &length, EVP_sha256(), nullptr) != 1 || length != id.size()) std::abort();
  return id;
}

std::string HexOf(const ChunkId& id) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(id.size() * 2);
  for (unsigned char byte : id) {
    text.push_back(kDigits[byte >> 4]);
    text.push_back(kDigits[byte & 15]);
  }
  return text;
}

}  // namespace chunks
