#pragma once
// Which bytes of which packs a client asks for: the stored forms of the
// chunks it lacks, sorted, each fetched once, adjacent ones joined into one
// range request (a gap of up to `maxGap` bytes is fetched along rather than
// paying for another request), no request longer than `maxRange` bytes
// unless a single stored chunk is.
//
// And which chunks a client has: the ids of the chunks of the files it holds,
// kept as their first 8 bytes in a sorted array (8 bytes per chunk, whatever
// the game's size). A match only says where to look: the local bytes are
// used after their SHA-256 matched the full id.
#include <cstdint>
#include <string>
#include <vector>

#include "chunks/chunk_id.h"

namespace chunks {

struct StoredSpan {
  std::uint32_t pack = 0;
  std::uint64_t offset = 0;
  std::uint32_t size = 0;
};

struct PackRange {
  std::uint32_t pack = 0;
  std::uint64_t begin = 0;
  std::uint64_t end = 0;  // one past the last byte
};

inline constexpr std::uint64_t kDefaultMaxGap = 0;
inline constexpr std::uint64_t kDefaultMaxRange = 16ULL << 20;

std::vector<PackRange> PlanRanges(std::vector<StoredSpan> spans, std::uint64_t maxGap = kDefaultMaxGap,
                                  std::uint64_t maxRange = kDefaultMaxRange);

// The value of the Range header asking for the range: "bytes=A-B".
std::string RangeHeaderValue(const PackRange& range);

class ChunkPrefixSet {
 public:
  void Add(const ChunkId& id);
  // Sorts and drops duplicates; Add after this needs another Seal.
  void Seal();
  bool MayHave(const ChunkId& id) const;
  std::size_t Size() const { return prefixes_.size(); }

 private:
  static std::uint64_t PrefixOf(const ChunkId& id);
  std::vector<std::uint64_t> prefixes_;
};

}  // namespace chunks
