#pragma once
// The paged manifest of one version of a chunked release: the same facts as
// the flat manifest (manifest_format.h: every file with its path, key, MD5,
// size and chunks), cut into pages that form trees, so that a client fetches
// manifest bytes in proportion to what a step changed, not to the game.
//
// - The file tree: its leaves list the files (sorted by key), each with the
//   top page of its chunk tree. The chunk tree of a file: its leaves list
//   the chunk records in file order, its nodes the pages below.
// - A page is named by the SHA-256 of its bytes and referred to by that
//   hash, its level, where it lies (a pages file and an offset), its size and
//   its weight (the bytes of the file below a chunk-tree page, the files below
//   a file-tree page). A parent thus covers its children: an unchanged
//   subtree has the same hash in two versions, and a client that compares
//   the two versions' trees from the top fetches only the pages that differ.
// - Page boundaries are cut by content (the builder's rule, page_tree.h: a
//   page ends after an entry whose hash says so), so an edit changes only the
//   pages around it, not every page after it.
// - Each distinct page is stored once, in the pages file of the version that
//   brought it, like the chunks in the packs: a page's place never changes.
//
// Pages file "chunks/<product>-<version>.pages": "TSAPAGS1", then pages
// back to back. A page, little-endian, varints LEB128:
//   u8 kind (1 file tree, 2 chunk tree); u8 level (0 a leaf);
//   varint entry count (1 to kMaxPageEntries); the entries:
//   - a node (level > 0): a page reference each, of level - 1:
//       32 bytes SHA-256 of the page; u8 level; varint pages file (index in
//       the root's table); varint offset; varint size (1 to kMaxPageBytes);
//       varint weight
//   - a file-tree leaf: u16 length + path ("/" separated, players' code
//       page); 32 bytes key; 32 bytes MD5 (lower-case hex); varint size;
//       for a size above 0 the reference of its chunk tree's top page
//   - a chunk-tree leaf: chunk records in the compact form of the flat
//       manifest (tag, SHA-256, varint size, the place in a pack when it does
//       not follow the record before in the same page, the stored size for
//       zstd); the first record of a page always gives its place
//
// Root "chunks/<product>-<version>.root" (fetched whole, its SHA-256 and size
// named by serverver.dat, so a signature covers every page below it):
//   "TSAROOT1"; u16 + version text; u32 pack count, per pack u16 + name,
//   u64 size; u32 pages-file count, per file u16 + name, u64 size; varint file
//   count; for a count above 0 the reference of the file tree's top page
//   (weight: the file count); "TSAROOTE".
//
// The parsers check every number before it is used (levels, places within
// their files, sizes, weights against the reference that named the page);
// the page's hash is checked by the caller before parsing (chunk_format has
// no digest).
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "chunks/manifest_format.h"

namespace chunks {

inline constexpr char kPagesMagic[] = "TSAPAGS1";
inline constexpr std::size_t kPagesHeaderSize = 8;
inline constexpr char kRootMagic[] = "TSAROOT1";
inline constexpr char kRootEnd[] = "TSAROOTE";
inline constexpr std::size_t kMaxPageBytes = 64 * 1024;
inline constexpr std::size_t kMaxPageEntries = 4096;
inline constexpr std::uint8_t kMaxPageLevel = 16;
inline constexpr std::size_t kMaxRootBytes = 4 * 1024 * 1024;

using PageHash = std::array<unsigned char, 32>;

enum class PageKind : std::uint8_t { kFileTree = 1, kChunkTree = 2 };

struct PageRef {
  PageHash hash{};
  std::uint8_t level = 0;
  std::uint32_t file = 0;  // the pages file, by its index in the root's table
  std::uint64_t offset = 0;
  std::uint32_t size = 0;
  std::uint64_t weight = 0;  // bytes of the file (chunk tree) or files (file tree) below
};

struct PagedFile {
  std::string path;
  std::string key;
  std::string md5;
  std::uint64_t size = 0;
  PageRef chunks;  // the top of its chunk tree; unused for an empty file
};

struct PageRoot {
  std::string version;
  std::vector<PackRef> packs;
  std::vector<PackRef> pagesFiles;  // the same name and size rules as the packs
  std::uint64_t fileCount = 0;
  PageRef top;  // of the file tree, when fileCount > 0
};

// A parsed page: children for a node, files or chunks for a leaf. A chunk's
// fileOffset counts from the page's first byte of the file.
struct Page {
  PageKind kind = PageKind::kChunkTree;
  std::uint8_t level = 0;
  std::vector<PageRef> children;
  std::vector<PagedFile> files;
  std::vector<ChunkRef> chunks;
};

// Writers. A page's entries are appended to a body; AppendPageHeader puts the
// kind, level and count before it.
void AppendPageRef(const PageRef& ref, std::string* out);
void AppendPagedFile(const PagedFile& file, std::string* out);
std::string PageBytes(PageKind kind, std::uint8_t level, std::size_t count, const std::string& body);
void AppendPageRoot(const PageRoot& root, std::string* out);

// The root, refused with the reason when anything in it breaks the rules.
bool ParsePageRoot(const unsigned char* data, std::size_t size, PageRoot* root, std::string* error);

// A page that `ref` named (its hash checked already), of the kind expected,
// against the root whose tables its references index. Checks: kind, level
// and weight as the reference says; children one level below, within their
// pages files; chunks within their packs, their sizes adding up to the
// weight; files with their chunk trees' weight their size, as many as the
// weight says.
bool ParsePage(const unsigned char* data, std::size_t size, const PageRef& ref, PageKind kind, const PageRoot& root,
               Page* page, std::string* error);

// Whether a reference lies within its pages file of `root`.
bool RefWithinRoot(const PageRef& ref, const PageRoot& root);

}  // namespace chunks
