/*
 * Decides the text and encoding of a zip entry name. The UTF-8 flag wins; otherwise a Unicode Path
 * field is searched for in the extra field and its CRC is checked against the stored bytes.
 * Otherwise the stored bytes count as UTF-8 only when the entry was made on Unix and IsValidUtf8
 * accepts them.
 */
#include "archive/zip_entry_name.h"

#include <zlib.h>

namespace archive {

namespace {

// The caller makes sure that `at + 1` is inside the string.
uint16_t Read16(const std::string& bytes, size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(bytes[at]) |
                               (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

uint32_t Read32(const std::string& bytes, size_t at) {
  return static_cast<uint32_t>(Read16(bytes, at)) | (static_cast<uint32_t>(Read16(bytes, at + 2)) << 16);
}

// The UTF-8 name of a matching Unicode Path field; false when there is none.
bool FindUnicodePath(const std::string& stored, const std::string& extra, std::string* name) {
  constexpr size_t kHeader = 4;       // id, size
  constexpr size_t kFieldPrefix = 5;  // version, CRC-32 of the stored name
  size_t at = 0;
  // `at` never passes extra.size(), because each field's size is checked before the step, so this
  // subtraction cannot wrap.
  while (extra.size() - at >= kHeader) {
    const uint16_t id = Read16(extra, at);
    const size_t size = Read16(extra, at + 2);
    const size_t body = at + kHeader;
    if (size > extra.size() - body) return false;  // runs past the end: damaged
    // Fields of any other version are skipped, and the search goes on past them.
    if (id == kZipUnicodePathField && size >= kFieldPrefix && extra[body] == 1) {
      const uLong crc =
          crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(stored.data()), static_cast<uInt>(stored.size()));
      // A stale field ends the search rather than letting a later field be tried.
      if (Read32(extra, body + 1) != static_cast<uint32_t>(crc)) return false;  // stale: the entry was renamed
      name->assign(extra, body + kFieldPrefix, size - kFieldPrefix);
      // An empty name in the field means the stored bytes are used.
      return !name->empty();
    }
    at = body + size;
  }
  return false;
}

}  // namespace

bool IsValidUtf8(const std::string& bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    const unsigned char lead = static_cast<unsigned char>(bytes[i]);
    size_t extra = 0;
    uint32_t value = 0;
    uint32_t minimum = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if ((lead & 0xE0) == 0xC0) {
      extra = 1, value = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2, value = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3, value = lead & 0x07, minimum = 0x10000;
    } else {
      return false;
    }
    // The continuation bytes must all be present: "\xe8\xaf" has one byte left where two are
    // needed.
    if (bytes.size() - i - 1 < extra) return false;
    for (size_t k = 1; k <= extra; ++k) {
      const unsigned char next = static_cast<unsigned char>(bytes[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      value = (value << 6) | (next & 0x3F);
    }
    // This rejects overlong forms: for "\xe0\x80\xaf" the value is 0x2F, below the minimum of
    // 0x800.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

ZipEntryName DecodeZipEntryName(const std::string& stored, uint16_t flags, const std::string& extraField,
                                uint16_t versionMadeBy) {
  ZipEntryName result;
  if (flags & kZipFlagUtf8Name) {
    result.bytes = stored;
    result.utf8 = true;
  } else if (FindUnicodePath(stored, extraField, &result.bytes)) {
    result.utf8 = true;
  } else {
    result.bytes = stored;
    // The host system is the upper byte of "version made by"; 0x031E gives 3.
    result.utf8 = (versionMadeBy >> 8) == kZipHostUnix && IsValidUtf8(stored);
  }
  return result;
}

}  // namespace archive
