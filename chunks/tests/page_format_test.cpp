// The paged manifest: what the builder's trees hold reads back page by page
// from the pages file, an edit in a large file brings only the pages around
// it, and every malformed root or page is refused with a reason.
#include <gtest/gtest.h>

#include <functional>

#include "chunks/page_format.h"
#include "chunks/page_tree.h"
#include "chunks/tests/page_test_data.h"

namespace chunks {
namespace {

using test::MadeUpChunk;
using test::MadeUpFile;
using test::MadeUpGame;
using test::PagedRelease;

TEST(PageFormat, TheTreesHoldEveryFileAndChunkInOrder) {
  PagedRelease release;
  const std::vector<MadeUpFile> files = MadeUpGame(5000);
  const PageRoot root = release.Add("1.0.0.1", files);
  EXPECT_EQ(root.version, "1.0.0.1");
  EXPECT_EQ(root.fileCount, files.size());
  std::vector<PagedFile> read;
  release.Walk(root, root.top, PageKind::kFileTree,
               [&](const Page& page) { read.insert(read.end(), page.files.begin(), page.files.end()); });
  ASSERT_EQ(read.size(), files.size());
  for (std::size_t i = 1; i < read.size(); ++i) EXPECT_LT(read[i - 1].key, read[i].key);
  for (const PagedFile& file : read) {
    const auto source =
        std::find_if(files.begin(), files.end(), [&](const MadeUpFile& f) { return f.path == file.path; });
    ASSERT_NE(source, files.end());
    EXPECT_EQ(file.key, source->Key());
    ASSERT_EQ(file.size, source->Size());
    if (file.size == 0) continue;
    std::vector<ChunkRef> chunks;
    std::uint64_t offset = 0;
    release.Walk(root, file.chunks, PageKind::kChunkTree, [&](const Page& page) {
      for (ChunkRef chunk : page.chunks) {
        chunk.fileOffset += offset;
        chunks.push_back(chunk);
      }
      for (const ChunkRef& chunk : page.chunks) offset += chunk.size;
    });
    ASSERT_EQ(chunks.size(), source->chunks.size()) << file.path;
    std::uint64_t expected = 0;
    for (std::size_t i = 0; i < chunks.size(); ++i) {
      EXPECT_EQ(chunks[i].id, source->chunks[i].id);
      EXPECT_EQ(chunks[i].packOffset, source->chunks[i].packOffset);
      EXPECT_EQ(chunks[i].storedSize, source->chunks[i].storedSize);
      EXPECT_EQ(chunks[i].fileOffset, expected);
      expected += chunks[i].size;
    }
  }
  // The large file's 5000 chunks in leaves of about chunksPerLeaf records
  // and a few nodes; a page for each of the 100 small files' chunks, a few
  // for the file tree.
  const int leaves = 5000 / static_cast<int>(PageShape().chunksPerLeaf);
  EXPECT_GT(release.pagesRead_, 100 + leaves / 2);
  EXPECT_LT(release.pagesRead_, 120 + leaves * 2);
}

TEST(PageFormat, AnEditBringsOnlyThePagesAroundIt) {
  PagedRelease release;
  std::vector<MadeUpFile> files = MadeUpGame(20000);
  release.Add("1.0.0.1", files);
  const std::uint64_t firstPages = release.Store().PagesStored();
  // A chunk replaced in the middle of the large file, one inserted near its
  // end; a small file changed.
  files.back().chunks[10000] = MadeUpChunk(900'000);
  files.back().chunks.insert(files.back().chunks.begin() + 19000, MadeUpChunk(900'001));
  files[3].chunks[0] = MadeUpChunk(900'002);
  release.Add("1.0.0.2", files);
  const std::uint64_t newPages = release.Store().PagesStored() - firstPages;
  EXPECT_GT(firstPages, 300u);
  // Per edit, the leaf and its nodes up to the top; the small file's leaf,
  // the file tree's leaf and nodes.
  EXPECT_LE(newPages, 16u) << "of " << firstPages;
  // The same files again: nothing new.
  release.Add("1.0.0.3", files);
  EXPECT_EQ(release.Store().PagesStored() - firstPages, newPages);
}

TEST(PageFormat, EveryTruncationOfARootOrPageIsRefused) {
  PagedRelease release;
  const PageRoot root = release.Add("1.0.0.1", MadeUpGame(300));
  const std::string rootBytes = release.RootBytes();
  PageRoot read;
  std::string error;
  for (std::size_t size = 0; size < rootBytes.size(); ++size) {
    EXPECT_FALSE(ParsePageRoot(reinterpret_cast<const unsigned char*>(rootBytes.data()), size, &read, &error)) << size;
    EXPECT_FALSE(error.empty()) << size;
  }
  const std::string extended = rootBytes + "x";
  EXPECT_FALSE(ParsePageRoot(reinterpret_cast<const unsigned char*>(extended.data()), extended.size(), &read, &error));
  const std::string top = release.PageOf(root, root.top);
  Page page;
  for (std::size_t size = 0; size < top.size(); ++size) {
    EXPECT_FALSE(ParsePage(reinterpret_cast<const unsigned char*>(top.data()), size, root.top, PageKind::kFileTree,
                           root, &page, &error))
        << size;
    EXPECT_FALSE(error.empty()) << size;
  }
}

TEST(PageFormat, RefusesPagesThatBreakTheRules) {
  PageRoot root;
  root.packs = {{"chunks/p.pack", 100000}};
  root.pagesFiles = {{"chunks/p.pages", 5000}};
  PageRef child;
  child.hash.fill(7);
  child.level = 0;
  child.offset = 8;
  child.size = 100;
  child.weight = 60000;
  PageRef parent;
  parent.level = 1;
  parent.weight = 60000;
  ChunkRef chunk = MadeUpChunk(1);
  chunk.packOffset = 8;
  chunk.size = 60000;
  chunk.storedSize = 100;
  auto node = [&](PageRef below, std::uint8_t level = 1) {
    std::string body;
    AppendPageRef(below, &body);
    return PageBytes(PageKind::kChunkTree, level, 1, body);
  };
  auto leaf = [&](ChunkRef record, bool placeFirst = true) {
    std::string body;
    CompactChunkWriter writer;
    if (!placeFirst) {
      ChunkRef before = record;
      before.packOffset = record.packOffset - record.storedSize;
      writer.Append(before, &body);
      body.clear();
    }
    writer.Append(record, &body);
    return PageBytes(PageKind::kChunkTree, 0, 1, body);
  };
  PageRef leafRef = child;
  // A node that promises one child more than it holds whole: the children
  // before the cut already weigh what the parent says.
  auto cutInItsLastChild = [&]() {
    std::string one;
    AppendPageRef(child, &one);
    return PageBytes(PageKind::kChunkTree, 1, 2, one + one.substr(0, 10));
  };
  struct Case {
    const char* what;
    std::string bytes;
    PageRef ref;
    PageKind kind;
  };
  PageRef outside = child;
  outside.offset = 4950;
  PageRef wrongLevel = child;
  wrongLevel.level = 1;
  PageRef lighter = child;
  lighter.weight = 50000;
  ChunkRef outsidePack = chunk;
  outsidePack.packOffset = 99950;
  ChunkRef otherPack = chunk;
  otherPack.pack = 1;
  ChunkRef second = chunk;
  second.packOffset = 208;
  const Case cases[] = {
      {"another kind", node(child), parent, PageKind::kFileTree},
      {"another level than its parent says", node(child, 2), parent, PageKind::kChunkTree},
      {"a child outside its pages file", node(outside), parent, PageKind::kChunkTree},
      {"a child not one level below", node(wrongLevel), parent, PageKind::kChunkTree},
      {"children weighing less than the parent says", node(lighter), parent, PageKind::kChunkTree},
      {"a chunk outside its pack", leaf(outsidePack), leafRef, PageKind::kChunkTree},
      {"a chunk in a pack not listed", leaf(otherPack), leafRef, PageKind::kChunkTree},
      {"a first chunk without its place", leaf(second, false), leafRef, PageKind::kChunkTree},
      {"bytes after the last entry", leaf(chunk) + "x", leafRef, PageKind::kChunkTree},
      {"a node cut inside its last child", cutInItsLastChild(), parent, PageKind::kChunkTree},
      {"no entry", PageBytes(PageKind::kChunkTree, 0, 0, ""), leafRef, PageKind::kChunkTree},
  };
  Page page;
  std::string error;
  // The valid forms first: the cases below differ from them in one thing.
  const std::string good = node(child);
  ASSERT_TRUE(ParsePage(reinterpret_cast<const unsigned char*>(good.data()), good.size(), parent, PageKind::kChunkTree,
                        root, &page, &error))
      << error;
  const std::string goodLeaf = leaf(chunk);
  ASSERT_TRUE(ParsePage(reinterpret_cast<const unsigned char*>(goodLeaf.data()), goodLeaf.size(), leafRef,
                        PageKind::kChunkTree, root, &page, &error))
      << error;
  for (const Case& c : cases) {
    EXPECT_FALSE(ParsePage(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size(), c.ref, c.kind, root,
                           &page, &error))
        << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

}  // namespace
}  // namespace chunks
