#pragma once
// The server's checksum list "md5filesdata.dat" (and its copy
// "md5filesdatacmp.dat"): 76-byte records, a remainder is ignored. Portable.
#include <string>
#include <vector>

constexpr size_t kChecksumRecordSize = 76;

struct ChecksumRecord {
  std::string key;         // MD5 of the file's path, 32 lower-case hex digits
  std::string contentMd5;  // MD5 of the file's content
  bool takesPart = false;  // flag bit 0
};

// Every record of the bytes (texts end at their NUL or their field's end).
std::vector<ChecksumRecord> ParseChecksumList(const std::string& bytes);
