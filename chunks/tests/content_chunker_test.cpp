// The chunker's cuts: within their bounds, near the average, moved only
// around an edit, and the same whether a file is cut from memory or streamed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>

#include "chunks/tests/chunk_test_data.h"
#include "chunks/chunk_id.h"
#include "chunks/content_chunker.h"
#include "chunks/file_chunker.h"
#include "codecs/md5.h"
#include "handles/file_handles.h"
#include "tests/support/scratch_folder.h"

namespace chunks {
namespace {

// Cuts the whole buffer by calling NextCut on the remaining tail and stepping past each returned
// length, so the sizes always add up to bytes.size(). The loop only ends if NextCut returns at
// least one byte for a nonempty rest. Empty input gives an empty list.
std::vector<std::size_t> CutAll(const std::vector<unsigned char>& bytes) {
  std::vector<std::size_t> sizes;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t length = NextCut(bytes.data() + at, bytes.size() - at);
    sizes.push_back(length);
    at += length;
  }
  return sizes;
}

// Walks the same cuts as CutAll and hashes each chunk's bytes with ChunkIdOf. Because the ids go
// into a set, a chunk that repeats counts once, and that is the unit the edit test compares.
std::set<ChunkId> IdsOf(const std::vector<unsigned char>& bytes) {
  std::set<ChunkId> ids;
  std::size_t at = 0;
  for (std::size_t length : CutAll(bytes)) {
    ids.insert(ChunkIdOf(bytes.data() + at, length));
    at += length;
  }
  return ids;
}

TEST(ContentChunker, CutsStayWithinTheBoundsAndNearTheAverage) {
  for (const auto& bytes : {test::RandomBytes(4 << 20, 1), test::TextLikeBytes(4 << 20, 2)}) {
    const std::vector<std::size_t> sizes = CutAll(bytes);
    // The last size is left out: it is whatever remains after the final cut and may be shorter
    // than kMinChunk.
    for (std::size_t i = 0; i + 1 < sizes.size(); ++i) {
      EXPECT_GE(sizes[i], kMinChunk);
      EXPECT_LE(sizes[i], kMaxChunk);
    }
    // The tail is counted in the average. Both inputs are 4 MiB, so the result must fall between
    // 0.6 and 1.6 times kAverageChunk.
    const double average = static_cast<double>(bytes.size()) / static_cast<double>(sizes.size());
    EXPECT_GT(average, 0.6 * kAverageChunk);
    EXPECT_LT(average, 1.6 * kAverageChunk);
  }
}

TEST(ContentChunker, DataWithoutStructureIsCutAtTheLargestSize) {
  const std::vector<unsigned char> zeros(1 << 20, 0);
  // Every size, the last one included, must equal kMaxChunk. So this holds only while kMaxChunk
  // divides 1 MiB exactly.
  for (std::size_t size : CutAll(zeros)) EXPECT_EQ(size, kMaxChunk);
  EXPECT_EQ(NextCut(zeros.data(), 100), 100u);  // a short tail is one chunk
}

TEST(ContentChunker, AnEditChangesOnlyTheChunksAroundIt) {
  const std::vector<unsigned char> before = test::RandomBytes(4 << 20, 3);
  struct Edit {
    const char* what;
    std::size_t at, removed, inserted;
  };
  // An insertion of 100 bytes at 1,000,000, a removal of 3000 bytes at 2,000,000, and 70,000 bytes
  // replaced by 70,000 new ones at 3,000,000.
  for (const Edit& edit : {Edit{"insertion", 1'000'000, 0, 100}, Edit{"removal", 2'000'000, 3000, 0},
                           Edit{"replacement", 3'000'000, 70'000, 70'000}}) {
    // The edited buffer is before[0, at), then the inserted bytes, then before from at + removed
    // to the end. For the removal that is the first 2,000,000 bytes followed by everything from
    // 2,003,000 on.
    std::vector<unsigned char> after(before.begin(), before.begin() + static_cast<std::ptrdiff_t>(edit.at));
    // Seed 99 makes the new bytes differ from the original stream. With inserted 0 this is an
    // empty vector, so nothing is added.
    const std::vector<unsigned char> inserted = test::RandomBytes(edit.inserted, 99);
    after.insert(after.end(), inserted.begin(), inserted.end());
    after.insert(after.end(), before.begin() + static_cast<std::ptrdiff_t>(edit.at + edit.removed), before.end());
    const std::set<ChunkId> old = IdsOf(before);
    std::size_t fresh = 0;
    // Counts the chunks of the edited data whose id never occurred before the edit.
    for (const ChunkId& id : IdsOf(after)) fresh += old.count(id) ? 0 : 1;
    // The chunks the edit covers and one or two after it until the cuts meet
    // again; a fixed-size cutter would change every chunk after an insertion.
    EXPECT_LE(fresh, 3 + std::max(edit.removed, edit.inserted) / kMinChunk) << edit.what;
    // Even a pure removal must change at least the chunk that spans the seam.
    EXPECT_GE(fresh, 1u) << edit.what;
  }
}

TEST(FileChunker, StreamingCutsAsInMemoryAndGivesTheWholeFile) {
  tessaria::test::ScratchFolder folder;
  // The sizes are an empty file, a short one, exactly one largest chunk, and an odd size over 3
  // MiB.
  for (std::size_t size : {std::size_t{0}, std::size_t{1000}, kMaxChunk, std::size_t{(3 << 20) + 12345}}) {
    // The seed follows the size, so each round gets different bytes.
    const std::vector<unsigned char> bytes = test::TextLikeBytes(size, size + 7);
    const std::string path = folder.Path("f.bin");
    tessaria::test::WriteFile(path, std::string(bytes.begin(), bytes.end()));
    StdioFile file(std::fopen(path.c_str(), "rb"));
    // The file must have opened before ChunkStream is given its handle.
    ASSERT_TRUE(file);
    std::vector<std::size_t> sizes;
    std::vector<unsigned char> joined;
    std::uint64_t expectedOffset = 0;
    const FileChunkingResult result =
        ChunkStream(file.get(), [&](const unsigned char* data, std::size_t length, std::uint64_t offset) {
          EXPECT_EQ(offset, expectedOffset);
          expectedOffset += length;
          sizes.push_back(length);
          joined.insert(joined.end(), data, data + length);
          return true;
        });
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.size, size);
    EXPECT_EQ(joined, bytes);
    // The streamed cuts must equal the in-memory cuts of the same bytes. An empty file must cause
    // no callback.
    EXPECT_EQ(sizes, size ? CutAll(bytes) : std::vector<std::size_t>{});
    // The digest must come out of the same pass that produced the chunks.
    EXPECT_EQ(result.md5, Md5Hex(std::string(bytes.begin(), bytes.end())));
  }
}

TEST(FileChunker, ASinkThatStopsEndsTheRun) {
  tessaria::test::ScratchFolder folder;
  const std::vector<unsigned char> bytes = test::RandomBytes(1 << 20, 5);
  tessaria::test::WriteFile(folder.Path("f.bin"), std::string(bytes.begin(), bytes.end()));
  StdioFile file(std::fopen(folder.Path("f.bin").c_str(), "rb"));
  int calls = 0;
  const FileChunkingResult result =
      ChunkStream(file.get(), [&](const unsigned char*, std::size_t, std::uint64_t) { return ++calls < 2; });
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace chunks
