#include "transfer/download_output_file.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cerrno>

#include "disk/disk_space.h"

namespace {

constexpr long kPartialContent = 206;
constexpr int64_t kSpaceMarginBytes = static_cast<int64_t>(disk_space::kMarginBytes);

// The output file, opened as it is or created empty, in one call: a name
// that does not exist yet costs a search of its whole folder under Wine (a
// resource folder holds thousands of files), so trying to open it and then
// creating it would pay that twice. It is shared for reading only while a
// transfer writes it: no other program changes its bytes behind the
// checksums that are computed as they arrive. Only a continued download
// reads it (the bytes it keeps).
StdioFile OpenOutputFile(const char* path, bool forReading) {
  const DWORD access = forReading ? GENERIC_READ | GENERIC_WRITE : GENERIC_WRITE;
  HANDLE handle = CreateFileA(path, access, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return StdioFile();
  const int descriptor =
      _open_osfhandle(reinterpret_cast<intptr_t>(handle), (forReading ? _O_RDWR : _O_WRONLY) | _O_BINARY);
  if (descriptor == -1) {
    CloseHandle(handle);
    return StdioFile();
  }
  // The mode of an existing descriptor: nothing is truncated here.
  std::FILE* file = _fdopen(descriptor, forReading ? "rb+" : "wb");
  if (!file) _close(descriptor);  // closes the handle too
  return StdioFile(file);
}

}  // namespace

// A create of, or a write of `needed` bytes to, the file failed because the
// disk is full (disk/disk_space.h).
bool DownloadOutputFile::FailedForSpace(int64_t needed) const {
  return disk_space::StdioFailedForSpace(path_, static_cast<unsigned long long>(needed));
}

bool DownloadOutputFile::Open(const char* path, bool resume) {
  if (path_ != path) {
    Close();
    path_ = path;
  }
  if (!file_) {
    errno = 0;
    file_ = OpenOutputFile(path, resume);
    if (!file_) {
      // No transfer: a file (or the folder it goes into) that the disk has
      // no room for is a full disk like a refused write.
      outOfSpace_ = FailedForSpace(0);
      return false;
    }
  }
  resumeFrom_ = 0;
  if (resume && _fseeki64(file_.get(), 0, SEEK_END) == 0) {
    const int64_t size = _ftelli64(file_.get());
    if (size > 0) resumeFrom_ = size;
  }
  _fseeki64(file_.get(), resumeFrom_, SEEK_SET);
  return true;
}

void DownloadOutputFile::ResetTransfer() {
  keptBefore_ = 0;
  mode_ = Mode::kUndecided;
  outOfSpace_ = false;
}

void DownloadOutputFile::Decide(long responseCode) {
  if (responseCode >= 300) {
    mode_ = Mode::kDiscard;
  } else if (responseCode == kPartialContent && resumeFrom_ > 0) {
    mode_ = Mode::kAppend;
    keptBefore_ = resumeFrom_;
    if (observer_) {
      // The kept bytes are read once, before the first appended one.
      observer_->OnRestart();
      _fseeki64(file_.get(), 0, SEEK_SET);
      observer_->OnKept(file_.get(), resumeFrom_);
      _fseeki64(file_.get(), resumeFrom_, SEEK_SET);
    }
  } else {
    mode_ = Mode::kFromStart;  // a whole answer: the earlier bytes go
    _fseeki64(file_.get(), 0, SEEK_SET);
    if (observer_) observer_->OnRestart();
  }
}

bool DownloadOutputFile::Write(const char* data, size_t size) {
  errno = 0;
  if (fwrite(data, 1, size, file_.get()) != size) {
    outOfSpace_ = FailedForSpace(static_cast<int64_t>(size));
    return false;
  }
  if (observer_) observer_->OnWritten(data, size);
  return true;
}

bool DownloadOutputFile::Finish(bool transferOk, int64_t received) {
  bool flushed = true;
  if (mode_ == Mode::kFromStart || mode_ == Mode::kAppend) {
    // What the C library still buffers reaches the disk here: a disk that
    // is full by now fails the transfer like a refused block.
    errno = 0;
    if (fflush(file_.get()) != 0 && transferOk) {
      outOfSpace_ = FailedForSpace(0);
      flushed = false;
    }
    // The file may hold a longer answer of an earlier attempt: cut it to
    // what it kept and this transfer wrote. After a refused write only
    // what reached the disk counts (never padded with zeros).
    const int descriptor = _fileno(file_.get());
    const int64_t onDisk = _filelengthi64(descriptor);
    const int64_t wanted = keptBefore_ + received;
    int64_t keep = onDisk >= 0 && onDisk < wanted ? onDisk : wanted;
    // A full disk gets a little room back from the partial file, for the
    // Launch.log line and the next start's own small files; that part is
    // fetched again with the rest.
    if (outOfSpace_) keep = keep > kSpaceMarginBytes ? keep - kSpaceMarginBytes : 0;
    if (keep != onDisk) _chsize_s(descriptor, keep);
  }
  // Else no answer came, or an error page: the file stays as it was, so a
  // partial download of an earlier attempt can still be continued.
  Close();
  return flushed;
}
