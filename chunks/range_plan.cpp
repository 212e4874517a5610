/*
 * Turns the stored spans a client lacks into few byte ranges per pack and their Range header
 * values. It also keeps a sorted set of 8-byte id prefixes to look up chunks at hand.
 */
#include "chunks/range_plan.h"

#include <algorithm>

namespace chunks {

std::vector<PackRange> PlanRanges(std::vector<StoredSpan> spans, std::uint64_t maxGap, std::uint64_t maxRange) {
  // Sorting by pack, then by offset, lets each span be checked only against the last range.
  std::sort(spans.begin(), spans.end(), [](const StoredSpan& a, const StoredSpan& b) {
    return a.pack != b.pack ? a.pack < b.pack : a.offset < b.offset;
  });
  std::vector<PackRange> ranges;
  for (const StoredSpan& span : spans) {
    if (span.size == 0) continue;
    const std::uint64_t end = span.offset + span.size;
    if (!ranges.empty()) {
      PackRange& last = ranges.back();
      // Joined when it starts within the gap after the last range (or inside
      // it: the same chunk needed twice) and the joined range stays short.
      const bool near = last.pack == span.pack && span.offset <= last.end + maxGap;
      // Example with maxGap 0: the last range is [8, 1008) and the span is 500 bytes at 1008. They
      // join into [8, 1508) when 1500 ≤ maxRange.
      if (near && std::max(last.end, end) - last.begin <= maxRange) {
        last.end = std::max(last.end, end);
        continue;
      }
      if (near && end <= last.end) continue;  // wholly inside the last range
    }
    ranges.push_back({span.pack, span.offset, end});
  }
  return ranges;
}

std::string RangeHeaderValue(const PackRange& range) {
  // The header's end is inclusive, so [8, 1508) gives "bytes=8-1507".
  return "bytes=" + std::to_string(range.begin) + "-" + std::to_string(range.end - 1);
}

std::uint64_t ChunkPrefixSet::PrefixOf(const ChunkId& id) {
  std::uint64_t prefix = 0;
  // Big-endian, so the prefixes sort in the same order as the ids' first bytes.
  for (int i = 0; i < 8; ++i) prefix = (prefix << 8) | id[static_cast<std::size_t>(i)];
  return prefix;
}

void ChunkPrefixSet::Add(const ChunkId& id) { prefixes_.push_back(PrefixOf(id)); }

void ChunkPrefixSet::Seal() {
  std::sort(prefixes_.begin(), prefixes_.end());
  prefixes_.erase(std::unique(prefixes_.begin(), prefixes_.end()), prefixes_.end());
  prefixes_.shrink_to_fit();
}

bool ChunkPrefixSet::MayHave(const ChunkId& id) const {
  // Needs Seal first, because binary_search requires the sorted order.
  return std::binary_search(prefixes_.begin(), prefixes_.end(), PrefixOf(id));
}

}  // namespace chunks
