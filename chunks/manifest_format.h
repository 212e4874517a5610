#pragma once
// The manifest of one version of a chunked release: every file of the
// version with its size, its MD5 and its chunks in order, each chunk named by
// its SHA-256 and found at an offset of a pack file.
//
// Binary, little-endian, read front to back without holding more than one
// record (the engine reads it as a stream):
//
//   "TSACHMF2" (the compact form) or "TSACHMF1" (the plain form, as the
//       first chunked releases were written; still read)
//   u16 length, the version text ("1.0.0.3")
//   u32 pack count, then per pack: u16 length, its name relative to the
//       release folder; u64 its size in bytes
//   u32 file count, then per file:
//       u16 length, the path in the players' code page ("data/maps/a.map")
//       32 bytes: the key (as the checksum list has it, lower-case hex)
//       32 bytes: the content MD5 (lower-case hex)
//       u64 size
//       the chunk records until their sizes add up to the file's size (none
//       for an empty file). Plain form, 64 bytes each:
//         32 bytes SHA-256 of the chunk's bytes
//         u64 offset of the chunk in the file
//         u32 its size (1 to kMaxChunk)
//         u32 the pack's index in the pack table
//         u64 offset of its stored form in that pack
//         u32 the stored size (1 to the chunk's size)
//         u8 codec (0 stored, 1 zstd), 3 zero bytes
//       Compact form, about 40 bytes each (numbers as LEB128 varints, at
//       most 10 bytes; the offset in the file is where the chunk before it
//       ended):
//         u8 tag: bits 0-1 the codec, bit 2 the place in a pack follows,
//             the other bits zero
//         32 bytes SHA-256 of the chunk's bytes
//         varint its size
//         with bit 2: varint the pack's index, varint the offset of its
//             stored form in that pack; without: the same pack as the
//             manifest's chunk record before it, right after that one's
//             stored form (as a version's new chunks lie in its packs)
//         with codec zstd: varint the stored size (a stored chunk's is its size)
//   "TSACHEND"
//
// The hashes are most of a manifest and do not compress; the compact form
// leaves out what follows from the record before.
//
// The reader refuses anything that does not fit these rules, so the engine
// never sizes a buffer or a request by an unchecked number.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "chunks/chunk_codec.h"
#include "chunks/chunk_id.h"

namespace chunks {

inline constexpr char kManifestMagic[] = "TSACHMF1";         // the plain form
inline constexpr char kCompactManifestMagic[] = "TSACHMF2";  // the compact form
inline constexpr char kManifestEnd[] = "TSACHEND";
inline constexpr std::size_t kChunkRecordSize = 64;
inline constexpr std::size_t kMaxPathBytes = 1024;
inline constexpr std::size_t kMaxPackNameBytes = 255;
inline constexpr std::size_t kMaxVersionBytes = 64;
inline constexpr std::uint32_t kMaxPacks = 65535;
// The compact chunk record's tag (also the chunk records of a page).
inline constexpr unsigned char kCompactTagCodecMask = 0x03;
inline constexpr unsigned char kCompactTagPlaceGiven = 0x04;

struct PackRef {
  std::string name;  // relative to the release folder, "/" separated
  std::uint64_t size = 0;
};

struct ManifestHeader {
  std::string version;
  std::vector<PackRef> packs;
  std::uint32_t fileCount = 0;
};

struct ManifestFile {
  std::string path;  // players' code page, "/" separated
  std::string key;   // 32 lower-case hex digits
  std::string md5;   // 32 lower-case hex digits
  std::uint64_t size = 0;
};

struct ChunkRef {
  ChunkId id{};
  std::uint64_t fileOffset = 0;
  std::uint32_t size = 0;
  std::uint32_t pack = 0;
  std::uint64_t packOffset = 0;
  std::uint32_t storedSize = 0;
  ChunkCodec codec = ChunkCodec::kStored;
};

// A pack name the reader accepts: pieces of letters, digits, "_", "-" and
// "." joined by "/", no piece "." or "..", not empty.
bool IsPlainPackName(const std::string& name);
// 32 lower-case hexadecimal digits.
bool IsLowerHex32(const std::string& text);

enum class ManifestForm { kPlain, kCompact };

// Writers: each appends its record's bytes. AppendChunkRef writes the plain
// form's records; a manifest of the compact form takes CompactChunkWriter's.
void AppendManifestHeader(const ManifestHeader& header, std::string* out, ManifestForm form = ManifestForm::kPlain);
void AppendManifestFile(const ManifestFile& file, std::string* out);
void AppendChunkRef(const ChunkRef& chunk, std::string* out);
void AppendManifestEnd(std::string* out);

// The chunk records of one compact manifest, in the manifest's order (the
// place of each in its pack is written only when it does not follow the one
// before). The file offsets are implied: they must follow one another.
class CompactChunkWriter {
 public:
  void Append(const ChunkRef& chunk, std::string* out);

 private:
  std::uint32_t pack_ = 0;
  std::uint64_t packEnd_ = 0;  // 0: no record yet (no stored form starts there)
};

// Where the reader's bytes come from.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Up to `size` bytes into `buffer`; fewer only at the end (or on an error).
  virtual std::size_t Read(void* buffer, std::size_t size) = 0;
};

class MemorySource : public ByteSource {
 public:
  MemorySource(const void* data, std::size_t size) : data_(static_cast<const unsigned char*>(data)), size_(size) {}
  std::size_t Read(void* buffer, std::size_t size) override;

 private:
  const unsigned char* data_;
  std::size_t size_;
  std::size_t position_ = 0;
};

// Reads a manifest in order: ReadHeader, then NextFile until it returns false
// (NextChunk for the chunks of the file just read, as many as wanted: the
// next NextFile reads past the rest), then Finish. After any false, Error()
// says what was wrong (empty when NextFile or NextChunk simply reached the end).
class ManifestReader {
 public:
  explicit ManifestReader(ByteSource& source) : source_(source) {}

  bool ReadHeader(ManifestHeader* header);
  bool NextFile(ManifestFile* file);
  bool NextChunk(ChunkRef* chunk);
  // The end marker after the last file, and nothing after it.
  bool Finish();
  const std::string& Error() const { return error_; }

 private:
  bool Fail(const std::string& message);
  bool ReadBytes(void* buffer, std::size_t size);
  bool ReadU16(std::uint16_t* value);
  bool ReadU32(std::uint32_t* value);
  bool ReadU64(std::uint64_t* value);
  bool ReadVarint(std::uint64_t* value);
  bool ReadText(std::size_t limit, std::string* text);
  bool ReadPlainChunk(ChunkRef* chunk, const std::string& where);
  bool ReadCompactChunk(ChunkRef* chunk, const std::string& where);

  ByteSource& source_;
  std::string error_;
  bool failed_ = false;
  bool headerRead_ = false;
  bool compact_ = false;
  std::uint32_t lastPack_ = 0;  // the compact form: where the record before lies
  std::uint64_t lastPackEnd_ = 0;
  std::vector<std::uint64_t> packSizes_;
  std::uint32_t filesLeft_ = 0;
  bool inFile_ = false;
  std::uint64_t fileSize_ = 0;
  std::uint64_t fileOffset_ = 0;  // bytes of the current file covered by its chunks so far
  std::uint64_t fileNumber_ = 0;
};

}  // namespace chunks
