/*
 * Runs StreamDigest over one open file with the kinds asked for; a failed read or finish both give
 * kReadFailed.
 */
#include "digest/file_digest.h"

FileDigestResult DigestFile(std::FILE* file, bool wantCrc32, bool wantMd5, FileDigest* digest) {
  DigestKinds kinds;
  kinds.crc32 = wantCrc32;
  kinds.md5 = wantMd5;
  StreamDigest stream(kinds);
  if (!stream.UpdateToEndOfFile(file) || !stream.Finish(digest)) return FileDigestResult::kReadFailed;
  return FileDigestResult::kOk;
}
