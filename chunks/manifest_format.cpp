/*
 * Writes and reads the chunk manifest record by record. The Append functions each add one record's
 * bytes; CompactChunkWriter carries the pack and end of the record before so it can leave out a
 * place that follows on. ManifestReader pulls bytes from a ByteSource and tracks the current file,
 * how much of it its chunks cover, the pack sizes from the header and the compact form's last
 * place, checking every number against them before handing it out; after its first failure every
 * public call returns false.
 */
#include "chunks/manifest_format.h"

#include <cstring>

#include "chunks/byte_codec.h"
#include "chunks/content_chunker.h"
#include "chunks/pack_layout.h"

namespace chunks {
namespace {

constexpr unsigned char kTagCodecMask = kCompactTagCodecMask;
constexpr unsigned char kTagPlaceGiven = kCompactTagPlaceGiven;

bool IsPieceChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
}

}  // namespace

// Splits at each '/' and checks every piece, so a leading, trailing or doubled slash gives an
// empty piece and fails: "a//b" and "a/" are refused, "a/b.pack" passes.
bool IsPlainPackName(const std::string& name) {
  if (name.empty() || name.size() > kMaxPackNameBytes) return false;
  std::size_t start = 0;
  for (;;) {
    const std::size_t slash = name.find('/', start);
    const std::string piece = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (piece.empty() || piece == "." || piece == "..") return false;
    for (char c : piece) {
      if (!IsPieceChar(c)) return false;
    }
    if (slash == std::string::npos) return true;
    start = slash + 1;
  }
}

