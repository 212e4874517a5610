#pragma once
// What a chunked update needs, from the paged manifests (chunks/page_format.h)
// of the installed and the server's version: the two trees compared from
// their tops, a page fetched only when no page of the other version has its
// hash, several pages per request. An unchanged subtree is never fetched:
//
// - the file trees give the files of the pages that differ: a file of the
//   server's version whose MD5 the installed version has too is kept (unread,
//   as the patches keep it), the others are rebuilt; a file only the
//   installed version lists is removed;
// - the chunk trees of each rebuilt file and of its installed form give the
//   regions the two share (copied from the local file: a subtree with the same
//   hash in both is the same bytes) and the chunk records of the pages that
//   differ: a chunk the installed form's differing pages hold at hand is read
//   from the local file, any other is fetched from its pack, each once.
//
// The plan thus holds per-chunk data only for the pages that differ, and
// fetches manifest bytes in proportion to the change, whatever the game's
// size; an installation without any manifest of its own (an installer's)
// fetches the installed version's differing pages the same way. Every page
// is checked against its hash before it is parsed. Portable.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chunked/chunk_needs.h"
#include "chunked/chunk_spill.h"
#include "chunks/page_format.h"

// Where a page lies: the pages file's name under a base URL, the byte range.
struct PageAddress {
  std::string file;
  std::uint64_t offset = 0;
  std::uint32_t size = 0;
};

// Fetches pages: the bytes of each address, in order. The walker asks for
// every page of one round at once (adjacent ones can share a request).
class PageFetcher {
 public:
  virtual ~PageFetcher() = default;
  virtual bool Fetch(const std::vector<PageAddress>& pages, std::vector<std::string>* bytes, std::string* why) = 0;
};

// The range requests that bring a round's pages: sorted by pages file and
// offset, neighbours joined (a gap of up to kPageGap bytes fetched along, at
// most kMaxPageRange bytes a request). `order` gets the pages' indexes in
// that order; each request covers order[first, last). The gap, by
// measurement on the model of a 50 GiB game's hotfix: 4 KiB joined into 147
// requests of 757 KB, 1 KiB into 197 of 629 KB, none into 225 of 614 KB.
struct PageRequest {
  std::size_t first = 0;
  std::size_t last = 0;
  std::string file;
  std::uint64_t begin = 0;
  std::uint64_t end = 0;  // one past its last byte
};
inline constexpr std::uint64_t kPageGap = 1024;
inline constexpr std::uint64_t kMaxPageRange = 1 << 20;
std::vector<PageRequest> JoinPageRequests(const std::vector<PageAddress>& pages, std::vector<std::size_t>* order);

// A region the rebuilt file takes from the local file as it is.
struct CopySpan {
  std::uint64_t newOffset = 0;
  std::uint64_t oldOffset = 0;
  std::uint64_t size = 0;
};

struct PagedRebuild {
  RebuildFile file;              // where it goes, its MD5 and size
  std::string localPath;         // the installed form read for copies and chunks, "" for none
  std::vector<CopySpan> copies;  // sorted by newOffset
  // The records of the server's differing pages, in file order, and the
  // installed form's differing pages' chunks, sorted by prefix: in the plan's
  // spill file (chunkRun, localRun) until PagedPlan::Load reads them back.
  std::vector<chunks::ChunkRef> chunks;
  std::vector<LocalChunk> local;
  SpillSpan chunkRun;
  SpillSpan localRun;
  // The local chunk that may be `id` in this file's installed form, or null.
  const LocalChunk* FindLocal(const chunks::ChunkId& id) const;
};

struct PagedPlan {
  std::vector<std::string> packs;     // the server root's pack names, by index
  std::vector<PagedRebuild> rebuild;  // chunks and local in the spill file
  std::unique_ptr<ChunkSpill> spill;
  // rebuild[index] with its chunk records read back from the spill file.
  bool Load(std::size_t index, PagedRebuild* file, std::string* why) const;
  std::vector<std::string> removed;  // local paths of the installed files the server version does not list
  std::vector<FetchChunk> fetch;     // stored chunks no local chunk gives, each once
  std::uint64_t copiedBytes = 0;     // from unchanged regions of local files
  std::uint64_t localBytes = 0;      // from chunks of local files
  std::uint64_t fetchedBytes = 0;    // stored bytes of `fetch`
  std::uint64_t pageBytes = 0;       // of the pages fetched
  std::uint64_t pagesFetched = 0;
  std::uint64_t pageRounds = 0;  // rounds of page requests (one per tree level, of both versions)
};

// The files an interrupted step was moving into place (moves_record.h):
// their bytes are those of neither version for certain, whatever page holds
// them. Each is read: kept when it already has the server version's MD5,
// else rebuilt from fetched chunks alone (its local form vouches for no
// region); deleted when the server version does not list it. Finding their
// entries walks the server's whole file tree once, keeping only theirs: a
// run after a kill pays about a hundred bytes of pages per file of the game.
struct UnsettledFiles {
  std::vector<std::string> paths;  // local paths
  LocalMd5 md5;
  bool Empty() const { return paths.empty(); }
};

// False with the reason when a page cannot be fetched or is refused (its
// hash, its rules), or the spill file (at `spillPath`, made anew and kept by
// the plan until it goes) cannot be written. The installed form of a file
// that is not on the disk gives nothing: the server's whole chunk tree of it
// is walked instead.
bool PlanFromPages(const chunks::PageRoot& installed, const chunks::PageRoot& server, PageFetcher& fetcher,
                   const FileLocation& fileLocation, const LocalExists& localExists, const std::string& spillPath,
                   PagedPlan* plan, std::string* why, const UnsettledFiles& unsettled = UnsettledFiles());
