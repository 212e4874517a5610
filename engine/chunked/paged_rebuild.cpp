/*
 * Rebuilds one file by walking its plan from offset zero. At each position it takes the copy span
 * that starts there, else the chunk record that starts there, and hands the bytes to the sink in
 * file order. A chunk comes from the local file when a held local chunk's bytes match its id,
 * otherwise from the fetched ranges.
 */
#include "chunked/paged_rebuild.h"

#include <algorithm>

#include "chunked/chunk_file_io.h"

namespace {

// A copied region goes in pieces of this size: one piece in memory at a time.
constexpr std::uint64_t kCopyPiece = 1 << 20;

}  // namespace

bool RebuildFromPlan(const PagedRebuild& plan, std::FILE* local, const FetchedChunk& fetched, const RebuiltBytes& sink,
                     const std::atomic<bool>& stop, std::string* why) {
  std::vector<unsigned char> bytes;
  std::uint64_t at = 0;  // bytes of the file written so far
  std::size_t copy = 0;
  std::size_t chunk = 0;
  const std::string& name = plan.file.path;
  while (at < plan.file.size) {
    if (stop) return false;
    // Copies win over chunks at the same offset. Both lists are in file order, so each cursor only
    // moves forward.
    if (copy < plan.copies.size() && plan.copies[copy].newOffset == at) {
      const CopySpan& span = plan.copies[copy];
      // Pieces are at most kCopyPiece: a 2.5 MiB span is read as 1, 1 and 0.5 MiB.
      for (std::uint64_t done = 0; done < span.size; done += bytes.size()) {
        if (stop) return false;
        const std::uint64_t piece = std::min(kCopyPiece, span.size - done);
        if (!local || !ReadAt(local, span.oldOffset + done, &bytes, static_cast<std::size_t>(piece))) {
          *why = "the local form of " + name + " cannot be read";
          return false;
        }
        if (!sink(bytes, why)) return false;
      }
      at += span.size;
      ++copy;
      continue;
    }
    // Neither a copy nor a chunk starts where the written bytes end, so the plan has a gap here.
    if (chunk >= plan.chunks.size() || plan.chunks[chunk].fileOffset != at) {
      *why = "the pages of " + name + " do not cover it";
      return false;
    }
    const chunks::ChunkRef& ref = plan.chunks[chunk];
    const LocalChunk* held = plan.FindLocal(ref.id);
    // A local chunk is used only when its read succeeds and its bytes match the id. Any failure
    // falls back to the fetched chunk.
    const bool fromLocal = held && local && ReadAt(local, held->offset, &bytes, held->size) && SameBytes(ref.id, bytes);
    if (!fromLocal && !fetched(ref, &bytes)) {
      *why = "chunk " + chunks::HexOf(ref.id) + " of " + name + " is neither in its local form nor fetched";
      return false;
    }
    if (!sink(bytes, why)) return false;
    at += ref.size;
    ++chunk;
  }
  // Reaching the file's size with copies or chunks left over means the pieces run past the end.
  if (copy != plan.copies.size() || chunk != plan.chunks.size()) {
    *why = "the pages of " + name + " cover more than it";
    return false;
  }
  return true;
}
