#include "tools/release-builder/zip_writer.h"

#include <zlib.h>

#include "tools/release-builder/utf8_file.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

namespace {

constexpr uint16_t kVersion = 20;       // 2.0: deflate
constexpr uint16_t kVersionZip64 = 45;  // 4.5: zip64 fields
constexpr uint16_t kMethodDeflate = 8;
constexpr uint16_t kDosTime = 0;
constexpr uint16_t kDosDate = (1 << 5) | 1;  // 1980-01-01
// A 32-bit size or offset field holding this value says "see the zip64
// field"; so does a 16-bit entry count of 0xFFFF.
constexpr uint64_t kZip32Marker = 0xFFFFFFFFull;
constexpr uint64_t kZip16Marker = 0xFFFF;
constexpr uint16_t kZip64Field = 0x0001;
constexpr uint16_t kUnicodePathField = 0x7075;  // Info-ZIP: version 1, CRC-32 of the stored name, UTF-8 name

void Put16(std::string& out, uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}
void Put32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}
void Put64(std::string& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}
// A 32-bit field: the value, or the marker when the zip64 field holds it.
uint32_t Field32(uint64_t v) { return static_cast<uint32_t>(v < kZip32Marker ? v : kZip32Marker); }

// Whether an entry of `size` bytes may need 64-bit sizes: deflate can grow
// data it cannot compress by a few bytes per 16 KiB block, well below 0.1 %.
// Decided before the entry is written (its local header comes first), from
// the size alone, so the same input still gives the same bytes.
bool MayNeedZip64Sizes(uint64_t size) { return size + size / 1000 + 4096 >= kZip32Marker; }

// The zip64 extended information field. The local header's carries both
// sizes; the central directory's only the values whose 32-bit field holds
// the marker, in the order size, compressed size, header offset.
std::string Zip64Field(bool sizes, uint64_t size, uint64_t compressedSize, bool offset, uint64_t headerOffset) {
  if (!sizes && !offset) return std::string();
  std::string body;
  if (sizes) {
    Put64(body, size);
    Put64(body, compressedSize);
  }
  if (offset) Put64(body, headerOffset);
  std::string field;
  Put16(field, kZip64Field);
  Put16(field, static_cast<uint16_t>(body.size()));
  return field + body;
}

std::string UnicodePathField(const std::string& storedName, const std::string& exactName) {
  if (exactName.empty() || exactName == storedName) return std::string();
  std::string field;
  Put16(field, kUnicodePathField);
  Put16(field, static_cast<uint16_t>(1 + 4 + exactName.size()));
  field += '\1';
  Put32(field, static_cast<uint32_t>(crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(storedName.data()),
                                           static_cast<uInt>(storedName.size()))));
  return field + exactName;
}

// An entry with 64-bit sizes has the marker in both 32-bit size fields and
// the sizes in a zip64 field before its other extra fields.
std::string LocalHeader(const std::string& name, const std::string& extra, bool zip64Sizes, uint32_t crc,
                        uint64_t csize, uint64_t size) {
  const std::string allExtra = Zip64Field(zip64Sizes, size, csize, false, 0) + extra;
  std::string h;
  Put32(h, 0x04034b50);
  Put16(h, zip64Sizes ? kVersionZip64 : kVersion);
  Put16(h, 0);
  Put16(h, kMethodDeflate);
  Put16(h, kDosTime);
  Put16(h, kDosDate);
  Put32(h, crc);
  Put32(h, zip64Sizes ? static_cast<uint32_t>(kZip32Marker) : static_cast<uint32_t>(csize));
  Put32(h, zip64Sizes ? static_cast<uint32_t>(kZip32Marker) : static_cast<uint32_t>(size));
  Put16(h, static_cast<uint16_t>(name.size()));
  Put16(h, static_cast<uint16_t>(allExtra.size()));
  return h + name + allExtra;
}

