/*
 * Computes the CRC-32 and MD5 of an open file's remaining bytes in 1 MiB blocks, or the MD5 of
 * bytes in memory, and gives MD5 values as lower-case hexadecimal through Hex. DigestFile feeds
 * each block to whichever checksums were asked for, then finalizes; an allocation, read or OpenSSL
 * failure yields kReadFailed.
 */
#include "file_digest.h"

#include <openssl/evp.h>
#include <zlib.h>

#include <memory>
#include <new>

namespace {

constexpr size_t kDigestBlockSize = 1 << 20;

struct EvpContextDeleter {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

// Two digits per byte, high nibble first: the byte 0xa7 gives "a7", so a 16-byte MD5 gives 32
// characters.
std::string Hex(const unsigned char* bytes, unsigned length) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  for (unsigned i = 0; i < length; ++i) {
    text.push_back(kDigits[bytes[i] >> 4]);
    text.push_back(kDigits[bytes[i] & 15]);
  }
  return text;
}

}  // namespace

FileDigestResult DigestFile(std::FILE* file, bool wantCrc32, bool wantMd5, FileDigest* digest) {
  std::unique_ptr<unsigned char[]> block(new (std::nothrow) unsigned char[kDigestBlockSize]);
  std::unique_ptr<EVP_MD_CTX, EvpContextDeleter> md5(wantMd5 ? EVP_MD_CTX_new() : nullptr);
  if (!block || (wantMd5 && (!md5 || EVP_DigestInit_ex(md5.get(), EVP_md5(), nullptr) != 1))) {
    return FileDigestResult::kReadFailed;
  }
  // With wantCrc32 false, crc stays at this initial value, which zlib defines as 0.
  uLong crc = crc32(0L, Z_NULL, 0);
  for (;;) {  // ends at the end of the file or at a read error
    const size_t got = std::fread(block.get(), 1, kDigestBlockSize, file);
    if (got > 0) {
      if (wantCrc32) crc = crc32(crc, block.get(), static_cast<uInt>(got));
      if (wantMd5 && EVP_DigestUpdate(md5.get(), block.get(), got) != 1) return FileDigestResult::kReadFailed;
    }
    // A short read means the end of the file or an error: a file of exactly 2 MiB takes two full
    // reads, then a third of 0 bytes.
    if (got < kDigestBlockSize) break;
  }
  if (std::ferror(file)) return FileDigestResult::kReadFailed;
  digest->crc32 = static_cast<uint32_t>(crc);
  if (wantMd5) {
    unsigned char value[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    if (EVP_DigestFinal_ex(md5.get(), value, &length) != 1) return FileDigestResult::kReadFailed;
    digest->md5Hex = Hex(value, length);
  }
  return FileDigestResult::kOk;
}

std::string Md5HexOfBytes(const void* data, size_t size) {
  unsigned char value[EVP_MAX_MD_SIZE];
  unsigned length = 0;
  if (EVP_Digest(data, size, value, &length, EVP_md5(), nullptr) != 1) return std::string();
  return Hex(value, length);
}
