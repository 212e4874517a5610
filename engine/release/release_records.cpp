/*
 * Converts checksum-list and deletion-list records to their fixed-size bytes and back. Writers
 * start from an all-zero record and copy each text in, cut to one byte less than its field, so
 * every field keeps a closing NUL. The reader takes each field up to its first NUL or to the
 * field's end.
 */
#include "release/release_records.h"

#include <algorithm>
#include <cstring>

namespace {

// memchr looks no further than the field's 33 bytes, so a field with no NUL gives all 33 bytes
// rather than running into the next field.
std::string FieldText(const char* field) {
  const void* end = std::memchr(field, '\0', kChecksumTextFieldSize);
  const size_t length = end ? static_cast<size_t>(static_cast<const char*>(end) - field) : kChecksumTextFieldSize;
  return std::string(field, length);
}

// The count replaced equals the length of the text put in, so the record's length never changes; a
// 40-byte key writes 32 bytes at offset 0 and leaves byte 32 zero.
void PutText(std::string* record, size_t offset, const std::string& text) {
  record->replace(offset, std::min(text.size(), kChecksumTextFieldSize - 1),
                  text.substr(0, kChecksumTextFieldSize - 1));
}

}  // namespace

std::string ChecksumRecordBytes(const ChecksumRecord& record) {
  std::string bytes(kChecksumRecordSize, '\0');
  PutText(&bytes, kChecksumKeyOffset, record.key);
  PutText(&bytes, kChecksumMd5Offset, record.contentMd5);
  // Only bit 0 of the flag byte is ever written; the other bits stay zero.
  bytes[kChecksumFlagsOffset] = static_cast<char>(record.takesPart ? kChecksumTakesPart : 0);
  return bytes;
}

ChecksumRecord ParseChecksumRecord(const char* bytes) {
  ChecksumRecord parsed;
  parsed.key = FieldText(bytes + kChecksumKeyOffset);
  parsed.contentMd5 = FieldText(bytes + kChecksumMd5Offset);
  // Only bit 0 is read: 0x03 counts as taking part, 0x02 does not.
  parsed.takesPart = (static_cast<unsigned char>(bytes[kChecksumFlagsOffset]) & kChecksumTakesPart) != 0;
  return parsed;
}

std::string DeletionRecordBytes(const std::string& path) {
  std::string bytes(kDeletionRecordSize, '\0');
  // The path is cut at 255 bytes, so byte 255 is always zero.
  bytes.replace(0, std::min(path.size(), kDeletionRecordSize - 1), path.substr(0, kDeletionRecordSize - 1));
  return bytes;
}
