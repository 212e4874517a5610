/*
 * Feeds the output file's bytes into running checksums as they are written, so DigestOf can finish
 * them without reading the file again.
 */
#include "transfer/download_digest.h"

#include <windows.h>

#include "handles/file_handles.h"

void DownloadDigest::OnRestart() {
  stream_.Restart();
  fromFirstByte_ = true;
}

void DownloadDigest::OnKept(std::FILE* file, int64_t size) {
  if (!stream_.UpdateFromFile(file, size, stop_)) fromFirstByte_ = false;  // the check reads the file instead
}

bool DownloadDigest::DigestOf(const char* path, FileDigest* digest) {
  WIN32_FILE_ATTRIBUTE_DATA found;
  if (!GetFileAttributesExA(path, GetFileExInfoStandard, &found)) return false;
  const int64_t size = (static_cast<int64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
  // The streamed checksums are used only when they began at byte zero and cover the size on disk
  // now; otherwise the file is read whole.
  if (fromFirstByte_ && size == stream_.Bytes()) return stream_.Finish(digest);
  StdioFile file = StdioFile::Open(path, "rb");
  StreamDigest fromDisk(stream_.Kinds());
  return file && fromDisk.UpdateToEndOfFile(file.get(), stop_) && fromDisk.Finish(digest);
}
