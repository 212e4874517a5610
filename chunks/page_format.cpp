/*
 * Writes and parses the paged manifest: a root naming the packs, the pages files and a reference
 * to the top page, then pages of three shapes, holding references to lower pages, files, or chunk
 * records. Each reference carries the page's hash, level, place and weight, the count of files or
 * bytes it covers; ParsePage checks that a page's entries add up to exactly its parent's weight
 * and every place against the root's tables. Parsing goes into a local value that is moved out
 * only on success.
 */
#include "chunks/page_format.h"

#include <cstring>

#include "chunks/byte_codec.h"
#include "chunks/content_chunker.h"
#include "chunks/pack_layout.h"

namespace chunks {
namespace {

bool Fail(std::string* error, const std::string& message) {
  *error = message;
  return false;
}

// Reads both the packs table and the pages files table with the same name and minimum size checks;
// a false from the cursor leaves error empty, and the caller then reports in.Why().
bool ReadFileTable(ByteCursor& in, const char* what, std::vector<PackRef>* table, std::string* error) {
  std::uint32_t count = 0;
  if (!in.U32(&count)) return false;
  if (count > kMaxPacks) return Fail(error, std::string("the root lists too many ") + what);
  table->clear();
  for (std::uint32_t i = 0; i < count; ++i) {
    PackRef entry;
    if (!in.Text(kMaxPackNameBytes, &entry.name) || !in.U64(&entry.size)) return false;
    if (!IsPlainPackName(entry.name))
      return Fail(error, "the name \"" + entry.name + "\" is not a plain relative name");
    if (entry.size < kPackHeaderSize) return Fail(error, "\"" + entry.name + "\" is shorter than its header");
    table->push_back(std::move(entry));
  }
  return true;
}

bool ReadRef(ByteCursor& in, PageRef* ref) {
  std::uint64_t file = 0;
  std::uint64_t size = 0;
  if (!in.Bytes(ref->hash.data(), ref->hash.size()) || !in.U8(&ref->level) || !in.Varint(&file) ||
      !in.Varint(&ref->offset) || !in.Varint(&size) || !in.Varint(&ref->weight))
    return false;
  // Out-of-range values are clamped, not refused, to values RefWithinRoot always rejects: a file
  // index of kMaxPacks is past any table of at most kMaxPacks entries, and kMaxPageBytes + 1
  // exceeds the page limit.
  ref->file = file > kMaxPacks ? kMaxPacks : static_cast<std::uint32_t>(file);
  ref->size = size > kMaxPageBytes ? static_cast<std::uint32_t>(kMaxPageBytes + 1) : static_cast<std::uint32_t>(size);
  return true;
}

// One compact chunk record; `place` holds where the record before ended (the
// pack index, and 0 before the page's first record).
bool ReadChunk(ByteCursor& in, const PageRoot& root, std::uint64_t fileOffset, std::uint32_t* lastPack,
               std::uint64_t* lastEnd, ChunkRef* chunk, std::string* error) {
  unsigned char tag = 0;
  if (!in.U8(&tag) || !in.Bytes(chunk->id.data(), chunk->id.size())) return false;
  if (tag & ~(kCompactTagCodecMask | kCompactTagPlaceGiven)) return Fail(error, "a chunk record has unknown flags");
  const unsigned char codec = tag & kCompactTagCodecMask;
  if (codec != static_cast<unsigned char>(ChunkCodec::kStored) &&
      codec != static_cast<unsigned char>(ChunkCodec::kZstd))
    return Fail(error, "a chunk record has an unknown codec");
  // With no place bit the record would follow the one before; the first record of a page has none
  // to follow, as lastEnd starts at 0 for every page.
  if (!(tag & kCompactTagPlaceGiven) && *lastEnd == 0)
    return Fail(error, "the first chunk record of a page does not give its place");
  std::uint64_t size = 0;
  std::uint64_t pack = *lastPack;
  std::uint64_t offset = *lastEnd;
  if (!in.Varint(&size)) return false;
  if ((tag & kCompactTagPlaceGiven) && (!in.Varint(&pack) || !in.Varint(&offset))) return false;
  std::uint64_t stored = size;
  if (codec != static_cast<unsigned char>(ChunkCodec::kStored) && !in.Varint(&stored)) return false;
  if (size == 0 || size > kMaxChunk) return Fail(error, "a chunk record has an impossible size");
  if (stored == 0 || stored > size) return Fail(error, "a chunk record has an impossible stored size");
  if (pack >= root.packs.size()) return Fail(error, "a chunk record names a pack the root does not list");
  const std::uint64_t packSize = root.packs[pack].size;
  if (offset < kPackHeaderSize || offset > packSize || stored > packSize - offset)
    return Fail(error, "a chunk record lies outside its pack");
  chunk->codec = static_cast<ChunkCodec>(codec);
  chunk->size = static_cast<std::uint32_t>(size);
  chunk->storedSize = static_cast<std::uint32_t>(stored);
  chunk->pack = static_cast<std::uint32_t>(pack);
  chunk->packOffset = offset;
  // fileOffset is the sum of the sizes of the chunks before this one in the same page, so it
  // counts from the page's first chunk.
  chunk->fileOffset = fileOffset;
  *lastPack = chunk->pack;
  *lastEnd = offset + stored;
  return true;
}

}  // namespace

bool RefWithinRoot(const PageRef& ref, const PageRoot& root) {
  // The level and size checks also catch ReadRef's clamped values; the place is checked as a
  // subtraction after offset <= fileSize so it cannot overflow.
  if (ref.file >= root.pagesFiles.size() || ref.size == 0 || ref.size > kMaxPageBytes || ref.level > kMaxPageLevel)
    return false;
  const std::uint64_t fileSize = root.pagesFiles[ref.file].size;
  return ref.offset >= kPagesHeaderSize && ref.offset <= fileSize && ref.size <= fileSize - ref.offset;
}

void AppendPageRef(const PageRef& ref, std::string* out) {
  out->append(reinterpret_cast<const char*>(ref.hash.data()), ref.hash.size());
  out->push_back(static_cast<char>(ref.level));
  PutVarint(ref.file, out);
  PutVarint(ref.offset, out);
  PutVarint(ref.size, out);
  PutVarint(ref.weight, out);
}

void AppendPagedFile(const PagedFile& file, std::string* out) {
  PutText(file.path, out);
  out->append(file.key);
  out->append(file.md5);
  PutVarint(file.size, out);
  if (file.size > 0) AppendPageRef(file.chunks, out);
}

std::string PageBytes(PageKind kind, std::uint8_t level, std::size_t count, const std::string& body) {
  std::string bytes;
  bytes.push_back(static_cast<char>(kind));
  bytes.push_back(static_cast<char>(level));
  PutVarint(count, &bytes);
  bytes += body;
  return bytes;
}

void AppendPageRoot(const PageRoot& root, std::string* out) {
  out->append(kRootMagic, 8);
  PutText(root.version, out);
  // Both tables use the header's layout of a u32 count and a name and u64 size per entry; the top
  // reference follows only when there are files.
  for (const std::vector<PackRef>* table : {&root.packs, &root.pagesFiles}) {
    PutU32(static_cast<std::uint32_t>(table->size()), out);
    for (const PackRef& entry : *table) {
      PutText(entry.name, out);
      PutU64(entry.size, out);
    }
  }
  PutVarint(root.fileCount, out);
  if (root.fileCount > 0) AppendPageRef(root.top, out);
  out->append(kRootEnd, 8);
}

bool ParsePageRoot(const unsigned char* data, std::size_t size, PageRoot* root, std::string* error) {
  error->clear();
  if (size > kMaxRootBytes) return Fail(error, "the root is larger than " + std::to_string(kMaxRootBytes) + " bytes");
  ByteCursor in(data, size);
  char magic[8];
  PageRoot read;
  bool ok = in.Bytes(magic, 8);
  if (ok && std::memcmp(magic, kRootMagic, 8) != 0) return Fail(error, "not a manifest root");
  ok = ok && in.Text(kMaxVersionBytes, &read.version) && ReadFileTable(in, "packs", &read.packs, error) &&
       ReadFileTable(in, "pages files", &read.pagesFiles, error) && in.Varint(&read.fileCount);
  if (ok && read.fileCount > 0) {
    ok = ReadRef(in, &read.top);
    // The top page must cover exactly the root's file count: with 3 files its weight must be 3.
    if (ok && (!RefWithinRoot(read.top, read) || read.top.weight != read.fileCount))
      return Fail(error, "the root's top page lies outside its pages file or covers another file count");
  }
  char end[8];
  ok = ok && in.Bytes(end, 8);
  // A table check that failed has set its own message; otherwise the cursor ran short and its
  // reason is used.
  if (!ok) return error->empty() ? Fail(error, std::string("the root ") + in.Why()) : false;
  if (std::memcmp(end, kRootEnd, 8) != 0 || !in.AtEnd())
    return Fail(error, "the root does not end with its end marker");
  *root = std::move(read);
  return true;
}

bool ParsePage(const unsigned char* data, std::size_t size, const PageRef& ref, PageKind kind, const PageRoot& root,
               Page* page, std::string* error) {
  error->clear();
  ByteCursor in(data, size);
  std::uint8_t kindByte = 0;
  std::uint8_t level = 0;
  std::uint64_t count = 0;
  if (!in.U8(&kindByte) || !in.U8(&level) || !in.Varint(&count)) return Fail(error, "a page ends early");
  // Kind and level must match what the caller and the parent's reference expect, so a page cannot
  // be read as another shape.
  if (kindByte != static_cast<std::uint8_t>(kind)) return Fail(error, "a page of another kind than its parent says");
  if (level != ref.level) return Fail(error, "a page of another level than its parent says");
  if (count == 0 || count > kMaxPageEntries) return Fail(error, "a page with an impossible entry count");
  Page read;
  read.kind = kind;
  read.level = level;
  std::uint64_t weight = 0;
  // The chunk records' place chain restarts on each page, so every page can be read alone.
  std::uint32_t lastPack = 0;
  std::uint64_t lastEnd = 0;
  for (std::uint64_t i = 0; i < count; ++i) {
    bool ok = true;
    std::uint64_t entryWeight = 0;
    // A page above level 0 holds references one level down with nonzero weight, each adding its
    // weight; level 0 holds files (weight 1 each) or chunk records (their size).
    if (level > 0) {
      PageRef child;
      ok = ReadRef(in, &child);
      if (!ok) break;  // a page cut inside its last reference is counted short below
      if (child.level != level - 1 || !RefWithinRoot(child, root) || child.weight == 0)
        return Fail(error, "a page names a page below it outside its pages file or at the wrong level");
      entryWeight = child.weight;
      read.children.push_back(child);
    } else if (kind == PageKind::kFileTree) {
      PagedFile file;
      file.key.resize(32);
      file.md5.resize(32);
      ok = in.Text(kMaxPathBytes, &file.path) && in.Bytes(&file.key[0], 32) && in.Bytes(&file.md5[0], 32) &&
           in.Varint(&file.size);
      if (ok && file.size > 0) ok = ReadRef(in, &file.chunks);
      if (!ok) break;
      if (file.path.empty() || file.path.find('\0') != std::string::npos || !IsLowerHex32(file.key) ||
          !IsLowerHex32(file.md5))
        return Fail(error, "a file of a page has no usable path, key or MD5");
      if (file.size > 0 && (!RefWithinRoot(file.chunks, root) || file.chunks.weight != file.size))
        return Fail(error, "a file's chunk tree lies outside its pages file or covers another size");
      entryWeight = 1;
      read.files.push_back(std::move(file));
    } else {
      ChunkRef chunk;
      ok = ReadChunk(in, root, weight, &lastPack, &lastEnd, &chunk, error);
      // A false with an empty error means the cursor ran short: the loop stops and the count check
      // below reports it.
      if (!ok && !error->empty()) return false;
      entryWeight = chunk.size;
      if (ok) read.chunks.push_back(chunk);
    }
    if (!ok) break;
    // weight never exceeds ref.weight, so this subtraction cannot wrap; a parent of weight 40000
    // with entries 16384 and 30000 fails at the second, as 30000 > 23616.
    if (entryWeight > ref.weight - weight) return Fail(error, "a page covers more than its parent says");
    weight += entryWeight;
  }
  if (!error->empty()) return false;
  // Fewer entries than the count means the bytes ran out inside an entry; the cursor says why.
  if (read.children.size() + read.files.size() + read.chunks.size() != count)
    return Fail(error, std::string("a page ") + in.Why());
  if (!in.AtEnd()) return Fail(error, "bytes after a page's last entry");
  // Covering less is as wrong as covering more: the entries' weights must add up to the
  // reference's weight exactly.
  if (weight != ref.weight) return Fail(error, "a page covers less than its parent says");
  *page = std::move(read);
  return true;
}

}  // namespace chunks
