#pragma once
// CRC-32 (zlib's) and MD5 of a file, read in blocks: memory stays bounded
// whatever the file's size (a base patch may be several GiB).
#include <cstdio>

#include "digest/stream_digest.h"

enum class FileDigestResult {
  kOk,
  kReadFailed,  // no memory for a block, or the file could not be read to its end
};

// Reads the open file from its current position to the end, computing the
// checksums asked for.
FileDigestResult DigestFile(std::FILE* file, bool wantCrc32, bool wantMd5, FileDigest* digest);
