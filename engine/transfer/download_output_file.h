#pragma once
// The output file of a file-mode transfer: opened as it is or created,
// continued after the bytes it holds or written from its first byte, flushed
// and cut to what it received, and whether a failed create or write means a
// full disk.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "handles/file_handles.h"

// Sees the bytes of a file-mode transfer's output file in order, from its
// first byte, so that their checksums need no second read of the file.
class IFileBytesObserver {
 public:
  // The file is written from its first byte.
  virtual void OnRestart() = 0;
  // A continued download keeps the file's first `size` bytes: read them from
  // `file`, positioned at its start.
  virtual void OnKept(std::FILE* file, int64_t size) = 0;
  // These bytes were written after the earlier ones.
  virtual void OnWritten(const char* data, size_t size) = 0;

 protected:
  ~IFileBytesObserver() = default;
};

class DownloadOutputFile {
 public:
  // Opens path (kept open while the path stays the same); resume: the
  // transfer continues after the bytes the file holds. False when it cannot
  // be opened (OutOfSpace says whether the disk is full).
  bool Open(const char* path, bool resume);
  bool IsOpen() const { return static_cast<bool>(file_); }
  void Close() { file_.reset(); }
  // Where the range asked for starts: the bytes a continued file holds, else 0.
  int64_t ResumeFrom() const { return resumeFrom_; }

  // How the answer is written, decided at its first byte (or at its end
  // when it has none) from its status: 300 or above is dropped, 206 to a
  // continued file appends, anything else rewrites the file from its start.
  bool Decided() const { return mode_ != Mode::kUndecided; }
  void Decide(long responseCode);
  bool Discarding() const { return mode_ == Mode::kDiscard; }
  // Writes a block of the answer; false when the disk refused it.
  bool Write(const char* data, size_t size);
  // The transfer has ended (transferOk: libcurl completed it): what the C
  // library still buffers reaches the disk and the file is cut to what it
  // kept and `received` bytes, less a margin when the disk is full; an
  // answer that was dropped or never came leaves the file as it was. False
  // when the last flush failed. The file is closed.
  bool Finish(bool transferOk, int64_t received);

  // The bytes the file held before the transfer's first byte (a continued
  // download answered with 206), else 0.
  int64_t KeptBefore() const { return keptBefore_; }
  // The file could not be created, or a write or flush failed, for want of space.
  bool OutOfSpace() const { return outOfSpace_; }
  // Sees the file's bytes from now on (null: none).
  void Observe(IFileBytesObserver* observer) { observer_ = observer; }
  // A new transfer: nothing decided, kept or out of space yet.
  void ResetTransfer();

 private:
  enum class Mode { kUndecided, kFromStart, kAppend, kDiscard };
  bool FailedForSpace(int64_t needed) const;

  StdioFile file_;
  std::string path_;
  int64_t resumeFrom_ = 0;
  int64_t keptBefore_ = 0;
  Mode mode_ = Mode::kUndecided;
  bool outOfSpace_ = false;
  IFileBytesObserver* observer_ = nullptr;
};
