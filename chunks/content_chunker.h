#pragma once
// Content-defined chunking: a gear rolling hash cuts a byte stream where its
// content says, so an insertion or removal moves only the cuts around it and
// the chunks before and after keep their bytes (and their digests).
//
// Cuts fall between kMinChunk and kMaxChunk bytes from the chunk's start and
// average about kAverageChunk: below the average a stricter mask (two more
// bits) makes a cut rarer, above it a looser one (two fewer bits) makes it
// likelier, which keeps sizes close to the average.
//
// The sizes were chosen by measurement (bench/chunks/run-chunk-builder-bench.sh,
// docs/performance-journal.md "Chunked releases"): with a 64 KiB average a client
// fetched 1.8 to 2.0 times the compressed size of the bytes that really
// changed, with 32 KiB 1.47 times, with 16 KiB 1.2 to 1.3 times, for a
// manifest of 4 bytes per KiB of game instead of 1.
#include <cstddef>
#include <cstdint>

namespace chunks {

inline constexpr std::size_t kMinChunk = 4 * 1024;
inline constexpr std::size_t kAverageChunk = 16 * 1024;
inline constexpr std::size_t kMaxChunk = 64 * 1024;

// The length of the chunk that starts at `data`: the first cut point at or
// after kMinChunk, at most kMaxChunk and at most `size`. With fewer than
// kMaxChunk bytes left the caller passes all of them and `size` is returned
// when no cut is found (the end of the stream ends the chunk).
std::size_t NextCut(const unsigned char* data, std::size_t size);

}  // namespace chunks
