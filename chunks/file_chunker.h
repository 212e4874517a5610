#pragma once
// Cuts an open file into content-defined chunks as it reads it, holding at
// most two chunks' worth of its bytes, and hands each chunk on in order.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace chunks {

struct FileChunkingResult {
  bool ok = false;
  std::string error;
  std::uint64_t size = 0;  // bytes read
  std::string md5;         // of the bytes read, 32 lower-case hex digits
};

// `onChunk`(bytes, size, offset in the file) returns false to stop (the
// result then says "stopped"). Reads from the stream's current position.
using ChunkSink = std::function<bool(const unsigned char* data, std::size_t size, std::uint64_t offset)>;
FileChunkingResult ChunkStream(std::FILE* file, const ChunkSink& onChunk);

}  // namespace chunks
