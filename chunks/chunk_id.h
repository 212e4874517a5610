#pragma once
// A chunk's name: the SHA-256 of its bytes (before compression).
#include <array>
#include <cstddef>
#include <string>

namespace chunks {

using ChunkId = std::array<unsigned char, 32>;

// SHA-256 of the bytes (OpenSSL).
ChunkId ChunkIdOf(const unsigned char* data, std::size_t size);

// 64 lower-case hexadecimal digits.
std::string HexOf(const ChunkId& id);

}  // namespace chunks