// The directory's closing records: a zip64 end record and its locator first
// when a count, size or offset does not fit the classic end record.
std::string DirectoryEnd(uint64_t entries, uint64_t directorySize, uint64_t directoryOffset) {
  std::string tail;
  if (entries >= kZip16Marker || directorySize >= kZip32Marker || directoryOffset >= kZip32Marker) {
    const uint64_t zip64EndOffset = directoryOffset + directorySize;
    Put32(tail, 0x06064b50);
    Put64(tail, 44);  // the size of the rest of this record
    Put16(tail, kVersionZip64);
    Put16(tail, kVersionZip64);
    Put32(tail, 0);  // this disk
    Put32(tail, 0);  // the disk the directory starts on
    Put64(tail, entries);
    Put64(tail, entries);
    Put64(tail, directorySize);
    Put64(tail, directoryOffset);
    Put32(tail, 0x07064b50);
    Put32(tail, 0);  // the disk of the zip64 end record
    Put64(tail, zip64EndOffset);
    Put32(tail, 1);  // disks in all
  }
  const uint16_t count = static_cast<uint16_t>(entries < kZip16Marker ? entries : kZip16Marker);
  Put32(tail, 0x06054b50);
  Put16(tail, 0);
  Put16(tail, 0);
  Put16(tail, count);
  Put16(tail, count);
  Put32(tail, Field32(directorySize));
  Put32(tail, Field32(directoryOffset));
  Put16(tail, 0);
  return tail;
}

}  // namespace

// Bytes of one entry, from a file or from memory.
class ZipWriter::Source {
 public:
  virtual ~Source() = default;
  // Fills up to `capacity` bytes; 0 at the end. Sets failed on a read error.
  virtual std::size_t Read(unsigned char* buffer, std::size_t capacity) = 0;
  // The number of bytes Read will give, as known before the first read.
  virtual uint64_t ExpectedSize() const = 0;
  bool failed = false;
};

bool ZipWriter::Fail(const std::string& message) {
  if (error_.empty()) error_ = path_ + ": " + message;
  return false;
}

bool ZipWriter::Open(const std::string& path) {
  path_ = path;
  file_.reset(OpenUtf8File(path, "wb"));
  if (!file_) return Fail("cannot create the archive");
  return true;
}

bool ZipWriter::WriteRaw(const void* data, std::size_t length) {
  if (length && std::fwrite(data, 1, length, file_.get()) != length) return Fail("cannot write (disk full?)");
  offset_ += length;
  return true;
}

bool ZipWriter::Seek(uint64_t offset) {
#ifdef _WIN32
  const int rc = _fseeki64(file_.get(), static_cast<long long>(offset), SEEK_SET);
#else
  const int rc = fseeko(file_.get(), static_cast<off_t>(offset), SEEK_SET);
#endif
  return rc == 0 || Fail("cannot seek in the archive");
}

