/*
 * Turns the chunks an update lacks into joined pack ranges, each with its store file and the
 * indexes of the chunks it holds, then fetches them and serves single chunks back from them. Plan
 * must run before FetchAll, and FetchAll before ReadChunk. FetchAll runs two slots that claim
 * ranges from a shared counter. A range already in the store is reused when all its chunks verify;
 * otherwise FetchRange tries mirrors in turn through Fetch. Fetch registers its downloader per
 * slot under managerLock_ so that Abort, or the first failure, can stop the other transfer.
 * failed_ and aborted_ end every loop.
 */
#include "chunked/range_fetch.h"

#include <algorithm>
#include <cstdio>
#include <thread>
#include <utility>

#include "chunked/chunk_file_io.h"
#include "chunks/chunk_codec.h"
#include "chunks/range_plan.h"
#include "transfer/down_manager.h"

namespace {

// Each attempt asks the next mirror, wrapping around: with a single mirror, both attempts ask it.
constexpr int kAttempts = 2;

void ProgressCallback(void*, CDownManager*, int64_t, int64_t, int) {
  // The ranges are small: the owner's bar moves per range.
}

}  // namespace

// The state ReadChunk keeps between calls, made on first use and dropped by CloseReaders.
struct RangeFetch::Readers {
  KeptOpenFile range;
  chunks::ChunkDecoder decoder;
  std::vector<unsigned char> stored;
};

// Names are gathered first and the search handle is released before any delete. Subfolders are
// skipped, and no delete's result is reported.
void RemoveChunkStore() {
  WIN32_FIND_DATAA found;
  FindHandle search(FindFirstFileA((std::string(kChunkStoreFolder) + "\\*").c_str(), &found));
  if (search) {
    std::vector<std::string> files;
    do {
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) files.push_back(found.cFileName);
    } while (FindNextFileA(search.get(), &found));
    search.reset();
    for (const std::string& name : files) DeleteFileA((std::string(kChunkStoreFolder) + "\\" + name).c_str());
  }
  RemoveDirectoryA(kChunkStoreFolder);
}

RangeFetch::RangeFetch(std::vector<std::string> mirrors) : mirrors_(std::move(mirrors)) {}

RangeFetch::~RangeFetch() = default;

bool RangeFetch::Plan(const std::vector<std::string>& packs, const std::vector<FetchChunk>& chunks, std::string* why) {
  packs_ = packs;
  chunks_ = chunks;
  failed_ = false;  // a plan of its own: an earlier failure is done with
  ranges_.clear();
  storedBytes_ = 0;
  std::vector<chunks::StoredSpan> spans;
  spans.reserve(chunks_.size());
  for (const FetchChunk& chunk : chunks_) spans.push_back(chunk.stored);
  // A range's store name is made from its pack, begin and end. A later run that plans the same
  // range therefore looks at the same file, which FetchAll reuses when it checks out.
  for (const chunks::PackRange& planned : chunks::PlanRanges(std::move(spans))) {
    Range range;
    range.pack = planned.pack;
    range.begin = planned.begin;
    range.end = planned.end;
    char name[128];
    std::snprintf(name, sizeof name, "%s\\%u-%llu-%llu.range", kChunkStoreFolder, planned.pack,
                  static_cast<unsigned long long>(planned.begin), static_cast<unsigned long long>(planned.end));
    range.path = name;
    ranges_.push_back(range);
    storedBytes_ += planned.end - planned.begin;
  }
  // True for ranges wholly before the span, so lower_bound gives the first range of its pack
  // ending past its offset. For example, ranges [0,100) and [200,300) of pack 1 with a span at 250
  // give the second.
  auto before = [](const Range& range, const chunks::StoredSpan& span) {
    return range.pack < span.pack || (range.pack == span.pack && range.end <= span.offset);
  };
  for (size_t i = 0; i < chunks_.size(); ++i) {
    const chunks::StoredSpan& span = chunks_[i].stored;
    const auto at = std::lower_bound(ranges_.begin(), ranges_.end(), span, before);
    // Only the span's start is compared with the found range. The pack index must also name one of
    // packs_.
    if (at == ranges_.end() || at->pack != span.pack || at->begin > span.offset || span.pack >= packs_.size()) {
      *why = "a planned chunk lies in no range";
      return false;
    }
    at->chunks.push_back(i);
  }
  return true;
}

// Reads each planned chunk at its offset relative to range.begin, decodes it and compares it with
// its id. A missing file, a failed read or decode, a mismatch, or an Abort makes the whole range
// count as absent.
bool RangeFetch::RangeChecksOut(const Range& range) const {
  const OwnedFile file(std::fopen(range.path.c_str(), "rb"));
  if (!file) return false;
  chunks::ChunkDecoder decoder;
  std::vector<unsigned char> stored;
  std::vector<unsigned char> decoded;
  std::string error;
  for (const size_t index : range.chunks) {
    const FetchChunk& chunk = chunks_[index];
    if (aborted_ || !ReadAt(file.get(), chunk.stored.offset - range.begin, &stored, chunk.stored.size) ||
        !decoder.Decode(chunk.codec, stored.data(), stored.size(), chunk.size, &decoded, &error) ||
        !SameBytes(chunk.id, decoded))
      return false;
  }
  return true;
}

