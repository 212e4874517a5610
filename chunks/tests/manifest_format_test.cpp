// The manifest format, in both forms (the compact one the builder writes, the
// plain one of the first chunked releases): what the writer writes reads back
// record by record, and every malformed manifest is refused with a reason,
// never trusted.
#include <gtest/gtest.h>

#include <functional>

#include "chunks/content_chunker.h"
#include "chunks/manifest_format.h"
#include "chunks/pack_layout.h"

namespace chunks {
namespace {

// Fills every id byte with fileOffset / 7 + pack, cut to a byte. For example, Chunk(65536, ..., 1,
// ...) gives 9362 + 1 = 9363, which is 147 per byte. Chunks at different offsets or packs
// therefore mostly get different ids.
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

constexpr ManifestForm kForms[] = {ManifestForm::kPlain, ManifestForm::kCompact};

// The chunk records of one manifest in either form.
class Records {
 public:
  // The compact writer keeps state from one record to the next, so one Records object must serve
  // exactly one manifest. The plain AppendChunkRef keeps no state.
  explicit Records(ManifestForm form) : form_(form) {}
  void Add(const ChunkRef& chunk, std::string* out) {
    if (form_ == ManifestForm::kCompact) {
      compact_.Append(chunk, out);
    } else {
      AppendChunkRef(chunk, out);
    }
  }

