#pragma once
// The checksums of a download task's file, computed while its bytes arrive
// (and, for a continued download, over the bytes the file already held, read
// once before the first new byte), so the check after the transfer needs no
// second read of a file that may be several GiB.
#include <atomic>
#include <cstdint>
#include <cstdio>

#include "transfer/downloader.h"
#include "digest/stream_digest.h"

class DownloadDigest : public IFileBytesObserver {
 public:
  // `stop` (may be null): set when the transfer is aborted; the reads of the
  // file look at it once per block and give up.
  explicit DownloadDigest(DigestKinds kinds, const std::atomic<bool>* stop = nullptr) : stream_(kinds), stop_(stop) {}

  void OnRestart() override;
  void OnKept(std::FILE* file, int64_t size) override;
  void OnWritten(const char* data, size_t size) override { stream_.Update(data, size); }

  // The checksums of the file at `path`: those computed during the
  // transfer when they cover the file from its first byte to its size on
  // disk now (the file is then not opened again), else read from the file (a
  // file that was already whole before the transfer, or one whose size
  // changed since). False when the file cannot be found or read, or on a
  // stop.
  bool DigestOf(const char* path, FileDigest* digest);

 private:
  StreamDigest stream_;
  const std::atomic<bool>* stop_;
  bool fromFirstByte_ = false;
};
