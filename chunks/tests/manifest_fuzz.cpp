// libFuzzer target: any bytes read as a chunk manifest. Besides not crashing
// (under ASan/UBSan), whatever reads back whole must obey the rules the
// engine relies on: chunks in order, each within its bounds and its pack.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "chunks/content_chunker.h"
#include "chunks/manifest_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  chunks::MemorySource source(data, size);
  chunks::ManifestReader reader(source);
  chunks::ManifestHeader header;
  if (!reader.ReadHeader(&header)) return 0;
  chunks::ManifestFile file;
  while (reader.NextFile(&file)) {
    std::uint64_t covered = 0;
    chunks::ChunkRef chunk;
    while (reader.NextChunk(&chunk)) {
      if (chunk.fileOffset != covered || chunk.size == 0 || chunk.size > chunks::kMaxChunk) std::abort();
      if (chunk.pack >= header.packs.size()) std::abort();
      if (chunk.packOffset + chunk.storedSize > header.packs[chunk.pack].size) std::abort();
      covered += chunk.size;
    }
    if (reader.Error().empty() && covered != file.size) std::abort();
  }
  reader.Finish();
  return 0;
}
