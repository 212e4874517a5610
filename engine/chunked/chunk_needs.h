#pragma once
// What a chunked update needs, from the manifests of the installed and the
// server's version and the files at hand: which files of the new version
// must be rebuilt, where each chunk of them can come from (a local file
// whose bytes checked out, else the pack that stores it), and the stored
// chunks to fetch, each once. Both manifests are read as streams; what is
// kept is a few words per chunk of the installed files and per chunk to
// fetch, and a path and MD5 per installed file, whatever the files' sizes.
// Portable.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "chunks/manifest_format.h"
#include "chunks/range_plan.h"

// A chunk of a trusted local file.
struct LocalChunk {
  std::uint64_t prefix = 0;  // the id's first 8 bytes (the full id is checked when the bytes are read)
  std::uint32_t file = 0;    // index into ChunkNeeds::trustedFiles
  std::uint32_t size = 0;
  std::uint64_t offset = 0;  // in that file
};

// A stored chunk to fetch: where it lies and what it must decode to.
struct FetchChunk {
  chunks::StoredSpan stored;
  chunks::ChunkId id{};
  std::uint32_t size = 0;  // decoded
  chunks::ChunkCodec codec = chunks::ChunkCodec::kStored;
};

struct RebuildFile {
  std::string path;       // as the manifest has it ("/" separated)
  std::string localPath;  // where it lives in the game folder
  std::string md5;
  std::uint64_t size = 0;
};

struct ChunkNeeds {
  std::vector<std::string> packs;         // the server manifest's pack names, by index
  std::vector<std::string> trustedFiles;  // installed files read for a needed chunk, MD5 the installed one's
  std::vector<LocalChunk> localChunks;    // sorted by prefix
  std::vector<RebuildFile> rebuild;       // files of the new version changed or added by the step, or missing
  std::vector<FetchChunk> fetch;          // stored forms no trusted file holds, each once, in manifest order
  std::uint64_t localBytes = 0;           // bytes of the rebuilt files found locally
  std::uint64_t fetchedBytes = 0;         // stored bytes to fetch

  // The trusted local chunk that may be `id` (its bytes are to be checked), or null.
  const LocalChunk* FindLocal(const chunks::ChunkId& id) const;
  // The stored spans of `fetch`, for chunks::PlanRanges.
  std::vector<chunks::StoredSpan> FetchSpans() const;
};

// Where a file of a manifest lives in the game folder; "" for a path the
// engine does not write.
using FileLocation = std::function<std::string(const chunks::ManifestFile& file)>;
// Whether a local file is there (its bytes are not read).
using LocalExists = std::function<bool(const std::string& localPath)>;
// The MD5 (32 lower-case hex digits) of a local file, "" when there is none
// or it cannot be read. Asked at most once per path, and only of installed
// files holding a chunk that a rebuilt file needs.
using LocalMd5 = std::function<std::string(const std::string& localPath)>;

// Whether a local file may hold bytes that neither manifest describes: one
// that an interrupted step was moving into place (moves_record.h).
using Unsettled = std::function<bool(const std::string& localPath)>;

// A file with the same MD5 in both manifests is kept as it is when it is on
// the disk (trusted as the patches trust it, never read); the others of the
// new version are rebuilt. An unsettled file is trusted by neither manifest:
// it is read (once) and kept only when it already has the new version's
// MD5, and it gives chunks only when it has the installed one's. False with
// the reason when either manifest is refused by the reader.
bool PlanChunkNeeds(chunks::ByteSource& installed, chunks::ByteSource& server, const FileLocation& fileLocation,
                    const LocalExists& localExists, const LocalMd5& localMd5, ChunkNeeds* needs, std::string* error,
                    const Unsettled& unsettled = Unsettled());
