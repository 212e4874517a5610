#pragma once
// The chunks of a release, each stored once however many files and versions
// use it: a chunk not seen before is compressed and appended to the open
// pack of the version being added; a chunk seen before is found in the index
// and only referenced. The index keeps about 100 bytes per distinct chunk
// (some 6 MiB per GiB of distinct content), nothing of the chunks' bytes.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "chunks/chunk_codec.h"
#include "chunks/chunk_id.h"
#include "handles/file_handles.h"
#include "chunks/manifest_format.h"

namespace chunks {

struct ChunkStoreFigures {
  std::uint64_t chunksSeen = 0;      // references handed out
  std::uint64_t chunksStored = 0;    // distinct chunks
  std::uint64_t rawBytesSeen = 0;    // of every reference
  std::uint64_t rawBytesStored = 0;  // of the distinct chunks
  std::uint64_t packBytes = 0;       // the packs on disk, headers included
};

class ChunkStore {
 public:
  // Packs are written under `releaseFolder` with the names of pack_layout.h.
  ChunkStore(std::filesystem::path releaseFolder, std::string product, std::uint64_t packLimit = kPackLimitDefault);

  // New chunks from now on go into packs of this version.
  void BeginVersion(const std::string& version);
  // Stores the bytes unless an equal chunk is stored already; `ref` gets the
  // chunk's id, size and place (its file offset is the caller's).
  bool Add(const unsigned char* data, std::size_t size, ChunkRef* ref);
  // Closes the version's open pack (checking that its last write landed).
  bool EndVersion();

  // Every pack written so far, in order (the manifests' pack table).
  const std::vector<PackRef>& Packs() const { return packs_; }
  const ChunkStoreFigures& Figures() const { return figures_; }
  const std::string& Error() const { return error_; }

  // A pack is closed and the next one begun once it holds this much.
  static constexpr std::uint64_t kPackLimitDefault = 1ULL << 30;

 private:
  struct Place {
    std::uint32_t pack;
    std::uint32_t storedSize;
    std::uint64_t packOffset;
    ChunkCodec codec;
  };
  struct IdHash {
    std::size_t operator()(const ChunkId& id) const;
  };
  bool Fail(const std::string& message);
  bool OpenPack();

  std::filesystem::path folder_;
  std::string product_;
  std::uint64_t packLimit_;
  std::string version_;
  unsigned packNumber_ = 0;  // of the version
  StdioFile pack_;
  std::vector<PackRef> packs_;
  std::unordered_map<ChunkId, Place, IdHash> index_;
  ChunkEncoder encoder_;
  std::vector<unsigned char> stored_;
  ChunkStoreFigures figures_;
  std::string error_;
};

}  // namespace chunks
