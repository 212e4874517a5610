#pragma once
// The fixed-size records of the lists a release serves, written by the
// release builder and read by the engine. Portable.
//
// Checksum list ("md5filesdata.dat"), 76 bytes a record:
//   0   key: MD5 of the file's path, 32 lower-case hex digits, NUL-terminated
//   33  MD5 of the file's content, NUL-terminated
//   66  unused (7 bytes)
//   73  flags: bit 0, the file takes part in the check
//   74  unused (2 bytes)
// Deletion lists ("DelFiles*.dat"), 256 bytes a record: a path, NUL-terminated,
// the rest zero.
#include <cstddef>
#include <string>

constexpr size_t kChecksumRecordSize = 76;
constexpr size_t kChecksumKeyOffset = 0;
constexpr size_t kChecksumMd5Offset = 33;
constexpr size_t kChecksumTextFieldSize = 33;
constexpr size_t kChecksumFlagsOffset = 73;
constexpr unsigned char kChecksumTakesPart = 1;

constexpr size_t kDeletionRecordSize = 256;

struct ChecksumRecord {
  std::string key;         // MD5 of the file's path, 32 lower-case hex digits
  std::string contentMd5;  // MD5 of the file's content
  bool takesPart = false;  // flag bit 0
};

// One record in its bytes (texts longer than 32 bytes are cut).
std::string ChecksumRecordBytes(const ChecksumRecord& record);
// The record at bytes (kChecksumRecordSize of them; texts end at their NUL or
// their field's end).
ChecksumRecord ParseChecksumRecord(const char* bytes);

// One deletion-list record: the path (shorter than 256 bytes) and zeros.
std::string DeletionRecordBytes(const std::string& path);
