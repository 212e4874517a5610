/*
 * Splits the checksum list's bytes into fixed-size records and reads from each one its key text,
 * its content-MD5 text and flag bit 0. The record count rounds down, so a trailing partial record
 * is dropped.
 */
#include "checksum_list.h"

#include <cstring>

namespace {

constexpr size_t kKeyOffset = 0;
constexpr size_t kMd5Offset = 33;
constexpr size_t kTextFieldSize = 33;
constexpr size_t kFlagsOffset = 73;

std::string FieldText(const char* field) {
  const void* end = std::memchr(field, '\0', kTextFieldSize);
  // A field with no NUL within its 33 bytes is taken whole.
  const size_t length = end ? static_cast<size_t>(static_cast<const char*>(end) - field) : kTextFieldSize;
  return std::string(field, length);
}

}  // namespace

std::vector<ChecksumRecord> ParseChecksumList(const std::string& bytes) {
  std::vector<ChecksumRecord> records;
  const size_t count = bytes.size() / kChecksumRecordSize;
  records.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const char* record = bytes.data() + i * kChecksumRecordSize;
    ChecksumRecord parsed;
    parsed.key = FieldText(record + kKeyOffset);
    parsed.contentMd5 = FieldText(record + kMd5Offset);
    parsed.takesPart = (static_cast<unsigned char>(record[kFlagsOffset]) & 1) != 0;
    records.push_back(std::move(parsed));
  }
  return records;
}