bool ZipWriter::AddEntry(const std::string& entryName, const std::string& exactName, Source& source) {
  if (!file_ || !error_.empty()) return false;
  // Extra fields share a 16-bit length: the Unicode Path field (9 bytes and
  // the name) and a zip64 field of up to 28 bytes.
  if (entryName.empty() || entryName.size() > 0xFFFF || exactName.size() > 0xFFFF - 9 - 28) {
    return Fail("bad entry name \"" + entryName + "\"");
  }
  Entry entry;
  entry.name = entryName;
  entry.extra = UnicodePathField(entryName, exactName);
  entry.headerOffset = offset_;
  entry.zip64Sizes = MayNeedZip64Sizes(source.ExpectedSize());
  const std::string placeholder = LocalHeader(entryName, entry.extra, entry.zip64Sizes, 0, 0, 0);
  if (!WriteRaw(placeholder.data(), placeholder.size())) return false;

  z_stream z{};
  if (deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return Fail("deflateInit2 failed");
  std::unique_ptr<z_stream, int (*)(z_stream*)> guard(&z, &deflateEnd);
  std::vector<unsigned char> in(1 << 16), out(1 << 16);
  uLong crc = crc32(0L, Z_NULL, 0);
  int flush = Z_NO_FLUSH;
  do {
    const std::size_t got = source.Read(in.data(), in.size());
    if (source.failed) return Fail("cannot read the source of \"" + entryName + "\"");
    entry.size += got;
    crc = crc32(crc, in.data(), static_cast<uInt>(got));
    flush = got == 0 ? Z_FINISH : Z_NO_FLUSH;
    z.next_in = in.data();
    z.avail_in = static_cast<uInt>(got);
    do {
      z.next_out = out.data();
      z.avail_out = static_cast<uInt>(out.size());
      const int rc = deflate(&z, flush);
      if (rc == Z_STREAM_ERROR) return Fail("deflate failed");
      const std::size_t produced = out.size() - z.avail_out;
      entry.compressedSize += produced;
      if (!WriteRaw(out.data(), produced)) return false;
    } while (z.avail_out == 0);
    if (onBytes_ && got > 0) onBytes_(got);
  } while (flush != Z_FINISH);
  entry.crc = static_cast<uint32_t>(crc);
  if (!entry.zip64Sizes && (entry.size >= kZip32Marker || entry.compressedSize >= kZip32Marker)) {
    return Fail("\"" + entryName + "\" grew to 4 GiB or more while it was packed");
  }

  const uint64_t end = offset_;
  const std::string header =
      LocalHeader(entryName, entry.extra, entry.zip64Sizes, entry.crc, entry.compressedSize, entry.size);
  if (!Seek(entry.headerOffset) || std::fwrite(header.data(), 1, header.size(), file_.get()) != header.size() ||
      !Seek(end)) {
    return Fail("cannot complete the header of \"" + entryName + "\"");
  }
  entries_.push_back(entry);
  return true;
}

namespace {

class PathSource : public ZipWriter::Source {
 public:
  explicit PathSource(const std::string& path) : file_(OpenUtf8File(path, "rb")) {
    failed = !file_;
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(Utf8Path(path), ec);
    expected_ = ec ? 0 : static_cast<uint64_t>(size);
  }
  uint64_t ExpectedSize() const override { return expected_; }
  std::size_t Read(unsigned char* buffer, std::size_t capacity) override {
    if (!file_) return 0;
    const std::size_t got = std::fread(buffer, 1, capacity, file_.get());
    if (std::ferror(file_.get())) failed = true;
    return got;
  }

 private:
  StdioFile file_;
  uint64_t expected_ = 0;
};

class BytesSource : public ZipWriter::Source {
 public:
  explicit BytesSource(const std::string& bytes) : bytes_(bytes) {}
  uint64_t ExpectedSize() const override { return bytes_.size(); }
  std::size_t Read(unsigned char* buffer, std::size_t capacity) override {
    const std::size_t n = std::min(capacity, bytes_.size() - at_);
    std::memcpy(buffer, bytes_.data() + at_, n);
    at_ += n;
    return n;
  }

 private:
  const std::string& bytes_;
  std::size_t at_ = 0;
};

}  // namespace

bool ZipWriter::AddFile(const std::string& entryName, const std::string& sourcePath, const std::string& exactName) {
  PathSource source(sourcePath);
  if (source.failed) return Fail("cannot open \"" + sourcePath + "\"");
  return AddEntry(entryName, exactName, source);
}

bool ZipWriter::AddBytes(const std::string& entryName, const std::string& bytes) {
  BytesSource source(bytes);
  return AddEntry(entryName, std::string(), source);
}

bool ZipWriter::Close() {
  if (!file_) return false;
  bool ok = error_.empty();
  if (ok) {
    std::string directory;
    for (const Entry& e : entries_) {
      const bool zip64Offset = e.headerOffset >= kZip32Marker;
      const std::string extra =
          Zip64Field(e.zip64Sizes, e.size, e.compressedSize, zip64Offset, e.headerOffset) + e.extra;
      const uint16_t version = e.zip64Sizes || zip64Offset ? kVersionZip64 : kVersion;
      Put32(directory, 0x02014b50);
      Put16(directory, version);
      Put16(directory, version);
      Put16(directory, 0);
      Put16(directory, kMethodDeflate);
      Put16(directory, kDosTime);
      Put16(directory, kDosDate);
      Put32(directory, e.crc);
      Put32(directory, e.zip64Sizes ? static_cast<uint32_t>(kZip32Marker) : static_cast<uint32_t>(e.compressedSize));
      Put32(directory, e.zip64Sizes ? static_cast<uint32_t>(kZip32Marker) : static_cast<uint32_t>(e.size));
      Put16(directory, static_cast<uint16_t>(e.name.size()));
      Put16(directory, static_cast<uint16_t>(extra.size()));
      Put16(directory, 0);  // comment
      Put16(directory, 0);  // disk
      Put16(directory, 0);  // internal attributes
      Put32(directory, 0);  // external attributes
      Put32(directory, Field32(e.headerOffset));
      directory += e.name + extra;
    }
    const uint64_t directoryOffset = offset_;
    const std::string tail = DirectoryEnd(entries_.size(), directory.size(), directoryOffset);
    ok = WriteRaw(directory.data(), directory.size()) && WriteRaw(tail.data(), tail.size());
  }
  if (!file_.CloseChecked()) ok = Fail("cannot finish writing");
  return ok;
}