 private:
  ManifestForm form_;
  CompactChunkWriter compact_;
};

// Two packs; a file of two chunks, an empty file, a file of one stored chunk
// (lying right after the chunk before it: the compact form leaves its place out).
std::string SampleManifest(ManifestForm form = ManifestForm::kPlain) {
  std::string bytes;
  Records records(form);
  // The header lists two packs and a file count of 3, which must match the three
  // AppendManifestFile calls below. Only the header takes the form.
  AppendManifestHeader({"1.0.0.3", {{"chunks/t-1.0.0.1-1.pack", 1000}, {"chunks/t-1.0.0.3-1.pack", 300000}}, 3}, &bytes,
                       form);
  AppendManifestFile({"data/big.pak", kKey, kMd5, 70000}, &bytes);
  // 65536 + 4464 = 70000, so the two chunks cover the file exactly.
  records.Add(Chunk(0, 65536, 0, 8, 900), &bytes);
  records.Add(Chunk(65536, 4464, 1, 8, 4000), &bytes);
  // The empty file is written with no chunk records after it.
  AppendManifestFile({"empty.txt", kKey, kMd5, 0}, &bytes);
  AppendManifestFile({"voxapc.exe", kKey, kMd5, 5000}, &bytes);
  // Offset 4008 is 8 + 4000, directly after the previous chunk's stored bytes in pack 1. With
  // kStored the stored size equals the chunk size, 5000.
  records.Add(Chunk(0, 5000, 1, 4008, 5000, ChunkCodec::kStored), &bytes);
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

// Drives the reader in its order: header, then each file with its chunks, then Finish. ok is set
// only when Finish succeeds. The error is read in every case, so a refusal can be checked for a
// reason.
ReadBack ReadAll(const std::string& bytes) {
  ReadBack back;
  MemorySource source(bytes.data(), bytes.size());
  ManifestReader reader(source);
  if (reader.ReadHeader(&back.header)) {
    ManifestFile file;
    while (reader.NextFile(&file)) {
      back.files.push_back(file);
      // The chunk list is opened before reading, so a file without chunks still has its empty
      // entry and chunks[i] always belongs to files[i].
      back.chunks.emplace_back();
      ChunkRef chunk;
      while (reader.NextChunk(&chunk)) back.chunks.back().push_back(chunk);
    }
    back.ok = reader.Finish();
  }
  back.error = reader.Error();
  return back;
}

TEST(ManifestFormat, ReadsBackWhatWasWrittenInBothForms) {
  for (const ManifestForm form : kForms) {
    SCOPED_TRACE(form == ManifestForm::kCompact ? "compact" : "plain");
    const ReadBack back = ReadAll(SampleManifest(form));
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
    // Comparing against the filler built from the same arguments checks that all id bytes survived
    // the round trip.
    EXPECT_EQ(second.id, Chunk(65536, 4464, 1, 8, 4000).id);
    EXPECT_EQ(second.fileOffset, 65536u);
    EXPECT_EQ(second.size, 4464u);
    EXPECT_EQ(second.pack, 1u);
    EXPECT_EQ(second.packOffset, 8u);
    EXPECT_EQ(second.storedSize, 4000u);
    EXPECT_EQ(second.codec, ChunkCodec::kZstd);
    EXPECT_TRUE(back.chunks[1].empty());
    ASSERT_EQ(back.chunks[2].size(), 1u);
    const ChunkRef& stored = back.chunks[2][0];
    EXPECT_EQ(stored.codec, ChunkCodec::kStored);
    EXPECT_EQ(stored.fileOffset, 0u);
    EXPECT_EQ(stored.pack, 1u);
    EXPECT_EQ(stored.packOffset, 4008u);
    EXPECT_EQ(stored.storedSize, 5000u);
  }
  // Over three chunk records the compact form must save more than 60 bytes, that is more than 20
  // per record.
  EXPECT_LT(SampleManifest(ManifestForm::kCompact).size() + 3 * 20, SampleManifest(ManifestForm::kPlain).size());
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
  for (const ManifestForm form : kForms) {
    const std::string bytes = SampleManifest(form);
    // Every strict prefix, from zero bytes up to one short of the whole, must fail with a reason.
    // The extra byte below must also fail, so nothing may follow the end marker.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
      const ReadBack back = ReadAll(bytes.substr(0, size));
      EXPECT_FALSE(back.ok) << size;
      EXPECT_FALSE(back.error.empty()) << size;
    }
    EXPECT_FALSE(ReadAll(bytes + "x").ok);
  }
}

TEST(ManifestFormat, RefusesRecordsThatBreakTheRules) {
  struct Case {
    const char* what;
    std::function<void(std::string*)> write;  // one file of 60000 bytes after the header
    bool plainOnly = false;                   // the compact form cannot say it
  };
  // The lambdas capture form and records by reference. Reassigning them in the loop switches every
  // case to the current form.
  ManifestForm form = ManifestForm::kPlain;
  Records records(form);
  auto header = [&form](std::string* out, const std::string& packName = "chunks/p.pack") {
    AppendManifestHeader({"1.0.0.2", {{packName, 100000}}, 1}, out, form);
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
         // The second chunk starts at 30001 instead of 30000.
         records.Add(Chunk(0, 30000, 0, 8, 100), o);
         records.Add(Chunk(30001, 29999, 0, 108, 100), o);
       },
       true},
      {"chunk past the file's end",
       [&](std::string* o) {
         header(o);
         file(o);
         records.Add(Chunk(0, 60001, 0, 8, 100), o);
       }},
      {"chunk larger than the largest",
       [&](std::string* o) {
         header(o);
         // The file size is raised along with the chunk, so only the largest-size rule is broken.
         AppendManifestFile({"a.pak", kKey, kMd5, kMaxChunk + 1}, o);
         records.Add(Chunk(0, kMaxChunk + 1, 0, 8, 100), o);
       }},
      {"pack not listed",
       [&](std::string* o) {
         header(o);
         file(o);
         // The header lists only pack 0.
         records.Add(Chunk(0, 60000, 1, 8, 100), o);
       }},
      {"stored form outside the pack",
       [&](std::string* o) {
         header(o);
         file(o);
         // 99990 + 100 runs past the pack's 100000 bytes.
         records.Add(Chunk(0, 60000, 0, 99990, 100), o);
       }},
      {"stored form inside the header",
       [&](std::string* o) {
         header(o);
         file(o);
         // The sound frame places its chunk at 8. Offset 0 overlaps the pack's start.
         records.Add(Chunk(0, 60000, 0, 0, 100), o);
       }},
      {"offset wrapping around",
       [&](std::string* o) {
         header(o);
         file(o);
         // The offset plus the stored size of 100 wraps around 64 bits to a small number, so a
         // plain sum check would pass it.
         records.Add(Chunk(0, 60000, 0, ~std::uint64_t{0} - 10, 100), o);
       }},
      {"stored form larger than the chunk",
       [&](std::string* o) {
         header(o);
         file(o);
         // The stored size of 60001 is one byte more than the chunk's 60000.
         records.Add(Chunk(0, 60000, 0, 8, 60001), o);
       }},
      {"stored chunk of another size",
       [&](std::string* o) {
         header(o);
         file(o);
         records.Add(Chunk(0, 60000, 0, 8, 50000, ChunkCodec::kStored), o);
       },
       true},
      {"unknown codec",
       [&](std::string* o) {
         header(o);
         file(o);
         records.Add(Chunk(0, 60000, 0, 8, 100, static_cast<ChunkCodec>(2)), o);
       }},
      {"more files than counted",
       [&](std::string* o) {
         header(o);
         AppendManifestFile({"a", kKey, kMd5, 0}, o);
         // The header counts one file, and this second file exceeds it.
         AppendManifestFile({"b", kKey, kMd5, 0}, o);
       }},
  };
  for (const ManifestForm each : kForms) {
    form = each;
    for (const Case& c : cases) {
      if (c.plainOnly && form == ManifestForm::kCompact) continue;
      // A fresh writer per case keeps compact state from the previous case out of this one.
      records = Records(form);
      std::string bytes;
      c.write(&bytes);
      // The end marker is added here, so each case writes only the header and records.
      AppendManifestEnd(&bytes);
      const ReadBack back = ReadAll(bytes);
      EXPECT_FALSE(back.ok) << c.what << (form == ManifestForm::kCompact ? " (compact)" : "");
      EXPECT_FALSE(back.error.empty()) << c.what;
    }
    // The same frame with a sound chunk reads back: each case fails for its own fault.
    records = Records(form);
    std::string sound;
    header(&sound);
    file(&sound);
    records.Add(Chunk(0, 60000, 0, 8, 100), &sound);
    AppendManifestEnd(&sound);
    EXPECT_TRUE(ReadAll(sound).ok) << ReadAll(sound).error;
  }
  std::string wrongMagic = SampleManifest();
  wrongMagic[0] = 'X';
  EXPECT_EQ(ReadAll(wrongMagic).error, "not a chunk manifest");
  std::string flagged = SampleManifest();
  // The offset depends on the plain form's byte layout, which SampleManifest uses by default. Any
  // change to the fields before the first chunk record moves it.
  flagged[flagged.find("data/big.pak") + 12 + 64 + 8 + 61] = 1;  // a reserved byte of the first chunk
  EXPECT_FALSE(ReadAll(flagged).ok);
}

