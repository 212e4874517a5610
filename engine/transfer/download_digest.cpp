#include "download_digest.h"

#include <io.h>

void DownloadDigest::OnRestart() {
  stream_.Restart();
  fromFirstByte_ = true;
}

void DownloadDigest::OnKept(std::FILE* file, int64_t size) {
  if (!stream_.UpdateFromFile(file, size)) fromFirstByte_ = false;  // the check reads the file instead
}

bool DownloadDigest::DigestOf(std::FILE* file, FileDigest* digest) {
  const int64_t size = _filelengthi64(_fileno(file));
  if (fromFirstByte_ && size == stream_.Bytes()) return stream_.Finish(digest);
  StreamDigest fromDisk(stream_.Kinds());
  return fromDisk.UpdateToEndOfFile(file) && fromDisk.Finish(digest);
}
