#pragma once
// The builder's side of the paged manifest (page_format.h): pages stored
// once each in the pages file of the version that brought them, and the
// trees built as their entries stream in, pages cut by content.
//
// Cut rule: a page ends after an entry whose own hash (a chunk's id, a
// file's key, a child page's hash) falls in 1 of `target` values, or once
// it holds kPageCutBytes. Whether an entry ends a page thus depends on the
// entry alone: an edit moves only the cuts around it. The targets (entries
// per page on average) were chosen by measurement (bench/chunks/
// bench_page_model.cpp, docs/performance.md "Paged manifests").
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "chunks/page_format.h"
#include "handles/file_handles.h"

namespace chunks {

struct PageShape {
  std::uint32_t chunksPerLeaf = 32;
  std::uint32_t filesPerLeaf = 16;
  std::uint32_t childrenPerNode = 32;
};

// A page is closed once it holds this many bytes, whatever its entries say
// (an entry is at most about 1.2 KiB, so a page stays under kMaxPageBytes).
inline constexpr std::size_t kPageCutBytes = 48 * 1024;

// Whether an entry with this hash ends its page: 1 in `target`.
bool CutsAfter(const unsigned char* hash32, std::uint32_t target);

class PageStore {
 public:
  // Pages files are written under `releaseFolder` as
  // "chunks/<product>-<version>.pages".
  PageStore(std::filesystem::path releaseFolder, std::string product);

  void BeginVersion(const std::string& version);
  // The reference of the page (stored now unless an equal one is stored).
  bool Put(PageKind kind, std::uint8_t level, std::size_t count, const std::string& body, std::uint64_t weight,
           PageRef* ref);
  // Closes the version's pages file.
  bool EndVersion();
  // Every pages file so far, in order (the roots' table).
  const std::vector<PackRef>& Files() const { return files_; }
  const std::string& Error() const { return error_; }
  std::uint64_t PagesStored() const { return pagesStored_; }
  std::uint64_t BytesStored() const { return bytesStored_; }

 private:
  struct Place {
    std::uint32_t file;
    std::uint32_t size;
    std::uint64_t offset;
  };
  struct HashOf {
    std::size_t operator()(const PageHash& hash) const;
  };
  bool Fail(const std::string& message);

  std::filesystem::path folder_;
  std::string product_;
  std::string version_;
  StdioFile file_;  // the version's pages file, opened at its first new page
  std::vector<PackRef> files_;
  std::unordered_map<PageHash, Place, HashOf> index_;
  std::uint64_t pagesStored_ = 0;
  std::uint64_t bytesStored_ = 0;
  std::string error_;
};

// One tree built bottom-up as its leaf entries arrive in order. The caller
// appends each leaf entry's bytes with AddLeaf; the nodes above are cut and
// stored as pages close. Finish gives the top page's reference.
class TreeBuilder {
 public:
  TreeBuilder(PageStore& store, PageKind kind, std::uint32_t leafTarget, std::uint32_t nodeTarget);

  // Whether the open leaf is empty (a chunk leaf's first record gives its place).
  bool LeafEmpty() const { return levels_.empty() || levels_[0].count == 0; }
  // entry: its bytes; weight: what it covers; cutHash: the 32 bytes that
  // decide whether the leaf ends after it.
  bool AddLeaf(const std::string& entry, std::uint64_t weight, const unsigned char* cutHash);
  // False with the store's error, or when nothing was added.
  bool Finish(PageRef* top);

 private:
  struct Level {
    std::string body;
    std::size_t count = 0;
    std::uint64_t weight = 0;
    std::uint64_t added = 0;  // entries ever added to this level
    PageRef last;             // the last reference added (a node level's)
  };
  bool Close(std::size_t level);
  bool AddRef(std::size_t level, const PageRef& ref);

  PageStore& store_;
  PageKind kind_;
  std::uint32_t leafTarget_;
  std::uint32_t nodeTarget_;
  std::vector<Level> levels_;
};

// The paged manifest of one version, written as its files are chunked: the
// chunk tree of each file as its chunks arrive, then the file tree (sorted by
// key) and the root once every file is in. Holds a record per file of the
// version (its path, key, MD5 and top page), nothing per chunk.
class PagedVersionWriter {
 public:
  PagedVersionWriter(PageStore& store, const PageShape& shape = PageShape()) : store_(store), shape_(shape) {}

  void BeginFile();
  bool AddChunk(const ChunkRef& chunk);
  bool EndFile(const ManifestFile& file);
  // The root's bytes, naming the packs given and the store's pages files
  // (call after the store's EndVersion).
  bool Finish(const std::string& version, const std::vector<PackRef>& packs, std::string* rootBytes);
  const std::string& Error() const { return error_; }

 private:
  bool Fail(const std::string& message);

  PageStore& store_;
  PageShape shape_;
  std::unique_ptr<TreeBuilder> chunkTree_;
  CompactChunkWriter records_;
  std::string entry_;
  std::vector<PagedFile> files_;
  std::string error_;
};

}  // namespace chunks
