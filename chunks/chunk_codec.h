#pragma once
// How a chunk is stored in a pack: zstd-compressed, or as it is when
// compression would not make it smaller. Decoding one chunk needs its stored
// form, its decoded bytes (at most kMaxChunk each) and zstd's decoding
// context (about 94 KiB), whatever the file's size: the frame is decoded in
// one call straight into the chunk's buffer, so zstd keeps no window of its
// own. docs/chunk-codec.md gives the measurements behind the choice.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace chunks {

enum class ChunkCodec : std::uint8_t { kStored = 0, kZstd = 1 };

// The zstd level of the builder: paid once per release on the build server,
// saved on every player's download (docs/chunk-codec.md).
inline constexpr int kZstdLevel = 15;

class ChunkEncoder {
 public:
  explicit ChunkEncoder(int level = kZstdLevel);
  ~ChunkEncoder();
  ChunkEncoder(const ChunkEncoder&) = delete;
  ChunkEncoder& operator=(const ChunkEncoder&) = delete;

  // The stored form of the bytes into `out`; returns how they are stored.
  ChunkCodec Encode(const unsigned char* data, std::size_t size, std::vector<unsigned char>* out);

 private:
  struct Context;
  std::unique_ptr<Context> context_;
  int level_;
};

class ChunkDecoder {
 public:
  ChunkDecoder();
  ~ChunkDecoder();
  ChunkDecoder(const ChunkDecoder&) = delete;
  ChunkDecoder& operator=(const ChunkDecoder&) = delete;

  // Decodes a stored chunk of `rawSize` bytes (at most kMaxChunk) into `out`
  // (resized to rawSize). False with a reason when the bytes do not decode
  // to exactly rawSize bytes.
  bool Decode(ChunkCodec codec, const unsigned char* stored, std::size_t storedSize, std::size_t rawSize,
              std::vector<unsigned char>* out, std::string* error);

 private:
  struct Context;
  std::unique_ptr<Context> context_;
};

}  // namespace chunks
