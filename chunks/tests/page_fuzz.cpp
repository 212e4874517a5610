// libFuzzer target: any bytes read as a paged manifest's root, and as a page
// of either kind against a fixed root (the first byte chooses the kind, the
// second the level the parent names). Besides not crashing (under
// ASan/UBSan), a page that parses must obey the rules the engine relies on:
// children one level below and within their pages file, chunks within their
// packs and in order, weights adding up to what the parent said.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "chunks/content_chunker.h"
#include "chunks/page_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  chunks::PageRoot root;
  std::string error;
  if (chunks::ParsePageRoot(data, size, &root, &error) && root.fileCount > 0 && !chunks::RefWithinRoot(root.top, root))
    std::abort();
  if (size < 3) return 0;
  root = chunks::PageRoot();
  root.packs = {{"chunks/a.pack", 1 << 20}, {"chunks/b.pack", 100}};
  root.pagesFiles = {{"chunks/a.pages", 1 << 16}};
  chunks::PageRef ref;
  ref.level = data[1] % 3;
  ref.weight = 1 + (data[2] % 4) * 20000;
  const chunks::PageKind kind = data[0] & 1 ? chunks::PageKind::kFileTree : chunks::PageKind::kChunkTree;
  chunks::Page page;
  if (!chunks::ParsePage(data + 3, size - 3, ref, kind, root, &page, &error)) return 0;
  std::uint64_t weight = 0;
  for (const chunks::PageRef& child : page.children) {
    if (child.level + 1 != ref.level || !chunks::RefWithinRoot(child, root)) std::abort();
    weight += child.weight;
  }
  for (const chunks::PagedFile& file : page.files) {
    if (file.size > 0 && (file.chunks.weight != file.size || !chunks::RefWithinRoot(file.chunks, root))) std::abort();
    weight += 1;
  }
  for (const chunks::ChunkRef& chunk : page.chunks) {
    if (chunk.fileOffset != weight || chunk.size == 0 || chunk.size > chunks::kMaxChunk) std::abort();
    if (chunk.packOffset + chunk.storedSize > root.packs.at(chunk.pack).size) std::abort();
    weight += chunk.size;
  }
  if (weight != ref.weight) std::abort();
  return 0;
}