bool IsLowerHex32(const std::string& text) {
  if (text.size() != 32) return false;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// The header is the same in both forms but for the magic, so a reader tells the form by its first
// 8 bytes alone.
void AppendManifestHeader(const ManifestHeader& header, std::string* out, ManifestForm form) {
  out->append(form == ManifestForm::kCompact ? kCompactManifestMagic : kManifestMagic, 8);
  PutText(header.version, out);
  PutU32(static_cast<std::uint32_t>(header.packs.size()), out);
  for (const PackRef& pack : header.packs) {
    PutText(pack.name, out);
    PutU64(pack.size, out);
  }
  PutU32(header.fileCount, out);
}

void AppendManifestFile(const ManifestFile& file, std::string* out) {
  PutText(file.path, out);
  out->append(file.key);
  out->append(file.md5);
  PutU64(file.size, out);
}

// 32 + 8 + 4 + 4 + 8 + 4 + 1 + 3 bytes, exactly kChunkRecordSize (64); ReadPlainChunk takes the
// fields back at these offsets.
void AppendChunkRef(const ChunkRef& chunk, std::string* out) {
  out->append(reinterpret_cast<const char*>(chunk.id.data()), chunk.id.size());
  PutU64(chunk.fileOffset, out);
  PutU32(chunk.size, out);
  PutU32(chunk.pack, out);
  PutU64(chunk.packOffset, out);
  PutU32(chunk.storedSize, out);
  out->push_back(static_cast<char>(chunk.codec));
  out->append(3, '\0');
}

void AppendManifestEnd(std::string* out) { out->append(kManifestEnd, 8); }

void CompactChunkWriter::Append(const ChunkRef& chunk, std::string* out) {
  // The place is written for the first record, a change of pack, or a gap: after a chunk at offset
  // 8 of pack 2 stored in 60 bytes, packEnd_ is 68, and a next chunk at offset 68 of pack 2 leaves
  // its place out. The reader accepts places only at kPackHeaderSize or later, so after such a
  // record packEnd_ is not 0.
  const bool placeGiven = packEnd_ == 0 || chunk.pack != pack_ || chunk.packOffset != packEnd_;
  out->push_back(
      static_cast<char>((static_cast<unsigned char>(chunk.codec) & kTagCodecMask) | (placeGiven ? kTagPlaceGiven : 0)));
  out->append(reinterpret_cast<const char*>(chunk.id.data()), chunk.id.size());
  PutVarint(chunk.size, out);
  if (placeGiven) {
    PutVarint(chunk.pack, out);
    PutVarint(chunk.packOffset, out);
  }
  // A stored chunk's stored size equals its size, so only a compressed one writes it.
  if (chunk.codec != ChunkCodec::kStored) PutVarint(chunk.storedSize, out);
  pack_ = chunk.pack;
  packEnd_ = chunk.packOffset + chunk.storedSize;
}

std::size_t MemorySource::Read(void* buffer, std::size_t size) {
  // Clamps to what is left, so a read at the end returns 0 and a short read tells ReadBytes the
  // source has ended.
  const std::size_t take = size < size_ - position_ ? size : size_ - position_;
  if (take) std::memcpy(buffer, data_ + position_, take);
  position_ += take;
  return take;
}

bool ManifestReader::Fail(const std::string& message) {
  if (!failed_) error_ = message;
  failed_ = true;
  return false;
}

bool ManifestReader::ReadBytes(void* buffer, std::size_t size) {
  if (source_.Read(buffer, size) != size) return Fail("the manifest ends early");
  return true;
}

bool ManifestReader::ReadU16(std::uint16_t* value) {
  unsigned char bytes[2];
  if (!ReadBytes(bytes, 2)) return false;
  *value = static_cast<std::uint16_t>(GetLE(bytes, 2));
  return true;
}

bool ManifestReader::ReadU32(std::uint32_t* value) {
  unsigned char bytes[4];
  if (!ReadBytes(bytes, 4)) return false;
  *value = static_cast<std::uint32_t>(GetLE(bytes, 4));
  return true;
}

bool ManifestReader::ReadU64(std::uint64_t* value) {
  unsigned char bytes[8];
  if (!ReadBytes(bytes, 8)) return false;
  *value = GetLE(bytes, 8);
  return true;
}

bool ManifestReader::ReadVarint(std::uint64_t* value) {
  *value = 0;
  for (int i = 0; i < kMaxVarintBytes; ++i) {
    unsigned char byte = 0;
    if (!ReadBytes(&byte, 1)) return false;
    // With ten bytes allowed, the last one shifts to bit 63, so only its lowest bit fits: any
    // larger value, a continuation bit included, would pass 64 bits.
    if (i == kMaxVarintBytes - 1 && byte > 1) break;  // past 64 bits
    *value |= static_cast<std::uint64_t>(byte & 0x7F) << (7 * i);
    if (!(byte & 0x80)) return true;
  }
  return Fail("a number of the manifest is longer than 64 bits");
}

bool ManifestReader::ReadText(std::size_t limit, std::string* text) {
  std::uint16_t length = 0;
  if (!ReadU16(&length)) return false;
  // The length is checked against the limit before the resize, so a u16 of up to 65535 never sizes
  // the string past the field's limit.
  if (length > limit) return Fail("a name longer than " + std::to_string(limit) + " bytes");
  text->resize(length);
  return length == 0 || ReadBytes(&(*text)[0], length);
}

bool ManifestReader::ReadHeader(ManifestHeader* header) {
  if (failed_) return false;
  if (headerRead_) return Fail("the header was read already");
  headerRead_ = true;
  char magic[8];
  if (!ReadBytes(magic, 8)) return false;
  compact_ = std::memcmp(magic, kCompactManifestMagic, 8) == 0;
  if (!compact_ && std::memcmp(magic, kManifestMagic, 8) != 0) return Fail("not a chunk manifest");
  if (!ReadText(kMaxVersionBytes, &header->version)) return false;
  std::uint32_t packCount = 0;
  if (!ReadU32(&packCount)) return false;
  if (packCount > kMaxPacks) return Fail("more than " + std::to_string(kMaxPacks) + " packs");
  header->packs.clear();
  packSizes_.clear();
  for (std::uint32_t i = 0; i < packCount; ++i) {
    PackRef pack;
    if (!ReadText(kMaxPackNameBytes, &pack.name) || !ReadU64(&pack.size)) return false;
    if (!IsPlainPackName(pack.name)) return Fail("the pack name \"" + pack.name + "\" is not a plain relative name");
    // Every pack must hold at least its header; NextChunk bounds each chunk's place by these
    // sizes.
    if (pack.size < kPackHeaderSize) return Fail("the pack \"" + pack.name + "\" is shorter than its header");
    packSizes_.push_back(pack.size);
    header->packs.push_back(std::move(pack));
  }
  if (!ReadU32(&header->fileCount)) return false;
  filesLeft_ = header->fileCount;
  return true;
}

bool ManifestReader::NextFile(ManifestFile* file) {
  if (failed_) return false;
  if (!headerRead_) return Fail("the header was not read");
  ChunkRef skipped;
  // Skips whatever chunk records of the previous file the caller did not read, since they lie
  // before the next file's record in the stream; the loop ends when the chunks cover that file or
  // on a failure.
  while (inFile_) {
    if (!NextChunk(&skipped) && failed_) return false;
  }
  if (filesLeft_ == 0) return false;
  --filesLeft_;
  ++fileNumber_;
  const std::string where = "file " + std::to_string(fileNumber_) + " of the manifest";
  if (!ReadText(kMaxPathBytes, &file->path)) return false;
  if (file->path.empty() || file->path.find('\0') != std::string::npos) return Fail(where + " has no usable path");
  file->key.resize(32);
  file->md5.resize(32);
  if (!ReadBytes(&file->key[0], 32) || !ReadBytes(&file->md5[0], 32) || !ReadU64(&file->size)) return false;
  if (!IsLowerHex32(file->key) || !IsLowerHex32(file->md5)) return Fail(where + " has a malformed key or MD5");
  fileSize_ = file->size;
  fileOffset_ = 0;
  inFile_ = fileSize_ > 0;
  return true;
}

bool ManifestReader::ReadPlainChunk(ChunkRef* chunk, const std::string& where) {
  unsigned char record[kChunkRecordSize];
  if (!ReadBytes(record, sizeof record)) return false;
  std::memcpy(chunk->id.data(), record, 32);
  chunk->fileOffset = GetLE(record + 32, 8);
  chunk->size = static_cast<std::uint32_t>(GetLE(record + 40, 4));
  chunk->pack = static_cast<std::uint32_t>(GetLE(record + 44, 4));
  chunk->packOffset = GetLE(record + 48, 8);
  chunk->storedSize = static_cast<std::uint32_t>(GetLE(record + 56, 4));
  const unsigned char codec = record[60];
  if (record[61] || record[62] || record[63]) return Fail(where + " has unknown flags");
  if (codec != static_cast<unsigned char>(ChunkCodec::kStored) &&
      codec != static_cast<unsigned char>(ChunkCodec::kZstd)) {
    return Fail(where + " has an unknown codec");
  }
  chunk->codec = static_cast<ChunkCodec>(codec);
  return true;
}

bool ManifestReader::ReadCompactChunk(ChunkRef* chunk, const std::string& where) {
  unsigned char tag = 0;
  if (!ReadBytes(&tag, 1) || !ReadBytes(chunk->id.data(), chunk->id.size())) return false;
  if (tag & ~(kTagCodecMask | kTagPlaceGiven)) return Fail(where + " has unknown flags");
  const unsigned char codec = tag & kTagCodecMask;
  if (codec != static_cast<unsigned char>(ChunkCodec::kStored) &&
      codec != static_cast<unsigned char>(ChunkCodec::kZstd)) {
    return Fail(where + " has an unknown codec");
  }
  chunk->codec = static_cast<ChunkCodec>(codec);
  std::uint64_t size = 0;
  // Without the place bit the chunk follows the record before it; before any record lastPackEnd_
  // is 0, which NextChunk refuses as below kPackHeaderSize.
  std::uint64_t pack = lastPack_;
  std::uint64_t packOffset = lastPackEnd_;
  if (!ReadVarint(&size)) return false;
  if ((tag & kTagPlaceGiven) && (!ReadVarint(&pack) || !ReadVarint(&packOffset))) return false;
  std::uint64_t storedSize = size;
  if (chunk->codec != ChunkCodec::kStored && !ReadVarint(&storedSize)) return false;
  // These checks come before the narrowing to 32 bits below, so a huge varint cannot wrap into an
  // acceptable size.
  if (size > kMaxChunk) return Fail(where + " has an impossible size");
  if (storedSize > size) return Fail(where + " has an impossible stored size");
  if (pack >= packSizes_.size()) return Fail(where + " names a pack the manifest does not list");
  // The compact form stores no file offset: it is taken as the end of the chunk before, so
  // NextChunk's order check always passes for it.
  chunk->fileOffset = fileOffset_;
  chunk->size = static_cast<std::uint32_t>(size);
  chunk->storedSize = static_cast<std::uint32_t>(storedSize);
  chunk->pack = static_cast<std::uint32_t>(pack);
  chunk->packOffset = packOffset;
  return true;
}

bool ManifestReader::NextChunk(ChunkRef* chunk) {
  if (failed_ || !inFile_) return false;
  const std::string where = "a chunk of file " + std::to_string(fileNumber_) + " of the manifest";
  if (!(compact_ ? ReadCompactChunk(chunk, where) : ReadPlainChunk(chunk, where))) return false;
  // Plain records carry their offset, which must equal the length covered so far: chunks come in
  // file order with no gap or overlap.
  if (chunk->fileOffset != fileOffset_) return Fail(where + " does not follow the one before it");
  // While inFile_ holds, fileOffset_ is below fileSize_, so the subtraction cannot wrap; the last
  // chunk may not run past the file's size.
  if (chunk->size == 0 || chunk->size > kMaxChunk || chunk->size > fileSize_ - fileOffset_) {
    return Fail(where + " has an impossible size");
  }
  if (chunk->storedSize == 0 || chunk->storedSize > chunk->size ||
      (chunk->codec == ChunkCodec::kStored && chunk->storedSize != chunk->size)) {
    return Fail(where + " has an impossible stored size");
  }
  if (chunk->pack >= packSizes_.size()) return Fail(where + " names a pack the manifest does not list");
  const std::uint64_t packSize = packSizes_[chunk->pack];
  // Written as a subtraction from packSize after checking packOffset <= packSize, so offset plus
  // stored size cannot overflow.
  if (chunk->packOffset < kPackHeaderSize || chunk->packOffset > packSize ||
      chunk->storedSize > packSize - chunk->packOffset) {
    return Fail(where + " lies outside its pack");
  }
  fileOffset_ += chunk->size;
  inFile_ = fileOffset_ < fileSize_;
  lastPack_ = chunk->pack;
  lastPackEnd_ = chunk->packOffset + chunk->storedSize;  // within the pack's size: checked above
  return true;
}

bool ManifestReader::Finish() {
  if (failed_) return false;
  ManifestFile file;
  while (NextFile(&file)) {}
  if (failed_) return false;
  char end[8];
  if (!ReadBytes(end, 8)) return false;
  if (std::memcmp(end, kManifestEnd, 8) != 0) return Fail("the manifest does not end with its end marker");
  char extra;
  // A one-byte read past the end marker must return nothing: trailing bytes are refused.
  if (source_.Read(&extra, 1) != 0) return Fail("bytes after the manifest's end");
  return true;
}

}  // namespace chunks
