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

// An installed file: what the installed manifest says of it, and whether its
// local bytes may give chunks (asked only once a rebuilt file needs one).
struct InstalledFile {
  enum class Trust { kUnknown, kMissing, kTrusted, kUntrusted };
  std::string localPath;
  std::string md5;
  Trust trust = Trust::kUnknown;
};

// The installed files and their chunks, by the chunks' id prefixes.
class InstalledFiles {
 public:
  InstalledFiles(const LocalExists& localExists, const LocalMd5& localMd5)
      : localExists_(localExists), localMd5_(localMd5) {}

  bool Read(chunks::ManifestReader& reader, const FileLocation& fileLocation) {
    chunks::ManifestFile file;
    chunks::ChunkRef chunk;
    while (reader.NextFile(&file)) {
      const std::string local = fileLocation(file);
      if (local.empty()) continue;
      const auto index = static_cast<std::uint32_t>(files_.size());
      files_.push_back({local, file.md5});
      byPath_[local] = index;
      while (reader.NextChunk(&chunk)) chunks_.push_back({PrefixOf(chunk.id), index, chunk.size, chunk.fileOffset});
      if (!reader.Error().empty()) return false;
    }
    if (!reader.Finish()) return false;
    std::stable_sort(chunks_.begin(), chunks_.end(),
                     [](const LocalChunk& a, const LocalChunk& b) { return a.prefix < b.prefix; });
    return true;
  }

  // Whether `file` is kept as it is: the installed manifest has it at the
  // same place with the same MD5 and it is on the disk (not read).
  bool Keeps(const std::string& localPath, const std::string& md5) {
    const auto found = byPath_.find(localPath);
    if (found == byPath_.end() || files_[found->second].md5 != md5) return false;
    InstalledFile& installed = files_[found->second];
    if (installed.trust == InstalledFile::Trust::kUnknown && !localExists_(localPath))
      installed.trust = InstalledFile::Trust::kMissing;  // gives no chunk either
    return installed.trust != InstalledFile::Trust::kMissing;
  }

  // Whether the local file at `localPath`, whatever the installed manifest
  // says of it, already has `md5`: its MD5 read once (an installed file at
  // that place is then trusted by what was read).
  bool AlreadyHas(const std::string& localPath, const std::string& md5) {
    const auto installed = byPath_.find(localPath);
    if (installed != byPath_.end()) {
      Trusted(files_[installed->second]);
    } else if (localExists_(localPath)) {
      ReadMd5(localPath);
    }
    const auto read = readMd5_.find(localPath);
    return read != readMd5_.end() && !read->second.empty() && read->second == md5;
  }

  // Whether a trusted installed file holds a chunk that may be `id`; the
  // files holding it are checked (MD5) in turn until one checks out, each
  // file at most once.
  bool HoldsTrusted(const chunks::ChunkId& id) {
    const std::uint64_t prefix = PrefixOf(id);
    auto at = std::lower_bound(chunks_.begin(), chunks_.end(), prefix,
                               [](const LocalChunk& chunk, std::uint64_t value) { return chunk.prefix < value; });
    for (; at != chunks_.end() && at->prefix == prefix; ++at) {
      if (Trusted(files_[at->file])) return true;
    }
    return false;
  }

  // The trusted files and their chunks, sorted by prefix, into `needs`.
  void KeepTrusted(ChunkNeeds* needs) const {
    std::vector<std::uint32_t> trustedIndex(files_.size(), 0);
    for (std::size_t i = 0; i < files_.size(); ++i) {
      if (files_[i].trust != InstalledFile::Trust::kTrusted) continue;
      trustedIndex[i] = static_cast<std::uint32_t>(needs->trustedFiles.size());
      needs->trustedFiles.push_back(files_[i].localPath);
    }
    for (const LocalChunk& chunk : chunks_) {
      if (files_[chunk.file].trust != InstalledFile::Trust::kTrusted) continue;
      LocalChunk kept = chunk;
      kept.file = trustedIndex[chunk.file];
      needs->localChunks.push_back(kept);
    }
  }

 private:
  bool Trusted(InstalledFile& file) {
    if (file.trust == InstalledFile::Trust::kUnknown) {
      if (!localExists_(file.localPath)) {
        file.trust = InstalledFile::Trust::kMissing;
      } else {
        file.trust =
            ReadMd5(file.localPath) == file.md5 ? InstalledFile::Trust::kTrusted : InstalledFile::Trust::kUntrusted;
      }
    }
    return file.trust == InstalledFile::Trust::kTrusted;
  }

  // The MD5 of a local file that is there ("" when it cannot be read), read
  // at most once.
  const std::string& ReadMd5(const std::string& localPath) {
    auto read = readMd5_.find(localPath);
    if (read == readMd5_.end()) read = readMd5_.emplace(localPath, localMd5_(localPath)).first;
    return read->second;
  }

  const LocalExists& localExists_;
  const LocalMd5& localMd5_;
  std::vector<InstalledFile> files_;
  std::map<std::string, std::uint32_t> byPath_;
  std::vector<LocalChunk> chunks_;              // `file` indexes files_; sorted by prefix
  std::map<std::string, std::string> readMd5_;  // the local files read: path -> MD5 ("" none)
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
                    const LocalExists& localExists, const LocalMd5& localMd5, ChunkNeeds* needs, std::string* error,
                    const Unsettled& unsettled) {
  ChunkNeeds planned;

  // The installed version: where each file lives, its MD5 and its chunks.
  // No local file is read here.
  chunks::ManifestReader old(installed);
  chunks::ManifestHeader header;
  if (!old.ReadHeader(&header)) return Refused(old, "installed", error);
  InstalledFiles files(localExists, localMd5);
  if (!files.Read(old, fileLocation)) return Refused(old, "installed", error);

  // The server's version: a file the step keeps (same MD5 in both manifests,
  // on the disk) is trusted as the patches trust it; every other one is
  // rebuilt, each of its chunks from an installed file whose bytes check out
  // when one holds it, else fetched.
  chunks::ManifestReader next(server);
  if (!next.ReadHeader(&header)) return Refused(next, "server", error);
  for (const chunks::PackRef& pack : header.packs) planned.packs.push_back(pack.name);
  std::set<std::pair<std::uint32_t, std::uint64_t>> fetching;  // pack, offset
  chunks::ManifestFile file;
  chunks::ChunkRef chunk;
  while (next.NextFile(&file)) {
    const std::string local = fileLocation(file);
    if (local.empty()) continue;  // never written by the engine
    const bool kept = unsettled && unsettled(local) ? files.AlreadyHas(local, file.md5) : files.Keeps(local, file.md5);
    if (kept) continue;
    planned.rebuild.push_back({file.path, local, file.md5, file.size});
    while (next.NextChunk(&chunk)) {
      if (files.HoldsTrusted(chunk.id)) {
        planned.localBytes += chunk.size;
      } else if (fetching.insert({chunk.pack, chunk.packOffset}).second) {
        planned.fetch.push_back({{chunk.pack, chunk.packOffset, chunk.storedSize}, chunk.id, chunk.size, chunk.codec});
        planned.fetchedBytes += chunk.storedSize;
      }
    }
    if (!next.Error().empty()) return Refused(next, "server", error);
  }
  if (!next.Finish()) return Refused(next, "server", error);
  files.KeepTrusted(&planned);
  *needs = std::move(planned);
  return true;
}
