// The chunk codec: what compresses is stored as zstd, what does not as it
// is, and a stored form that does not decode to its chunk is refused.
#include <gtest/gtest.h>

#include "chunks/tests/chunk_test_data.h"
#include "chunks/chunk_codec.h"
#include "chunks/content_chunker.h"

namespace chunks {
namespace {

TEST(ChunkCodec, RoundTripsAndKeepsIncompressibleBytesAsTheyAre) {
  ChunkEncoder encoder;
  ChunkDecoder decoder;
  struct Case {
    const char* what;
    std::vector<unsigned char> bytes;
    ChunkCodec codec;
  };
  for (const Case& c : {Case{"text", test::TextLikeBytes(kMaxChunk, 1), ChunkCodec::kZstd},
                        Case{"noise", test::RandomBytes(60'000, 2), ChunkCodec::kStored},
                        Case{"one byte", {42}, ChunkCodec::kStored}}) {
    std::vector<unsigned char> stored, back;
    EXPECT_EQ(encoder.Encode(c.bytes.data(), c.bytes.size(), &stored), c.codec) << c.what;
    EXPECT_LE(stored.size(), c.bytes.size()) << c.what;
    std::string error;
    ASSERT_TRUE(decoder.Decode(c.codec, stored.data(), stored.size(), c.bytes.size(), &back, &error)) << error;
    EXPECT_EQ(back, c.bytes) << c.what;
  }
}

TEST(ChunkCodec, RefusesStoredFormsThatDoNotMatchTheirChunk) {
  ChunkEncoder encoder;
  const std::vector<unsigned char> bytes = test::TextLikeBytes(50'000, 3);
  std::vector<unsigned char> stored;
  ASSERT_EQ(encoder.Encode(bytes.data(), bytes.size(), &stored), ChunkCodec::kZstd);
  std::vector<unsigned char> truncated(stored.begin(), stored.end() - 5);
  struct Case {
    const char* what;
    ChunkCodec codec;
    std::vector<unsigned char> stored;
    std::size_t rawSize;
  };
  // (A frame damaged inside may still decode to the right length: the
  // chunk's SHA-256 refuses those bytes, not the codec.)
  for (const Case& c :
       {Case{"truncated frame", ChunkCodec::kZstd, truncated, bytes.size()},
        Case{"other size", ChunkCodec::kZstd, stored, bytes.size() - 1},
        Case{"larger than a chunk", ChunkCodec::kStored, std::vector<unsigned char>(kMaxChunk + 1), kMaxChunk + 1},
        Case{"stored, other size", ChunkCodec::kStored, bytes, bytes.size() + 1},
        Case{"unknown codec", static_cast<ChunkCodec>(7), stored, bytes.size()}}) {
    ChunkDecoder decoder;
    std::vector<unsigned char> out;
    std::string error;
    EXPECT_FALSE(decoder.Decode(c.codec, c.stored.data(), c.stored.size(), c.rawSize, &out, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

}  // namespace
}  // namespace chunks
