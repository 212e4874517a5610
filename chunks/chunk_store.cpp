/*
 * Chunks are stored once each, keyed by their SHA-256. Add answers a known chunk from index_;
 * otherwise it encodes the chunk, appends it to the version's open pack and records its place.
 * BeginVersion must come before the first new chunk of a version, and EndVersion closes that
 * version's last pack. packs_ grows across every version, so a Place's pack index stays valid for
 * the whole run. error_ keeps the first failure only.
 */
#include "chunks/chunk_store.h"

#include <cstring>
#include <utility>

#include "chunks/pack_layout.h"
#include "chunks/path_file.h"

namespace chunks {

std::size_t ChunkStore::IdHash::operator()(const ChunkId& id) const {
  std::size_t value;
  // The hash is taken from the first sizeof(size_t) bytes of the digest.
  std::memcpy(&value, id.data(), sizeof value);  // a SHA-256 is evenly spread already
  return value;
}

ChunkStore::ChunkStore(std::filesystem::path releaseFolder, std::string product, std::uint64_t packLimit)
    : folder_(std::move(releaseFolder)), product_(std::move(product)), packLimit_(packLimit) {}

bool ChunkStore::Fail(const std::string& message) {
  if (error_.empty()) error_ = message;
  return false;
}

void ChunkStore::BeginVersion(const std::string& version) {
  version_ = version;
  // Pack numbers restart with each version, so the first pack of every version is number 1.
  packNumber_ = 0;
}

bool ChunkStore::OpenPack() {
  const std::string name = PackName(product_, version_, ++packNumber_);
  const std::filesystem::path path = folder_ / std::filesystem::u8path(name);
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  pack_ = StdioFile(OpenPathFile(path, "wb"));
  // The header is written first and counted in the pack's size, so chunk offsets are positions in
  // the file.
  if (!pack_ || std::fwrite(kPackMagic, 1, kPackHeaderSize, pack_.get()) != kPackHeaderSize) {
    return Fail("cannot write the pack \"" + name + "\"");
  }
  packs_.push_back({name, kPackHeaderSize});
  figures_.packBytes += kPackHeaderSize;
  return true;
}

bool ChunkStore::Add(const unsigned char* data, std::size_t size, ChunkRef* ref) {
  ref->id = ChunkIdOf(data, size);
  ref->size = static_cast<std::uint32_t>(size);
  ++figures_.chunksSeen;
  figures_.rawBytesSeen += size;
  const auto found = index_.find(ref->id);
  // The index is searched before the version check, so a known chunk is referenced even outside a
  // version. It counts as seen but not stored.
  if (found != index_.end()) {
    ref->pack = found->second.pack;
    ref->packOffset = found->second.packOffset;
    ref->storedSize = found->second.storedSize;
    ref->codec = found->second.codec;
    return true;
  }
  if (version_.empty()) return Fail("a chunk added outside a version");
  // A pack is only closed once it has already reached the limit, so it can exceed packLimit_ by
  // one chunk. For example, a pack at limit + 10 bytes is closed and the chunk goes into a new
  // pack.
  if (pack_ && packs_.back().size >= packLimit_ && !EndVersion()) return false;
  if (!pack_ && !OpenPack()) return false;
  const ChunkCodec codec = encoder_.Encode(data, size, &stored_);
  PackRef& pack = packs_.back();
  if (std::fwrite(stored_.data(), 1, stored_.size(), pack_.get()) != stored_.size()) {
    return Fail("cannot write the pack \"" + pack.name + "\" (is the disk full?)");
  }
  // The offset is the pack's size before this write, which is where the chunk's stored bytes
  // begin.
  const Place place{static_cast<std::uint32_t>(packs_.size() - 1), static_cast<std::uint32_t>(stored_.size()),
                    pack.size, codec};
  pack.size += stored_.size();
  index_.emplace(ref->id, place);
  ref->pack = place.pack;
  ref->packOffset = place.packOffset;
  ref->storedSize = place.storedSize;
  ref->codec = codec;
  ++figures_.chunksStored;
  figures_.rawBytesStored += size;
  figures_.packBytes += stored_.size();
  return true;
}

bool ChunkStore::EndVersion() {
  // When no pack is open, for example because every chunk of the version was already known, there
  // is nothing to close.
  if (!pack_) return true;
  if (!pack_.CloseChecked()) return Fail("cannot write the pack \"" + packs_.back().name + "\" (is the disk full?)");
  return true;
}

}  // namespace chunks
