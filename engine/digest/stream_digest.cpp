/*
 * Computes CRC-32 with zlib and MD5 or SHA-256 through OpenSSL's EVP interface over bytes fed in
 * any number of pieces, either from memory or read from a stdio file in blocks. Restart sets up
 * each requested engine. Update feeds every enabled engine and sets failed_ on the first engine
 * error, after which further bytes are ignored and Finish reports false. Results leave as
 * lower-case hex made by Hex. Md5HexOfBytes is a one-shot MD5 of a buffer, separate from the
 * streaming object.
 */
#include "digest/stream_digest.h"

#include <openssl/evp.h>
#include <zlib.h>

#include <new>

#include "handles/openssl_handles.h"

namespace {

// Size of the buffer each UpdateFromFile call allocates, and so how often it looks at the stop
// flag.
constexpr size_t kFileBlockSize = 1 << 20;

// Two digits per byte, high nibble first: the byte 0xA5 gives "a5".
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

// One OpenSSL digest (MD5 or SHA-256) fed block by block.
struct StreamDigest::EvpContext {
  EvpDigestContext context{EVP_MD_CTX_new()};

  // A fresh context for `kind`; null when it cannot be made.
  static std::unique_ptr<EvpContext> Start(const EVP_MD* kind) {
    // A failed allocation becomes a null result rather than an exception; Restart turns that into
    // failed_.
    std::unique_ptr<EvpContext> made(new (std::nothrow) EvpContext);
    if (!made || !made->context || EVP_DigestInit_ex(made->context.get(), kind, nullptr) != 1) return nullptr;
    return made;
  }
  bool Update(const void* data, size_t size) { return EVP_DigestUpdate(context.get(), data, size) == 1; }
  bool Finish(std::string* hex) {
    unsigned char value[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    if (EVP_DigestFinal_ex(context.get(), value, &length) != 1) return false;
    *hex = Hex(value, length);
    return true;
  }
};

StreamDigest::StreamDigest(DigestKinds kinds) : kinds_(kinds) { Restart(); }

StreamDigest::~StreamDigest() = default;

void StreamDigest::Restart() {
  bytes_ = 0;
  failed_ = false;
  // zlib returns its starting value for a fresh sum when given a null buffer.
  crc_ = static_cast<uint32_t>(crc32(0L, Z_NULL, 0));
  if (kinds_.md5) {
    md5_ = EvpContext::Start(EVP_md5());
    // A failure to start either engine leaves failed_ set until the next Restart.
    failed_ = failed_ || !md5_;
  }
  if (kinds_.sha256) {
    sha256_ = EvpContext::Start(EVP_sha256());
    failed_ = failed_ || !sha256_;
  }
}

void StreamDigest::Update(const void* data, size_t size) {
  // Empty pieces change nothing; after a failure neither the byte count nor any sum moves.
  if (failed_ || size == 0) return;
  bytes_ += static_cast<int64_t>(size);
  if (kinds_.crc32) crc_ = static_cast<uint32_t>(crc32(crc_, static_cast<const Bytef*>(data), static_cast<uInt>(size)));
  // md5_ is non-null here: had Start failed, failed_ would be set and the call would have returned
  // above.
  if (kinds_.md5 && !md5_->Update(data, size)) failed_ = true;
  if (kinds_.sha256 && !sha256_->Update(data, size)) failed_ = true;
}

bool StreamDigest::UpdateFromFile(std::FILE* file, int64_t length, const std::atomic<bool>* stop) {
  std::unique_ptr<unsigned char[]> block(new (std::nothrow) unsigned char[kFileBlockSize]);
  if (!block) return false;
  // A length of -1 keeps this negative, so full blocks are read until a short read.
  while (length != 0) {  // a negative length: to the end of the file
    if (stop && stop->load()) {
      failed_ = true;  // part of the bytes: no checksum of this digest is of use
      return false;
    }
    const size_t want =
        length < 0 || length > static_cast<int64_t>(kFileBlockSize) ? kFileBlockSize : static_cast<size_t>(length);
    const size_t got = std::fread(block.get(), 1, want, file);
    Update(block.get(), got);
    if (length > 0) length -= static_cast<int64_t>(got);
    // A short read means end of file or an error; ferror below tells which.
    if (got < want) break;
  }
  // With a positive length, a file that ends early leaves length above zero, so the result is
  // false.
  return !std::ferror(file) && length <= 0 && !failed_;
}

bool StreamDigest::UpdateToEndOfFile(std::FILE* file, const std::atomic<bool>* stop) {
  return UpdateFromFile(file, -1, stop);
}

bool StreamDigest::Finish(FileDigest* digest) {
  if (failed_) return false;
  // An unrequested CRC is reported as 0; unrequested hashes stay empty.
  digest->crc32 = kinds_.crc32 ? crc_ : 0;
  digest->md5Hex.clear();
  digest->sha256Hex.clear();
  if (kinds_.md5 && !md5_->Finish(&digest->md5Hex)) return false;
  if (kinds_.sha256 && !sha256_->Finish(&digest->sha256Hex)) return false;
  return true;
}

std::string Md5HexOfBytes(const void* data, size_t size) {
  unsigned char value[EVP_MAX_MD_SIZE];
  unsigned length = 0;
  // Returns an empty string when OpenSSL fails.
  if (EVP_Digest(data, size, value, &length, EVP_md5(), nullptr) != 1) return std::string();
  return Hex(value, length);
}
