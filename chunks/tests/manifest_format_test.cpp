// The manifest format: what the writer writes reads back record by record,
// and every malformed manifest is refused with a reason, never trusted.
#include <gtest/gtest.h>

#include <functional>

#include "chunks/content_chunker.h"
#include "chunks/manifest_format.h"
#include "chunks/pack_layout.h"

namespace chunks {
namespace {

ChunkRef Chunk(std::uint64_t fileOffset, std::uint32_t size, std::uint32_t pack, std::uint64_t packOffset,
               std::uint32_t storedSize, ChunkCodec codec = ChunkCodec::kZstd) {
  ChunkRef chunk;
  chunk.id.fill(static_cast<unsigned char>(fileOffset / 7 + pack));
  chunk.fileOffset = fileOffset;
  chunk.size = size;
  chunk.pack = pack;
  chunk.packOffset = packOffset;
  chunk.storedSize = storedSize;
  chunk.codec = codec;
  return chunk;
}

const std::string kKey(32, 'a');
const std::string kMd5 = "0123456789abcdef0123456789abcdef";

// Two packs; a file of two chunks, an empty file, a file of one stored chunk.
std::string SampleManifest() {
  std::string bytes;
  AppendManifestHeader({"1.0.0.3", {{"chunks/t-1.0.0.1-1.pack", 1000}, {"chunks/t-1.0.0.3-1.pack", 300000}}, 3},
                       &bytes);
  AppendManifestFile({"data/big.pak", kKey, kMd5, 70000}, &bytes);
  AppendChunkRef(Chunk(0, 65536, 0, 8, 900), &bytes);
  AppendChunkRef(Chunk(65536, 4464, 1, 8, 4000), &bytes);
  AppendManifestFile({"empty.txt", kKey, kMd5, 0}, &bytes);
  AppendManifestFile({"voxapc.exe", kKey, kMd5, 5000}, &bytes);
  AppendChunkRef(Chunk(0, 5000, 1, 4008, 5000, ChunkCodec::kStored), &bytes);
  AppendManifestEnd(&bytes);
  return bytes;
}

struct ReadBack {
  bool ok = false;
  std::string error;
  ManifestHeader header;
  std::vector<ManifestFile> files;
  std::vector<std::vector<ChunkRef>> chunks;
};

ReadBack ReadAll(const std::string& bytes) {
  ReadBack back;
  MemorySource source(bytes.data(), bytes.size());
  ManifestReader reader(source);
  if (reader.ReadHeader(&back.header)) {
    ManifestFile file;
    while (reader.NextFile(&file)) {
      back.files.push_back(file);
      back.chunks.emplace_back();
      ChunkRef chunk;
      while (reader.NextChunk(&chunk)) back.chunks.back().push_back(chunk);
    }
    back.ok = reader.Finish();
  }
  back.error = reader.Error();
  return back;
}

TEST(ManifestFormat, ReadsBackWhatWasWritten) {
  const ReadBack back = ReadAll(SampleManifest());
  ASSERT_TRUE(back.ok) << back.error;
  EXPECT_EQ(back.header.version, "1.0.0.3");
  ASSERT_EQ(back.header.packs.size(), 2u);
  EXPECT_EQ(back.header.packs[1].name, "chunks/t-1.0.0.3-1.pack");
  EXPECT_EQ(back.header.packs[1].size, 300000u);
  ASSERT_EQ(back.files.size(), 3u);
  EXPECT_EQ(back.files[0].path, "data/big.pak");
  EXPECT_EQ(back.files[0].md5, kMd5);
  EXPECT_EQ(back.files[0].size, 70000u);
  ASSERT_EQ(back.chunks[0].size(), 2u);
  const ChunkRef& second = back.chunks[0][1];
  EXPECT_EQ(second.id, Chunk(65536, 4464, 1, 8, 4000).id);
  EXPECT_EQ(second.fileOffset, 65536u);
  EXPECT_EQ(second.size, 4464u);
  EXPECT_EQ(second.pack, 1u);
  EXPECT_EQ(second.packOffset, 8u);
  EXPECT_EQ(second.storedSize, 4000u);
  EXPECT_EQ(second.codec, ChunkCodec::kZstd);
  EXPECT_TRUE(back.chunks[1].empty());
  ASSERT_EQ(back.chunks[2].size(), 1u);
  EXPECT_EQ(back.chunks[2][0].codec, ChunkCodec::kStored);
}

TEST(ManifestFormat, SkipsTheChunksOfFilesNotAskedFor) {
  const std::string bytes = SampleManifest();
  MemorySource source(bytes.data(), bytes.size());
  ManifestReader reader(source);
  ManifestHeader header;
  ManifestFile file;
  ASSERT_TRUE(reader.ReadHeader(&header));
  std::vector<std::string> paths;
  while (reader.NextFile(&file)) paths.push_back(file.path);
  EXPECT_EQ(paths, (std::vector<std::string>{"data/big.pak", "empty.txt", "voxapc.exe"}));
  EXPECT_TRUE(reader.Finish()) << reader.Error();
}

TEST(ManifestFormat, EveryTruncationIsRefused) {
  const std::string bytes = SampleManifest();
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    const ReadBack back = ReadAll(bytes.substr(0, size));
    EXPECT_FALSE(back.ok) << size;
    EXPECT_FALSE(back.error.empty()) << size;
  }
  EXPECT_FALSE(ReadAll(bytes + "x").ok);
}

TEST(ManifestFormat, RefusesRecordsThatBreakTheRules) {
  struct Case {
    const char* what;
    std::function<void(std::string*)> write;  // one file of 60000 bytes after the header
  };
  auto header = [](std::string* out, const std::string& packName = "chunks/p.pack") {
    AppendManifestHeader({"1.0.0.2", {{packName, 100000}}, 1}, out);
  };
  auto file = [](std::string* out, const std::string& path = "a.pak", const std::string& md5 = kMd5) {
    AppendManifestFile({path, kKey, md5, 60000}, out);
  };
  const Case cases[] = {
      {"pack name climbing out", [&](std::string* o) { header(o, "../secret.pack"); }},
      {"absolute pack name", [&](std::string* o) { header(o, "/etc/passwd"); }},
      {"pack name with a backslash", [&](std::string* o) { header(o, "chunks\\p.pack"); }},
      {"empty path",
       [&](std::string* o) {
         header(o);
         file(o, "");
       }},
      {"path with a NUL",
       [&](std::string* o) {
         header(o);
         file(o, std::string("a\0b", 3));
       }},
      {"upper-case MD5",
       [&](std::string* o) {
         header(o);
         file(o, "a.pak", "0123456789ABCDEF0123456789abcdef");
       }},
      {"gap between chunks",
       [&](std::string* o) {
         header(o);
         file(o);
         AppendChunkRef(Chunk(0, 30000, 0, 8, 100), o);
         AppendChunkRef(Chunk(30001, 29999, 0, 108, 100), o);
       }},
      {"chunk past the file's end",
       [&](std::string* o) {
         header(o);
         file(o);
         AppendChunkRef(Chunk(0, 60001, 0, 8, 100), o);
       }},
      {"chunk larger than the largest",
       [&](std::string* o) {
         header(o);
         AppendManifestFile({"a.pak", kKey, kMd5, kMaxChunk + 1}, o);
         AppendChunkRef(Chunk(0, kMaxChunk + 1, 0, 8, 100), o);
       }},
      {"pack not listed",
       [&](std::string* o) {
         header(o);
         file(o);
         AppendChunkRef(Chunk(0, 60000, 1, 8, 100), o);
       }},
      {"stored form outside the pack",
       [&](std::string* o) {
         header(o);
         file(o);
         AppendChunkRef(Chunk(0, 60000, 0, 99990, 100), o);
       }},
      {"stored form inside the header",
       [&](std::string* o) {
         header(o);
         file(o);
         AppendChunkRef(Chunk(0, 60000, 0, 0, 100), o);
       }},
      {"offset wrapping around",
       [&](std::string* o) {
         header(o);
         file(o);
         AppendChunkRef(Chunk(0, 60000, 0, ~std::uint64_t{0} - 10, 100), o);
       }},
      {"stored form larger than the chunk",
       [&](std::string* o) {
         header(o);
         file(o);
         AppendChunkRef(Chunk(0, 60000, 0, 8, 60001), o);
       }},
      {"stored chunk of another size",
       [&](std::string* o) {
         header(o);
         file(o);
         AppendChunkRef(Chunk(0, 60000, 0, 8, 50000, ChunkCodec::kStored), o);
       }},
      {"unknown codec",
       [&](std::string* o) {
         header(o);
         file(o);
         AppendChunkRef(Chunk(0, 60000, 0, 8, 100, static_cast<ChunkCodec>(2)), o);
       }},
      {"more files than counted",
       [&](std::string* o) {
         header(o);
         AppendManifestFile({"a", kKey, kMd5, 0}, o);
         AppendManifestFile({"b", kKey, kMd5, 0}, o);
       }},
  };
  for (const Case& c : cases) {
    std::string bytes;
    c.write(&bytes);
    AppendManifestEnd(&bytes);
    const ReadBack back = ReadAll(bytes);
    EXPECT_FALSE(back.ok) << c.what;
    EXPECT_FALSE(back.error.empty()) << c.what;
  }
  // The same frame with a sound chunk reads back: each case fails for its own fault.
  std::string sound;
  header(&sound);
  file(&sound);
  AppendChunkRef(Chunk(0, 60000, 0, 8, 100), &sound);
  AppendManifestEnd(&sound);
  EXPECT_TRUE(ReadAll(sound).ok) << ReadAll(sound).error;
  std::string wrongMagic = SampleManifest();
  wrongMagic[0] = 'X';
  EXPECT_EQ(ReadAll(wrongMagic).error, "not a chunk manifest");
  std::string flagged = SampleManifest();
  flagged[flagged.find("data/big.pak") + 12 + 64 + 8 + 61] = 1;  // a reserved byte of the first chunk
  EXPECT_FALSE(ReadAll(flagged).ok);
}

TEST(PackLayout, NamesAreOnesTheReaderAccepts) {
  EXPECT_TRUE(IsPlainPackName(PackName("tessaria", "1.0.0.12", 3)));
  EXPECT_EQ(PackName("tessaria", "1.0.0.12", 3), "chunks/tessaria-1.0.0.12-3.pack");
  EXPECT_EQ(ManifestName("tessaria", "1.0.0.12"), "chunks/tessaria-1.0.0.12.manifest");
  for (const char* bad : {"", "a//b", "./a", "a/..", "a b", "c:/x", "a/"}) EXPECT_FALSE(IsPlainPackName(bad)) << bad;
}

}  // namespace
}  // namespace chunks
