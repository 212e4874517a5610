#include "tools/release-builder/tests/e2e_seven_zip_writer.h"

#include <zlib.h>

#include <cstdint>
#include <fstream>

namespace e2e {

namespace {

// Property ids of the 7z header.
enum : char {
  kEnd = 0x00,
  kHeader = 0x01,
  kMainStreamsInfo = 0x04,
  kFilesInfo = 0x05,
  kPackInfo = 0x06,
  kUnpackInfo = 0x07,
  kSubStreamsInfo = 0x08,
  kSize = 0x09,
  kCrc = 0x0A,
  kFolder = 0x0B,
  kCodersUnpackSize = 0x0C,
  kNumUnpackStream = 0x0D,
  kName = 0x11,
};

void PutByte(std::string& out, unsigned value) { out += static_cast<char>(value & 0xFF); }

void PutLittleEndian(std::string& out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) PutByte(out, static_cast<unsigned>(value >> (8 * i)));
}

// 7z numbers: one byte below 0x80, else the 0xFF form with eight bytes.
void PutNumber(std::string& out, uint64_t value) {
  if (value < 0x80) {
    PutByte(out, static_cast<unsigned>(value));
    return;
  }
  PutByte(out, 0xFF);
  PutLittleEndian(out, value, 8);
}

uint32_t Crc32(const std::string& bytes) {
  return static_cast<uint32_t>(
      crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

std::string Header(const ArchiveEntries& entries, uint64_t packedSize) {
  std::string h;
  PutByte(h, kHeader);
  PutByte(h, kMainStreamsInfo);

  PutByte(h, kPackInfo);
  PutNumber(h, 0);  // the packed stream starts right after the signature header
  PutNumber(h, 1);
  PutByte(h, kSize);
  PutNumber(h, packedSize);
  PutByte(h, kEnd);

  PutByte(h, kUnpackInfo);
  PutByte(h, kFolder);
  PutNumber(h, 1);   // one folder
  PutByte(h, 0);     // not external
  PutNumber(h, 1);   // one coder
  PutByte(h, 0x01);  // simple coder, method id of one byte
  PutByte(h, 0x00);  // Copy
  PutByte(h, kCodersUnpackSize);
  PutNumber(h, packedSize);
  PutByte(h, kEnd);

  PutByte(h, kSubStreamsInfo);
  PutByte(h, kNumUnpackStream);
  PutNumber(h, entries.size());
  PutByte(h, kSize);  // every size but the last, which is the rest of the folder
  for (size_t i = 0; i + 1 < entries.size(); ++i) PutNumber(h, entries[i].second.size());
  PutByte(h, kCrc);
  PutByte(h, 1);  // all defined
  for (const auto& entry : entries) PutLittleEndian(h, Crc32(entry.second), 4);
  PutByte(h, kEnd);
  PutByte(h, kEnd);  // main streams info

  PutByte(h, kFilesInfo);
  PutNumber(h, entries.size());
  std::string names(1, '\0');  // not external
  for (const auto& entry : entries) {
    for (char c : entry.first) names += {c, '\0'};  // UTF-16LE of ASCII
    names += {'\0', '\0'};
  }
  PutByte(h, kName);
  PutNumber(h, names.size());
  h += names;
  PutByte(h, kEnd);  // files info
  PutByte(h, kEnd);  // header
  return h;
}

}  // namespace

bool WriteStoredSevenZip(const std::string& path, const ArchiveEntries& entries, std::string* error) {
  std::string packed;
  for (const auto& entry : entries) {
    if (entry.second.empty()) {
      *error = "\"" + entry.first + "\" is empty (this writer stores files with content only)";
      return false;
    }
    for (char c : entry.first) {
      if (static_cast<unsigned char>(c) >= 0x80) {
        *error = "\"" + entry.first + "\" is not an ASCII name";
        return false;
      }
    }
    packed += entry.second;
  }
  if (entries.empty()) {
    *error = "no entries";
    return false;
  }
  const std::string header = Header(entries, packed.size());

  std::string startHeader;                         // what follows the start header's own CRC
  PutLittleEndian(startHeader, packed.size(), 8);  // next header offset
  PutLittleEndian(startHeader, header.size(), 8);
  PutLittleEndian(startHeader, Crc32(header), 4);
  std::string signature = {'7', 'z', '\xBC', '\xAF', '\x27', '\x1C', '\x00', '\x04'};
  PutLittleEndian(signature, Crc32(startHeader), 4);

  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << signature << startHeader << packed << header;
  if (!out.flush()) {
    *error = "cannot write \"" + path + "\"";
    return false;
  }
  return true;
}

}  // namespace e2e
