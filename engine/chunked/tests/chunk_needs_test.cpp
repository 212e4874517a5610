// What a chunked update needs: the files to rebuild, the chunks at hand in
// files whose bytes checked out, and the stored chunks to fetch, each once.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "chunked/chunk_needs.h"

namespace {

struct TestChunk {
  unsigned char id;  // the id's every byte
  std::uint32_t size;
  std::uint32_t pack;
  std::uint64_t packOffset;
};

struct TestFile {
  std::string path;
  std::string md5;
  std::vector<TestChunk> chunks;
};

std::string Md5(char digit) { return std::string(32, digit); }
std::string KeptMd5(unsigned index) {
  return std::string(30, 'a') + "0123456789abcdef"[index / 16] + "0123456789abcdef"[index % 16];
}

std::string Manifest(const char* version, const std::vector<TestFile>& files) {
  std::string bytes;
  chunks::AppendManifestHeader({version,
                                {{"chunks/t-1.0.0.1-1.pack", 1 << 20}, {"chunks/t-1.0.0.3-1.pack", 1 << 20}},
                                static_cast<std::uint32_t>(files.size())},
                               &bytes);
  for (const TestFile& file : files) {
    std::uint64_t size = 0;
    for (const TestChunk& chunk : file.chunks) size += chunk.size;
    chunks::AppendManifestFile({file.path, std::string(32, 'f'), file.md5, size}, &bytes);
    std::uint64_t offset = 0;
    for (const TestChunk& chunk : file.chunks) {
      chunks::ChunkRef ref;
      ref.id.fill(chunk.id);
      ref.fileOffset = offset;
      ref.size = chunk.size;
      ref.pack = chunk.pack;
      ref.packOffset = chunk.packOffset;
      ref.storedSize = chunk.size / 2;
      ref.codec = chunks::ChunkCodec::kZstd;
      chunks::AppendChunkRef(ref, &bytes);
      offset += chunk.size;
    }
  }
  chunks::AppendManifestEnd(&bytes);
  return bytes;
}

// 1.0.0.1: a.pak (chunks 1, 2), b.pak (3); 1.0.0.3: a.pak (1, 9), b.pak as
// it was, c.pak new (2, 9, 8): chunk 9 is stored once in the second pack.
const std::string kInstalled = Manifest("1.0.0.1", {{"data/a.pak", Md5('a'), {{1, 5000, 0, 8}, {2, 6000, 0, 2508}}},
                                                    {"data/b.pak", Md5('b'), {{3, 7000, 0, 5508}}}});
const std::string kServer =
    Manifest("1.0.0.3", {{"data/a.pak", Md5('d'), {{1, 5000, 0, 8}, {9, 4000, 1, 8}}},
                         {"data/b.pak", Md5('b'), {{3, 7000, 0, 5508}}},
                         {"data/c.pak", Md5('c'), {{2, 6000, 0, 2508}, {9, 4000, 1, 8}, {8, 1000, 1, 2008}}}});

struct Planned {
  ChunkNeeds needs;
  std::map<std::string, int> md5Asked;
};

// `local`: the files on the disk and their MD5; `unsettled`: those an
// interrupted step was moving.
Planned Plan(const std::map<std::string, std::string>& local, const std::string& installed = kInstalled,
             const std::string& server = kServer, const std::set<std::string>& unsettled = {}) {
  Planned planned;
  chunks::MemorySource old(installed.data(), installed.size());
  chunks::MemorySource next(server.data(), server.size());
  std::string error;
  const bool ok = PlanChunkNeeds(
      old, next, [](const chunks::ManifestFile& file) { return "game/" + file.path; },
      [&](const std::string& localPath) { return local.count(localPath.substr(5)) != 0; },
      [&](const std::string& localPath) {
        const std::string path = localPath.substr(5);
        ++planned.md5Asked[path];
        const auto found = local.find(path);
        return found == local.end() ? std::string() : found->second;
      },
      &planned.needs, &error, [&](const std::string& localPath) { return unsettled.count(localPath.substr(5)) != 0; });
  EXPECT_TRUE(ok) << error;
  return planned;
}

std::vector<std::string> RebuiltPaths(const ChunkNeeds& needs) {
  std::vector<std::string> paths;
  for (const RebuildFile& file : needs.rebuild) paths.push_back(file.path);
  return paths;
}

TEST(ChunkNeeds, OnlyChunksNoCheckedLocalFileHoldsAreFetchedEachOnce) {
  const Planned planned = Plan({{"data/a.pak", Md5('a')}, {"data/b.pak", Md5('b')}});
  const ChunkNeeds& needs = planned.needs;
  EXPECT_EQ(RebuiltPaths(needs), (std::vector<std::string>{"data/a.pak", "data/c.pak"}));
  EXPECT_EQ(needs.trustedFiles, (std::vector<std::string>{"game/data/a.pak"}));  // b.pak holds no needed chunk
  EXPECT_EQ(needs.rebuild[1].localPath, "game/data/c.pak");
  ASSERT_EQ(needs.fetch.size(), 2u);  // chunk 9 once, chunk 8
  EXPECT_EQ(needs.fetch[0].stored.pack, 1u);
  EXPECT_EQ(needs.fetch[0].stored.offset, 8u);
  EXPECT_EQ(needs.fetch[0].id[0], 9);
  EXPECT_EQ(needs.fetch[0].size, 4000u);
  EXPECT_EQ(needs.fetch[1].stored.offset, 2008u);
  EXPECT_EQ(needs.FetchSpans().size(), 2u);
  EXPECT_EQ(needs.fetchedBytes, 2000u + 500u);
  EXPECT_EQ(needs.localBytes, 5000u + 6000u);  // chunk 1 for a.pak, chunk 2 for c.pak
  chunks::ChunkId two;
  two.fill(2);
  const LocalChunk* local = needs.FindLocal(two);
  ASSERT_NE(local, nullptr);
  EXPECT_EQ(needs.trustedFiles[local->file], "game/data/a.pak");
  EXPECT_EQ(local->offset, 5000u);
  EXPECT_EQ(local->size, 6000u);
  EXPECT_EQ(needs.packs, (std::vector<std::string>{"chunks/t-1.0.0.1-1.pack", "chunks/t-1.0.0.3-1.pack"}));
  EXPECT_EQ(planned.md5Asked, (std::map<std::string, int>{{"data/a.pak", 1}}));  // read once, for chunks 1 and 2
}

// Most files of a large game are kept by a step: only the installed files
// that hold a chunk of a rebuilt file are read, each once; the kept ones
// (same MD5 in both manifests) are neither read nor rebuilt.
TEST(ChunkNeeds, OnlyTheSourcesOfNeededChunksAreRead) {
  std::vector<TestFile> before;
  std::map<std::string, std::string> local;
  for (unsigned char i = 0; i < 20; ++i) {
    const std::string path = "data/kept" + std::to_string(i) + ".pak";
    before.push_back({path, KeptMd5(i), {{static_cast<unsigned char>(100 + i), 4000, 0, 8u + i * 2000u}}});
    local[path] = KeptMd5(i);
  }
  std::vector<TestFile> after = before;
  // Changed by the step: its old bytes give chunk 1, kept3.pak gives chunk 103.
  before.push_back({"data/map.pak", Md5('1'), {{1, 1000, 0, 50000}, {2, 1000, 0, 50500}}});
  after.push_back({"data/map.pak", Md5('2'), {{1, 1000, 0, 50000}, {103, 4000, 0, 14}, {7, 1000, 1, 8}}});
  // New: chunk 104 of kept4.pak, which was changed on the disk since the last update.
  after.push_back({"data/new.pak", Md5('3'), {{104, 4000, 0, 16}}});
  local["data/map.pak"] = Md5('1');
  local["data/kept4.pak"] = Md5('0');
  // Kept by the step but gone from the disk: rebuilt, found missing without reading it.
  local.erase("data/kept9.pak");

  const Planned planned = Plan(local, Manifest("1.0.0.1", before), Manifest("1.0.0.3", after));
  const ChunkNeeds& needs = planned.needs;
  EXPECT_EQ(RebuiltPaths(needs), (std::vector<std::string>{"data/kept9.pak", "data/map.pak", "data/new.pak"}));
  EXPECT_EQ(planned.md5Asked,
            (std::map<std::string, int>{{"data/kept3.pak", 1}, {"data/kept4.pak", 1}, {"data/map.pak", 1}}));
  EXPECT_EQ(needs.trustedFiles, (std::vector<std::string>{"game/data/kept3.pak", "game/data/map.pak"}));
  EXPECT_EQ(needs.localBytes, 1000u + 4000u);
  ASSERT_EQ(needs.fetch.size(), 3u);  // 109 of the missing file, 7, 104 of the changed source
  EXPECT_EQ(needs.fetch[0].id[0], 109);
  EXPECT_EQ(needs.fetch[1].id[0], 7);
  EXPECT_EQ(needs.fetch[2].id[0], 104);
  chunks::ChunkId id;
  id.fill(103);
  const LocalChunk* held = needs.FindLocal(id);
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(needs.trustedFiles[held->file], "game/data/kept3.pak");
  id.fill(104);
  EXPECT_EQ(needs.FindLocal(id), nullptr);
}

TEST(ChunkNeeds, AFileChangedSinceTheLastUpdateGivesNoChunks) {
  // a.pak no longer has the bytes 1.0.0.1 shipped: chunks 1 and 2 come from
  // the packs; b.pak is missing: rebuilt from what it is made of, not read.
  const Planned planned = Plan({{"data/a.pak", Md5('e')}});
  const ChunkNeeds& needs = planned.needs;
  EXPECT_EQ(planned.md5Asked, (std::map<std::string, int>{{"data/a.pak", 1}}));
  EXPECT_EQ(RebuiltPaths(needs), (std::vector<std::string>{"data/a.pak", "data/b.pak", "data/c.pak"}));
  EXPECT_TRUE(needs.trustedFiles.empty());
  EXPECT_TRUE(needs.localChunks.empty());
  EXPECT_EQ(needs.fetch.size(), 5u);  // 1, 9, 3, 2, 8
  EXPECT_EQ(needs.localBytes, 0u);
}

// A step cut short between its moves: a.pak already has the server's
// bytes, b.pak (the same in both manifests) holds bytes of the step that
// never completed, c.pak (new) is in place. Each is read; only b.pak, whose
// bytes are neither version's, is rebuilt, and no chunk is taken from a file
// that does not have the installed version's MD5.
TEST(ChunkNeeds, FilesAnInterruptedStepWasMovingAreReadNotTrusted) {
  const Planned planned = Plan({{"data/a.pak", Md5('d')}, {"data/b.pak", Md5('x')}, {"data/c.pak", Md5('c')}},
                               kInstalled, kServer, {"data/a.pak", "data/b.pak", "data/c.pak"});
  const ChunkNeeds& needs = planned.needs;
  EXPECT_EQ(RebuiltPaths(needs), (std::vector<std::string>{"data/b.pak"}));
  EXPECT_EQ(planned.md5Asked, (std::map<std::string, int>{{"data/a.pak", 1}, {"data/b.pak", 1}, {"data/c.pak", 1}}));
  EXPECT_TRUE(needs.trustedFiles.empty());
  ASSERT_EQ(needs.fetch.size(), 1u);  // chunk 3 of b.pak, from the pack
  EXPECT_EQ(needs.fetch[0].id[0], 3);
}

TEST(ChunkNeeds, AManifestTheReaderRefusesPlansNothing) {
  ChunkNeeds needs;
  needs.rebuild.push_back({"kept.pak", "kept.pak", Md5('k'), 1});
  const std::string cut = kInstalled.substr(0, kInstalled.size() - 9);
  chunks::MemorySource old(cut.data(), cut.size());
  chunks::MemorySource next(kServer.data(), kServer.size());
  std::string error;
  EXPECT_FALSE(PlanChunkNeeds(
      old, next, [](const chunks::ManifestFile& file) { return file.path; }, [](const std::string&) { return true; },
      [](const std::string&) { return std::string(); }, &needs, &error));
  EXPECT_EQ(error.rfind("installed manifest: ", 0), 0u) << error;
  EXPECT_EQ(needs.rebuild.size(), 1u);  // untouched
}

}  // namespace