bool RangeFetch::FetchAll(const Progress& progress, std::string* why) {
  CreateDirectoryA("update", nullptr);
  CreateDirectoryA(kChunkStoreFolder, nullptr);
  // Two transfers at a time, each taking the next range; the first failure
  // ends the other's.
  std::atomic<size_t> next{0};
  std::atomic<uint64_t> done{0};
  CriticalSection failureLock;
  std::string failure;
  // Every range index is claimed by exactly one slot. A range that already checks out in the store
  // costs no transfer.
  auto fetchRanges = [&](int slot) {
    for (size_t i = next++; i < ranges_.size() && !Ending(); i = next++) {
      const Range& range = ranges_[i];
      std::string reason;
      if (!RangeChecksOut(range) && !FetchRange(range, slot, &reason)) {
        CsLock hold(failureLock);
        // exchange keeps only the first failure's reason. AbortTransfers then stops the other
        // slot's running transfer, and Ending ends its loop.
        if (!failed_.exchange(true)) failure = reason;
        AbortTransfers();
        return;
      }
      done += range.end - range.begin;
      // The lock also keeps the two slots from calling progress at once.
      CsLock hold(failureLock);
      progress(done, storedBytes_);
    }
  };
  std::thread second(fetchRanges, 1);
  fetchRanges(0);
  second.join();
  // After an Abort with no failure, why is left untouched. The result is false whenever either
  // flag is set.
  if (failed_) *why = failure;
  return !Ending();
}

// Each attempt starts from a deleted file and fetches the whole range, then verifies every chunk
// in it. A full disk ends at once without asking another mirror, and the first path to fill the
// disk is recorded.
bool RangeFetch::FetchRange(const Range& range, int slot, std::string* why) {
  const std::string& pack = packs_[range.pack];
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (Ending()) return false;
    const std::string& mirror = mirrors_[static_cast<size_t>(attempt) % mirrors_.size()];
    bool outOfSpace = false;
    DeleteFileA(range.path.c_str());
    // For example, a range [4096, 8192) requests 4096 bytes from offset 4096 and expects exactly
    // that size.
    const auto length = static_cast<int64_t>(range.end - range.begin);
    if (Fetch(slot, mirror + pack, range.path, static_cast<int64_t>(range.begin), length, "",
              static_cast<uint64_t>(length), &outOfSpace) &&
        RangeChecksOut(range))
      return true;
    DeleteFileA(range.path.c_str());
    if (outOfSpace) {
      {
        CsLock hold(managerLock_);
        if (diskFullPath_.empty()) diskFullPath_ = range.path;
      }
      *why = "disk full while fetching " + pack;
      return false;
    }
  }
  *why = "the chunks at " + std::to_string(range.begin) + "-" + std::to_string(range.end - 1) + " of " + pack +
         " could not be fetched intact from " + std::to_string(kAttempts) + " attempts";
  return false;
}

bool RangeFetch::FetchFile(const std::string& url, const std::string& path, const std::string& sha256, uint64_t size,
                           bool* outOfSpace) {
  return Fetch(0, url, path, 0, 0, sha256, size, outOfSpace);
}

bool RangeFetch::FetchSpan(const std::string& url, const std::string& path, std::uint64_t offset, std::uint64_t length,
                           bool* outOfSpace) {
  return Fetch(0, url, path, static_cast<int64_t>(offset), static_cast<int64_t>(length), "", length, outOfSpace);
}

// The manager is registered only after the Ending check, under the same lock AbortTransfers takes.
// It is unregistered before it goes out of scope, so managers_ never points at a finished manager.
bool RangeFetch::Fetch(int slot, const std::string& url, const std::string& path, int64_t offset, int64_t length,
                       const std::string& sha256, uint64_t size, bool* outOfSpace) {
  if (mirrors_.empty()) return false;
  CDownManager manager;
  manager.Setup(url.c_str(), path.c_str(), this, &ProgressCallback, 0, "");
  manager.SetExpectedSha256(sha256);
  manager.SetExpectedSize(size);
  manager.SetRange(offset, length);
  {
    CsLock hold(managerLock_);
    if (Ending()) return false;
    managers_[slot] = &manager;
  }
  manager.Run();
  {
    CsLock hold(managerLock_);
    managers_[slot] = nullptr;
  }
  DeleteFileA(manager.TemporaryPath());  // what a failed transfer left
  *outOfSpace = manager.OutOfSpace();
  // A transfer that completes after an Abort or a failure still counts as failed.
  return manager.Status() == kDownStatusDone && !Ending();
}

// Finds the chunk's range with the same search as Plan, using the chunk's pack offset, then
// decodes the chunk from that range's file.
bool RangeFetch::ReadChunk(const chunks::ChunkRef& chunk, std::vector<unsigned char>* bytes) {
  if (!readers_) readers_ = std::make_unique<Readers>();
  auto before = [](const Range& range, const chunks::ChunkRef& ref) {
    return range.pack < ref.pack || (range.pack == ref.pack && range.end <= ref.packOffset);
  };
  const auto range = std::lower_bound(ranges_.begin(), ranges_.end(), chunk, before);
  if (range == ranges_.end() || range->pack != chunk.pack || range->begin > chunk.packOffset) return false;
  std::FILE* file = readers_->range.Of(range->path);
  std::string error;
  return file && ReadAt(file, chunk.packOffset - range->begin, &readers_->stored, chunk.storedSize) &&
         readers_->decoder.Decode(chunk.codec, readers_->stored.data(), readers_->stored.size(), chunk.size, bytes,
                                  &error) &&
         SameBytes(chunk.id, *bytes);
}

void RangeFetch::CloseReaders() { readers_.reset(); }

std::string RangeFetch::DiskFullPath() const {
  CsLock hold(managerLock_);
  return diskFullPath_;
}

// aborted_ is set before taking the lock. A Fetch that registers afterwards sees it and returns,
// and one registered earlier is aborted here.
void RangeFetch::Abort() {
  aborted_ = true;
  AbortTransfers();
}

void RangeFetch::AbortTransfers() {
  CsLock hold(managerLock_);
  for (CDownManager* manager : managers_) {
    if (manager) manager->Abort();
  }
}
