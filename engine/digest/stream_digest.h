#pragma once
// The checksums of a downloaded file, fed block by block: the one place that
// computes them, whether the bytes come from the transfer as they arrive or
// from the disk: CRC-32, MD5 and SHA-256 (the archives of signed releases).
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

// Which checksums a digest computes.
struct DigestKinds {
  bool crc32 = false;
  bool md5 = false;
  bool sha256 = false;  // the archives of a signed release
  bool Any() const { return crc32 || md5 || sha256; }
};

struct FileDigest {
  uint32_t crc32 = 0;
  std::string md5Hex;     // 32 lower-case hexadecimal digits
  std::string sha256Hex;  // 64 lower-case hexadecimal digits
};

class StreamDigest {
 public:
  explicit StreamDigest(DigestKinds kinds);
  ~StreamDigest();
  StreamDigest(const StreamDigest&) = delete;
  StreamDigest& operator=(const StreamDigest&) = delete;

  // Back to no bytes seen.
  void Restart();
  void Update(const void* data, size_t size);
  // Feeds `length` bytes read from the file's current position; false when
  // the file ends before or cannot be read, or when `stop` (may be null) is
  // set before a block (the digest is then unusable). A file of several GiB
  // takes seconds: the stop is looked at once per block (1 MiB).
  bool UpdateFromFile(std::FILE* file, int64_t length, const std::atomic<bool>* stop = nullptr);
  // Reads the file from its current position to its end; false on a read
  // error or a stop.
  bool UpdateToEndOfFile(std::FILE* file, const std::atomic<bool>* stop = nullptr);
  // The checksums of the bytes seen; false when a checksum engine failed.
  bool Finish(FileDigest* digest);

  DigestKinds Kinds() const { return kinds_; }
  int64_t Bytes() const { return bytes_; }

 private:
  struct EvpContext;
  DigestKinds kinds_;
  uint32_t crc_ = 0;
  std::unique_ptr<EvpContext> md5_;
  std::unique_ptr<EvpContext> sha256_;
  int64_t bytes_ = 0;
  bool failed_ = false;
};

// MD5 of a byte string as 32 lower-case hexadecimal digits.
std::string Md5HexOfBytes(const void* data, size_t size);
