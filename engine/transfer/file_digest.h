#pragma once
// CRC-32 (zlib's) and MD5 of a file, read in blocks: memory stays bounded
// whatever the file's size (a base patch may be several GiB).
#include <cstdint>
#include <cstdio>
#include <string>

enum class FileDigestResult {
  kOk,
  kReadFailed,  // no memory for a block, or the file could not be read to its end
};

struct FileDigest {
  uint32_t crc32 = 0;
  std::string md5Hex;  // 32 lower-case hexadecimal digits
};

// Reads the open file from its current position to the end, computing the
// checksums asked for.
FileDigestResult DigestFile(std::FILE* file, bool wantCrc32, bool wantMd5, FileDigest* digest);

// MD5 of a byte string as 32 lower-case hexadecimal digits (the keys of the
// checksum list are the MD5 of a file's path).
std::string Md5HexOfBytes(const void* data, size_t size);
