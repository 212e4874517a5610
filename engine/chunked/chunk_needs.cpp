#include "chunked/chunk_needs.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

namespace {

std::uint64_t PrefixOf(const chunks::ChunkId& id) {
  std::uint64_t prefix = 0;
  for (int i = 0; i < 8; ++i) prefix = (prefix << 8) | id[static_cast<std::size_t>(i)];
  return prefix;
}

bool Refused(const chunks::ManifestReader& reader, const char* which, std::string* error) {
  *error = std::string(which) + " manifest: " + reader.Error();
  return false;
}

class Md5Cache {
 public:
  explicit Md5Cache(const LocalMd5& localMd5) : localMd5_(localMd5) {}
  const std::string& Of(const std::string& path) {
    static const std::string kNone;
    if (path.empty()) return kNone;
    auto found = known_.find(path);
    if (found == known_.end()) found = known_.emplace(path, localMd5_(path)).first;
    return found->second;
  }

 private:
  const LocalMd5& localMd5_;
  std::map<std::string, std::string> known_;
};

}  // namespace

const LocalChunk* ChunkNeeds::FindLocal(const chunks::ChunkId& id) const {
  const std::uint64_t prefix = PrefixOf(id);
  const auto at = std::lower_bound(localChunks.begin(), localChunks.end(), prefix,
                                   [](const LocalChunk& chunk, std::uint64_t value) { return chunk.prefix < value; });
  return at != localChunks.end() && at->prefix == prefix ? &*at : nullptr;
}

std::vector<chunks::StoredSpan> ChunkNeeds::FetchSpans() const {
  std::vector<chunks::StoredSpan> spans;
  spans.reserve(fetch.size());
  for (const FetchChunk& chunk : fetch) spans.push_back(chunk.stored);
  return spans;
}

bool PlanChunkNeeds(chunks::ByteSource& installed, chunks::ByteSource& server, const FileLocation& fileLocation,
                    const LocalMd5& localMd5, ChunkNeeds* needs, std::string* error) {
  ChunkNeeds planned;
  Md5Cache md5(localMd5);

  // The installed version: the chunks of every file whose bytes are still
  // what that version shipped. A file changed since (or missing) gives none.
  chunks::ManifestReader old(installed);
  chunks::ManifestHeader header;
  if (!old.ReadHeader(&header)) return Refused(old, "installed", error);
  chunks::ManifestFile file;
  chunks::ChunkRef chunk;
  while (old.NextFile(&file)) {
    const std::string local = fileLocation(file);
    if (file.size == 0 || local.empty() || md5.Of(local) != file.md5) continue;
    const auto index = static_cast<std::uint32_t>(planned.trustedFiles.size());
    planned.trustedFiles.push_back(local);
    while (old.NextChunk(&chunk)) planned.localChunks.push_back({PrefixOf(chunk.id), index, chunk.size, chunk.fileOffset});
    if (!old.Error().empty()) return Refused(old, "installed", error);
  }
  if (!old.Finish()) return Refused(old, "installed", error);
  std::stable_sort(planned.localChunks.begin(), planned.localChunks.end(),
                   [](const LocalChunk& a, const LocalChunk& b) { return a.prefix < b.prefix; });

  // The server's version: every file whose local bytes differ is rebuilt,
  // each of its chunks from a trusted file when one has it, else fetched.
  chunks::ManifestReader next(server);
  if (!next.ReadHeader(&header)) return Refused(next, "server", error);
  for (const chunks::PackRef& pack : header.packs) planned.packs.push_back(pack.name);
  std::set<std::pair<std::uint32_t, std::uint64_t>> fetching;  // pack, offset
  while (next.NextFile(&file)) {
    const std::string local = fileLocation(file);
    if (local.empty() || md5.Of(local) == file.md5) continue;  // unchanged, or never written by the engine
    planned.rebuild.push_back({file.path, local, file.md5, file.size});
    while (next.NextChunk(&chunk)) {
      if (planned.FindLocal(chunk.id)) {
        planned.localBytes += chunk.size;
      } else if (fetching.insert({chunk.pack, chunk.packOffset}).second) {
        planned.fetch.push_back({{chunk.pack, chunk.packOffset, chunk.storedSize}, chunk.id, chunk.size, chunk.codec});
        planned.fetchedBytes += chunk.storedSize;
      }
    }
    if (!next.Error().empty()) return Refused(next, "server", error);
  }
  if (!next.Finish()) return Refused(next, "server", error);
  *needs = std::move(planned);
  return true;
}