TEST(ManifestFormat, RefusesCompactRecordsThatBreakTheirRules) {
  // One file of 60000 bytes in one chunk, its record as raw bytes after the tag.
  auto manifest = [](unsigned char tag, const std::string& numbers) {
    std::string bytes;
    AppendManifestHeader({"1.0.0.2", {{"chunks/p.pack", 100000}}, 1}, &bytes, ManifestForm::kCompact);
    AppendManifestFile({"a.pak", kKey, kMd5, 60000}, &bytes);
    // The record is the tag byte, a 32-byte id of 0x11 bytes, then the numbers.
    bytes.push_back(static_cast<char>(tag));
    bytes.append(32, '\x11');
    bytes += numbers;
    AppendManifestEnd(&bytes);
    return bytes;
  };
  // The number is in base-128 with the low group first: 0x60 + 0x54·128 + 3·16384 = 60000.
  const std::string size = "\xE0\xD4\x03";               // 60000
  const std::string place = std::string("\x00\x08", 2);  // pack 0, offset 8
  struct Case {
    const char* what;
    std::string bytes;
  };
  // Each case differs from the sound tag 0x05 in one thing: 0x10 is added, 0x01 is replaced by
  // 0x02, or 0x04 is dropped together with the place bytes. The last two cases pass ten 0xFF
  // continuation bytes before the 0x01, and 0x80 0x80 0x80 0x80 0x10, which is 16·2^28 = 2^32.
  const Case cases[] = {
      {"unknown tag bit", manifest(0x04 | 0x01 | 0x10, size + place + "\x64")},
      {"unknown codec", manifest(0x04 | 0x02, size + place + "\x64")},
      {"first record without its place", manifest(0x01, size + "\x64")},
      {"number longer than 64 bits", manifest(0x04 | 0x01, size + std::string(10, '\xFF') + "\x01" + "\x08\x64")},
      {"pack index past 32 bits", manifest(0x04 | 0x01, size + "\x80\x80\x80\x80\x10" + "\x08\x64")},
  };
  for (const Case& c : cases) {
    const ReadBack back = ReadAll(c.bytes);
    EXPECT_FALSE(back.ok) << c.what;
    EXPECT_FALSE(back.error.empty()) << c.what;
  }
  // The same frame with a well-formed record reads back, so each case fails for its own fault.
  const ReadBack sound = ReadAll(manifest(0x04 | 0x01, size + place + "\x64"));
  EXPECT_TRUE(sound.ok) << sound.error;
}

TEST(PackLayout, NamesAreOnesTheReaderAccepts) {
  EXPECT_TRUE(IsPlainPackName(PackName("tessaria", "1.0.0.12", 3)));
  EXPECT_EQ(PackName("tessaria", "1.0.0.12", 3), "chunks/tessaria-1.0.0.12-3.pack");
  EXPECT_EQ(ManifestName("tessaria", "1.0.0.12"), "chunks/tessaria-1.0.0.12.manifest");
  // The refused names are the empty name, a double slash, dot segments, a space, a drive-like
  // colon and a trailing slash.
  for (const char* bad : {"", "a//b", "./a", "a/..", "a b", "c:/x", "a/"}) EXPECT_FALSE(IsPlainPackName(bad)) << bad;
}

}  // namespace
}  // namespace chunks
