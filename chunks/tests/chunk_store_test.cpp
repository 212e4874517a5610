// The chunk store: each distinct chunk stored once, in the packs of the
// version that brought it, where its reference says, and packs closed at
// their size limit.
#include <gtest/gtest.h>

#include "chunks/tests/chunk_test_data.h"
#include "chunks/chunk_store.h"
#include "chunks/pack_layout.h"
#include "tests/support/scratch_folder.h"

namespace chunks {
namespace {

// The chunk's bytes as a client would get them: its stored form out of the
// pack file, decoded, checked against its id.
std::vector<unsigned char> FetchFromPack(const std::string& folder, const std::vector<PackRef>& packs,
                                         const ChunkRef& ref) {
  // The whole pack is read, and its length must equal the size recorded in the table.
  const std::string pack = tessaria::test::ReadFile(folder + "/" + packs.at(ref.pack).name);
  EXPECT_EQ(pack.size(), packs.at(ref.pack).size);
  EXPECT_EQ(pack.substr(0, kPackHeaderSize), std::string(kPackMagic, kPackHeaderSize));
  // The stored form starts at packOffset and runs storedSize bytes. Decoding also needs the
  // chunk's raw size.
  const auto* stored = reinterpret_cast<const unsigned char*>(pack.data()) + ref.packOffset;
  std::vector<unsigned char> bytes;
  std::string error;
  ChunkDecoder decoder;
  EXPECT_TRUE(decoder.Decode(ref.codec, stored, ref.storedSize, ref.size, &bytes, &error)) << error;
  // The decoded bytes must hash to the chunk's id.
  EXPECT_EQ(ChunkIdOf(bytes.data(), bytes.size()), ref.id);
  return bytes;
}

TEST(ChunkStore, StoresEachChunkOnceInTheVersionThatBroughtIt) {
  tessaria::test::ScratchFolder folder;
  ChunkStore store(folder.Path(), "t");
  const auto a = test::TextLikeBytes(50'000, 1);
  const auto b = test::RandomBytes(40'000, 2);
  const auto c = test::TextLikeBytes(30'000, 3);
  ChunkRef refA, refB, refAagain, refC, refBagain;
  store.BeginVersion("1.0.0.1");
  ASSERT_TRUE(store.Add(a.data(), a.size(), &refA));
  ASSERT_TRUE(store.Add(b.data(), b.size(), &refB));
  // The same bytes come again within one version, so the reference must point to the same offset.
  ASSERT_TRUE(store.Add(a.data(), a.size(), &refAagain));
  ASSERT_TRUE(store.EndVersion());
  store.BeginVersion("1.0.0.2");
  ASSERT_TRUE(store.Add(c.data(), c.size(), &refC));
  // b was stored in the first version, so this reference must name pack 0.
  ASSERT_TRUE(store.Add(b.data(), b.size(), &refBagain));
  ASSERT_TRUE(store.EndVersion()) << store.Error();

  // There is one pack per version, and the second holds only c.
  ASSERT_EQ(store.Packs().size(), 2u);
  EXPECT_EQ(store.Packs()[0].name, PackName("t", "1.0.0.1", 1));
  EXPECT_EQ(store.Packs()[1].name, PackName("t", "1.0.0.2", 1));
  EXPECT_EQ(refAagain.packOffset, refA.packOffset);
  EXPECT_EQ(refBagain.pack, 0u);
  EXPECT_EQ(refC.pack, 1u);
  EXPECT_EQ(refA.codec, ChunkCodec::kZstd);
  EXPECT_EQ(refB.codec, ChunkCodec::kStored);
  // Five Add calls but three distinct chunks: the repeats of a and b were not stored again.
  EXPECT_EQ(store.Figures().chunksSeen, 5u);
  EXPECT_EQ(store.Figures().chunksStored, 3u);
  // packBytes counts each pack's whole size, headers included.
  EXPECT_EQ(store.Figures().packBytes, store.Packs()[0].size + store.Packs()[1].size);
  EXPECT_EQ(FetchFromPack(folder.Path(), store.Packs(), refA), a);
  EXPECT_EQ(FetchFromPack(folder.Path(), store.Packs(), refBagain), b);
  EXPECT_EQ(FetchFromPack(folder.Path(), store.Packs(), refC), c);
}

TEST(ChunkStore, BeginsANewPackAtTheSizeLimit) {
  tessaria::test::ScratchFolder folder;
  // The pack size limit here is 100000 bytes, against random chunks of 45000 bytes each.
  ChunkStore store(folder.Path(), "t", 100'000);
  store.BeginVersion("2.0.0.0");
  std::vector<ChunkRef> refs(5);
  std::vector<std::vector<unsigned char>> chunks;
  for (std::size_t i = 0; i < refs.size(); ++i) {
    chunks.push_back(test::RandomBytes(45'000, 10 + i));
    ASSERT_TRUE(store.Add(chunks[i].data(), chunks[i].size(), &refs[i]));
  }
  ASSERT_TRUE(store.EndVersion());
  // 8 + 3 x 45000 passes the limit with the third chunk: two packs.
  ASSERT_EQ(store.Packs().size(), 2u);
  EXPECT_EQ(store.Packs()[1].name, PackName("t", "2.0.0.0", 2));
  // The first three chunks stay in pack one, though the third takes it past the limit. The fourth
  // opens pack two right after its header.
  EXPECT_EQ(refs[3].pack, 1u);
  EXPECT_EQ(refs[3].packOffset, kPackHeaderSize);
  for (std::size_t i = 0; i < refs.size(); ++i)
    EXPECT_EQ(FetchFromPack(folder.Path(), store.Packs(), refs[i]), chunks[i]);
}

TEST(ChunkStore, AChunkOutsideAVersionIsRefused) {
  tessaria::test::ScratchFolder folder;
  ChunkStore store(folder.Path(), "t");
  const auto a = test::RandomBytes(20'000, 1);
  ChunkRef ref;
  // Add before any BeginVersion fails and leaves an error.
  EXPECT_FALSE(store.Add(a.data(), a.size(), &ref));
  EXPECT_FALSE(store.Error().empty());
}

}  // namespace
}  // namespace chunks
