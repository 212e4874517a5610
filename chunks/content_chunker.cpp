#include "chunks/content_chunker.h"

#include <array>

namespace chunks {
namespace {

// 256 random 64-bit values, made by splitmix64 from a fixed seed: the same
// table in every build, so every builder cuts the same bytes the same way.
constexpr std::array<std::uint64_t, 256> MakeGearTable() {
  std::array<std::uint64_t, 256> table{};
  std::uint64_t state = 0x7465737361726961ULL;
  for (auto& value : table) {
    state += 0x9e3779b97f4a7c15ULL;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    value = z ^ (z >> 31);
  }
  return table;
}

constexpr std::array<std::uint64_t, 256> kGear = MakeGearTable();

// The hash shifts left, so its high bits depend on the most recent 64 bytes:
// the masks test high bits. 14 bits for a 16 KiB average, 16 before it, 12 after.
constexpr std::uint64_t kMaskStrict = 0xFFFF000000000000ULL;  // 16 bits
constexpr std::uint64_t kMaskLoose = 0xFFF0000000000000ULL;   // 12 bits
static_assert(kAverageChunk == 16 * 1024, "the masks belong to the average");

}  // namespace

std::size_t NextCut(const unsigned char* data, std::size_t size) {
  if (size <= kMinChunk) return size;
  const std::size_t end = size < kMaxChunk ? size : kMaxChunk;
  const std::size_t middle = end < kAverageChunk ? end : kAverageChunk;
  std::uint64_t hash = 0;
  // The bytes before the minimum never cut, but the hash window (64 bytes)
  // must be full at the first candidate.
  std::size_t i = kMinChunk - 64;
  for (; i < kMinChunk; ++i) hash = (hash << 1) + kGear[data[i]];
  for (; i < middle; ++i) {
    hash = (hash << 1) + kGear[data[i]];
    if ((hash & kMaskStrict) == 0) return i + 1;
  }
  for (; i < end; ++i) {
    hash = (hash << 1) + kGear[data[i]];
    if ((hash & kMaskLoose) == 0) return i + 1;
  }
  return end;
}

}  // namespace chunks
