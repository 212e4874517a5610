#include "zip_writer.h"

#include <zlib.h>

#include "utf8_file.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

constexpr uint16_t kVersion = 20;  // 2.0: deflate
constexpr uint16_t kMethodDeflate = 8;
constexpr uint16_t kDosTime = 0;
constexpr uint16_t kDosDate = (1 << 5) | 1;  // 1980-01-01
constexpr uint64_t kZipLimit = 0xFFFFFFFFull;
constexpr uint16_t kUnicodePathField = 0x7075;  // Info-ZIP: version 1, CRC-32 of the stored name, UTF-8 name

void Put16(std::string& out, uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}
void Put32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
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

std::string LocalHeader(const std::string& name, const std::string& extra, uint32_t crc, uint32_t csize,
                        uint32_t size) {
  std::string h;
  Put32(h, 0x04034b50);
  Put16(h, kVersion);
  Put16(h, 0);
  Put16(h, kMethodDeflate);
  Put16(h, kDosTime);
  Put16(h, kDosDate);
  Put32(h, crc);
  Put32(h, csize);
  Put32(h, size);
  Put16(h, static_cast<uint16_t>(name.size()));
  Put16(h, static_cast<uint16_t>(extra.size()));
  return h + name + extra;
}

}  // namespace

// Bytes of one entry, from a file or from memory.
class ZipWriter::Source {
 public:
  virtual ~Source() = default;
  // Fills up to `capacity` bytes; 0 at the end. Sets failed on a read error.
  virtual std::size_t Read(unsigned char* buffer, std::size_t capacity) = 0;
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
  if (offset_ > kZipLimit) return Fail("the archive would reach 4 GiB, beyond a zip without zip64");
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
  if (entryName.empty() || entryName.size() > 0xFFFF || exactName.size() > 0xFFFF - 9) {
    return Fail("bad entry name \"" + entryName + "\"");
  }
  if (entries_.size() >= 0xFFFF) return Fail("more than 65534 entries, beyond a zip without zip64");
  Entry entry;
  entry.name = entryName;
  entry.extra = UnicodePathField(entryName, exactName);
  entry.headerOffset = offset_;
  const std::string placeholder = LocalHeader(entryName, entry.extra, 0, 0, 0);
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
    if (entry.size > kZipLimit) return Fail("\"" + entryName + "\" is 4 GiB or larger");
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
  } while (flush != Z_FINISH);
  entry.crc = static_cast<uint32_t>(crc);

  const uint64_t end = offset_;
  const std::string header = LocalHeader(entryName, entry.extra, entry.crc, static_cast<uint32_t>(entry.compressedSize),
                                         static_cast<uint32_t>(entry.size));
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
  explicit PathSource(const std::string& path) : file_(OpenUtf8File(path, "rb")) { failed = !file_; }
  std::size_t Read(unsigned char* buffer, std::size_t capacity) override {
    if (!file_) return 0;
    const std::size_t got = std::fread(buffer, 1, capacity, file_.get());
    if (std::ferror(file_.get())) failed = true;
    return got;
  }

 private:
  StdioFile file_;
};

class BytesSource : public ZipWriter::Source {
 public:
  explicit BytesSource(const std::string& bytes) : bytes_(bytes) {}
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
      Put32(directory, 0x02014b50);
      Put16(directory, kVersion);
      Put16(directory, kVersion);
      Put16(directory, 0);
      Put16(directory, kMethodDeflate);
      Put16(directory, kDosTime);
      Put16(directory, kDosDate);
      Put32(directory, e.crc);
      Put32(directory, static_cast<uint32_t>(e.compressedSize));
      Put32(directory, static_cast<uint32_t>(e.size));
      Put16(directory, static_cast<uint16_t>(e.name.size()));
      Put16(directory, static_cast<uint16_t>(e.extra.size()));
      Put16(directory, 0);  // comment
      Put16(directory, 0);  // disk
      Put16(directory, 0);  // internal attributes
      Put32(directory, 0);  // external attributes
      Put32(directory, static_cast<uint32_t>(e.headerOffset));
      directory += e.name + e.extra;
    }
    const uint64_t directoryOffset = offset_;
    std::string tail;
    Put32(tail, 0x06054b50);
    Put16(tail, 0);
    Put16(tail, 0);
    Put16(tail, static_cast<uint16_t>(entries_.size()));
    Put16(tail, static_cast<uint16_t>(entries_.size()));
    Put32(tail, static_cast<uint32_t>(directory.size()));
    Put32(tail, static_cast<uint32_t>(directoryOffset));
    Put16(tail, 0);
    ok = WriteRaw(directory.data(), directory.size()) && WriteRaw(tail.data(), tail.size());
  }
  if (!file_.CloseChecked()) ok = Fail("cannot finish writing");
  return ok;
}
