/*
 * Keeps running CRC-32 and MD5 checksums over data given in pieces, from memory or from a file
 * read in 1 MiB blocks, and hands them out as a FileDigest. The DigestKinds given at construction
 * choose which checksums are kept. Restart starts both over, Update and UpdateFromFile feed them,
 * and Finish ends them. Any failure sets failed_, which stays set until Restart, so later updates
 * have no effect and Finish returns false.
 */
#include "stream_digest.h"

#include <openssl/evp.h>
#include <zlib.h>

#include <new>

namespace {

constexpr size_t kFileBlockSize = 1 << 20;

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

// Owns the OpenSSL context, so resetting md5_ or destroying the digest frees it.
struct StreamDigest::Md5Context {
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  ~Md5Context() { EVP_MD_CTX_free(context); }
};

StreamDigest::StreamDigest(DigestKinds kinds) : kinds_(kinds) { Restart(); }

StreamDigest::~StreamDigest() = default;

void StreamDigest::Restart() {
  bytes_ = 0;
  failed_ = false;
  crc_ = static_cast<uint32_t>(crc32(0L, Z_NULL, 0));
  if (kinds_.md5) {
    // Made only when MD5 is asked for; Update and Finish touch md5_ only in that case.
    md5_.reset(new (std::nothrow) Md5Context);
    failed_ = !md5_ || !md5_->context || EVP_DigestInit_ex(md5_->context, EVP_md5(), nullptr) != 1;
  }
}

void StreamDigest::Update(const void* data, size_t size) {
  if (failed_ || size == 0) return;
  bytes_ += static_cast<int64_t>(size);
  if (kinds_.crc32) crc_ = static_cast<uint32_t>(crc32(crc_, static_cast<const Bytef*>(data), static_cast<uInt>(size)));
  if (kinds_.md5 && EVP_DigestUpdate(md5_->context, data, size) != 1) failed_ = true;
}

bool StreamDigest::UpdateFromFile(std::FILE* file, int64_t length) {
  std::unique_ptr<unsigned char[]> block(new (std::nothrow) unsigned char[kFileBlockSize]);
  if (!block) return false;
  while (length != 0) {  // a negative length: to the end of the file
    const size_t want = length < 0 || length > static_cast<int64_t>(kFileBlockSize) ? kFileBlockSize
                                                                                    : static_cast<size_t>(length);
    const size_t got = std::fread(block.get(), 1, want, file);
    Update(block.get(), got);
    if (length > 0) length -= static_cast<int64_t>(got);
    if (got < want) break;
  }
  // A length of 3 MiB over a file of 2.5 MiB gives two full blocks, then a short read of 0.5 MiB
  // that leaves length at 0.5 MiB, so the call returns false.
  return !std::ferror(file) && length <= 0 && !failed_;
}

bool StreamDigest::UpdateToEndOfFile(std::FILE* file) { return UpdateFromFile(file, -1); }

bool StreamDigest::Finish(FileDigest* digest) {
  if (failed_) return false;
  digest->crc32 = kinds_.crc32 ? crc_ : 0;
  digest->md5Hex.clear();
  if (kinds_.md5) {
    unsigned char value[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    if (EVP_DigestFinal_ex(md5_->context, value, &length) != 1) return false;
    digest->md5Hex = Hex(value, length);
  }
  return true;
}

std::string Md5HexOfBytes(const void* data, size_t size) {
  unsigned char value[EVP_MAX_MD_SIZE];
  unsigned length = 0;
  if (EVP_Digest(data, size, value, &length, EVP_md5(), nullptr) != 1) return std::string();
  return Hex(value, length);
}
