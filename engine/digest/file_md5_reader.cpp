#include "digest/file_md5_reader.h"

#include <new>

#include "handles/win_handles.h"
#include "digest/stream_digest.h"

namespace {

// Files up to this size are read and hashed in one call; larger ones in
// blocks of it.
constexpr DWORD kReadBlockBytes = 1 << 20;

DigestKinds Md5Only() {
  DigestKinds kinds;
  kinds.md5 = true;
  return kinds;
}

}  // namespace

struct FileMd5Reader::Context {
  std::unique_ptr<unsigned char[]> block{new (std::nothrow) unsigned char[kReadBlockBytes]};
  StreamDigest digest{Md5Only()};
};

FileMd5Reader::FileMd5Reader() : context_(new Context) {}

FileMd5Reader::~FileMd5Reader() = default;

FileMd5 FileMd5Reader::Read(const std::string& path, const std::atomic<bool>* stop) {
  FileMd5 result;
  // The sharing of the C library's fopen(..., "rb"): a file another program
  // writes to can still be read.
  ScopedHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file) {
    // Only a failed open asks whether anything is there: a folder of that
    // name, or a file held without read sharing, exists but cannot be read.
    result.kind =
        GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES ? FileMd5::kMissing : FileMd5::kUnreadable;
    return result;
  }
  Context& c = *context_;
  result.kind = FileMd5::kUnreadable;
  if (!c.block) return result;
  c.digest.Restart();
  for (;;) {
    if (stop && *stop) {
      result.kind = FileMd5::kStopped;
      return result;
    }
    DWORD got = 0;
    if (!ReadFile(file.get(), c.block.get(), kReadBlockBytes, &got, nullptr)) return result;
    if (got == 0) break;  // the end of the file
    c.digest.Update(c.block.get(), got);
  }
  FileDigest digest;
  if (!c.digest.Finish(&digest)) return result;
  result.kind = FileMd5::kDigest;
  result.md5Hex = digest.md5Hex;
  return result;
}
