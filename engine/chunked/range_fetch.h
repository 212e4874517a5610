#pragma once
// The stored chunks a chunked update or a repair lacks, fetched with range
// requests on the packs (adjacent ones joined by chunks::PlanRanges) through
// the update's downloader, two requests at a time. Each range is one file of
// the store, "update\chunks\<pack>-<begin>-<end>.range", and every chunk in
// it is decoded and checked against its SHA-256 as soon as it has arrived;
// a range that fails is asked of the next mirror at once, a second failure
// ends the fetch (the first failure also ends the other transfer). A range
// kept by an earlier run is used when every chunk in it checks out.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chunked/chunk_needs.h"
#include "handles/win_handles.h"

class CDownManager;

// The folder of the chunk store and of the rebuilt files before they are
// moved into place.
inline constexpr char kChunkStoreFolder[] = "update\\chunks";

class RangeFetch {
 public:
  // mirrors: the base URLs, the one asked first first.
  explicit RangeFetch(std::vector<std::string> mirrors);
  ~RangeFetch();
  RangeFetch(const RangeFetch&) = delete;
  RangeFetch& operator=(const RangeFetch&) = delete;

  // The ranges holding `chunks` (stored spans in the packs named by `packs`),
  // each chunk once; replaces an earlier plan. False with the reason when one
  // lies in no range.
  bool Plan(const std::vector<std::string>& packs, const std::vector<FetchChunk>& chunks, std::string* why);
  std::size_t RangeCount() const { return ranges_.size(); }
  std::uint64_t StoredBytes() const { return storedBytes_; }

  // Fetches (or takes from the store) every planned range; progress gets the
  // stored bytes at hand so far and the whole. False with the reason on a
  // failure, false without one after Abort.
  using Progress = std::function<void(std::uint64_t done, std::uint64_t whole)>;
  bool FetchAll(const Progress& progress, std::string* why);

  // One file whole (url to path), checked against its SHA-256 and size when
  // given; false on any failure or after Abort.
  bool FetchFile(const std::string& url, const std::string& path, const std::string& sha256, std::uint64_t size,
                 bool* outOfSpace);

  // Bytes [offset, offset + length) of `url` into `path` with one range
  // request (an answer other than 206 fails); false on any failure or after
  // Abort. The pages of a paged manifest come this way (page_fetch.h).
  bool FetchSpan(const std::string& url, const std::string& path, std::uint64_t offset, std::uint64_t length,
                 bool* outOfSpace);

  // The decoded bytes of a fetched chunk, checked against its id; false when
  // no fetched range holds it intact.
  bool ReadChunk(const chunks::ChunkRef& chunk, std::vector<unsigned char>* bytes);
  // Closes the range file ReadChunk keeps open (Windows deletes no open file).
  void CloseReaders();

  // The file whose fetch first found the disk full, "" when none did.
  std::string DiskFullPath() const;

  // Ends the work (any thread): the running transfers at their next block.
  void Abort();
  bool Aborted() const { return aborted_; }

 private:
  struct Range {
    std::uint32_t pack = 0;
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
    std::string path;                 // its file in the store
    std::vector<std::size_t> chunks;  // indexes into chunks_
  };
  struct Readers;

  bool FetchRange(const Range& range, int slot, std::string* why);
  // The range file holds every chunk planned in it, each decoding to its id.
  bool RangeChecksOut(const Range& range) const;
  // slot: which of the two transfers (0 or 1) this is.
  bool Fetch(int slot, const std::string& url, const std::string& path, int64_t offset, int64_t length,
             const std::string& sha256, uint64_t size, bool* outOfSpace);
  void AbortTransfers();
  bool Ending() const { return aborted_ || failed_; }

  std::vector<std::string> mirrors_;
  std::vector<std::string> packs_;
  std::vector<FetchChunk> chunks_;
  std::vector<Range> ranges_;  // sorted by pack, then begin
  std::uint64_t storedBytes_ = 0;
  std::unique_ptr<Readers> readers_;
  std::atomic<bool> aborted_{false};
  std::atomic<bool> failed_{false};  // a range failed: the other transfer ends too
  mutable CriticalSection managerLock_;
  CDownManager* managers_[2] = {nullptr, nullptr};  // the running transfers, under managerLock_
  std::string diskFullPath_;                        // under managerLock_
};

// Removes the store folder and what it holds (kept ranges, rebuilt files).
void RemoveChunkStore();
