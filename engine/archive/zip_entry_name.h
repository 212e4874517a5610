#pragma once
// Which encoding a zip entry's name is in. Portable (no Windows header).
//
// A zip entry stores its name as bytes. Bit 11 of the general purpose flags
// says they are UTF-8; without it they are in the code page of the system
// that made the archive, and Info-ZIP and 7-Zip then may add a Unicode Path
// extra field (0x7075) carrying the exact name in UTF-8, together with the
// CRC-32 of the stored bytes so that a tool which renamed the entry without
// knowing the field leaves a stale field that is recognised and ignored.
// Info-ZIP's zip on Unix sets neither: it stores the bytes of the file system,
// which on today's Unix systems are UTF-8.
#include <cstdint>
#include <string>

namespace archive {

constexpr uint16_t kZipFlagUtf8Name = 0x0800;
constexpr uint16_t kZipUnicodePathField = 0x7075;
constexpr unsigned kZipHostUnix = 3;  // upper byte of "version made by"

struct ZipEntryName {
  std::string bytes;  // the name's bytes
  bool utf8 = false;  // true: UTF-8; false: the system's code page
};

// The name to use for an entry: the stored bytes when the UTF-8 flag is set,
// else the name of a valid Unicode Path field (version 1, CRC-32 of the
// stored bytes matching), else the stored bytes as UTF-8 when the entry was
// made on Unix and they are valid UTF-8, else the stored bytes in the code
// page (archives made on Windows). A damaged extra field (lengths running
// past its end) is ignored.
ZipEntryName DecodeZipEntryName(const std::string& stored, uint16_t flags, const std::string& extraField,
                                uint16_t versionMadeBy);

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or
// values above U+10FFFF).
bool IsValidUtf8(const std::string& bytes);

}  // namespace archive
