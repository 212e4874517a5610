#pragma once
// Paged manifests of made-up games for tests: chunk records with ids from a
// seed (no bytes behind them), files of such chunks, and a release folder in
// a scratch folder whose versions are written with the builder's own
// PagedVersionWriter and read back page by page.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "chunks/tests/chunk_test_data.h"
#include "chunks/chunk_id.h"
#include "chunks/page_format.h"
#include "chunks/page_tree.h"
#include "tests/support/scratch_folder.h"

namespace chunks::test {

inline constexpr std::uint64_t kPackSize = 1ULL << 40;

// A chunk record of made-up bytes: its id from the seed, in pack 0.
inline ChunkRef MadeUpChunk(std::uint64_t seed) {
  const auto noise = test::RandomBytes(40, seed);
  ChunkRef chunk;
  std::copy(noise.begin(), noise.begin() + 32, chunk.id.begin());
  chunk.size = 4096 + noise[32] * 200u;
  chunk.storedSize = chunk.size - noise[33];
  chunk.codec = ChunkCodec::kZstd;
  chunk.pack = 0;
  chunk.packOffset = 8 + seed * 70000;
  return chunk;
}

struct MadeUpFile {
  std::string path;
  std::vector<ChunkRef> chunks;
  std::string md5 = std::string(32, 'e');
  // Spread like the MD5 of a path.
  std::string Key() const {
    return HexOf(ChunkIdOf(reinterpret_cast<const unsigned char*>(path.data()), path.size())).substr(0, 32);
  }
  std::uint64_t Size() const {
    std::uint64_t size = 0;
    for (const ChunkRef& chunk : chunks) size += chunk.size;
    return size;
  }
};

inline std::vector<MadeUpFile> MadeUpGame(std::size_t bigChunks) {
  std::vector<MadeUpFile> files;
  for (int i = 0; i < 100; ++i) files.push_back({"data/small" + std::to_string(i), {MadeUpChunk(1'000'000 + i)}});
  files.push_back({"data/empty", {}});
  MadeUpFile big{"data/big.pak", {}};
  for (std::size_t i = 0; i < bigChunks; ++i) big.chunks.push_back(MadeUpChunk(i));
  files.push_back(big);
  return files;
}

class PagedRelease {
 public:
  PagedRelease() : store_(folder_.Path(), "t") {}
  std::string Folder() const { return folder_.Path(); }

  PageRoot Add(const std::string& version, const std::vector<MadeUpFile>& files,
               const std::vector<PackRef>& packs = {{"chunks/t-1.pack", kPackSize}}) {
    store_.BeginVersion(version);
    PagedVersionWriter writer(store_);
    for (const MadeUpFile& file : files) {
      writer.BeginFile();
      std::uint64_t offset = 0;
      for (ChunkRef chunk : file.chunks) {
        chunk.fileOffset = offset;
        offset += chunk.size;
        EXPECT_TRUE(writer.AddChunk(chunk));
      }
      EXPECT_TRUE(writer.EndFile({file.path, file.Key(), file.md5, file.Size()})) << writer.Error();
    }
    std::string bytes;
    EXPECT_TRUE(writer.Finish(version, packs, &bytes)) << writer.Error();
    PageRoot root;
    std::string error;
    EXPECT_TRUE(ParsePageRoot(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), &root, &error))
        << error;
    rootBytes_ = bytes;
    return root;
  }

  std::string PageOf(const PageRoot& root, const PageRef& ref) const {
    const std::string file = tessaria::test::ReadFile(folder_.Path(root.pagesFiles.at(ref.file).name));
    EXPECT_EQ(file.size(), root.pagesFiles[ref.file].size);
    return file.substr(ref.offset, ref.size);
  }

  // Every page below `ref`, parsed, in order; calls `leaf` for each leaf.
  void Walk(const PageRoot& root, const PageRef& ref, PageKind kind, const std::function<void(const Page&)>& leaf) {
    const std::string bytes = PageOf(root, ref);
    Page page;
    std::string error;
    ASSERT_TRUE(
        ParsePage(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), ref, kind, root, &page, &error))
        << error;
    ++pagesRead_;
    if (page.level == 0) leaf(page);
    for (const PageRef& child : page.children) Walk(root, child, kind, leaf);
  }

  PageStore& Store() { return store_; }
  const std::string& RootBytes() const { return rootBytes_; }
  int pagesRead_ = 0;

 private:
  tessaria::test::ScratchFolder folder_;
  PageStore store_;
  std::string rootBytes_;
};

}  // namespace chunks::test
