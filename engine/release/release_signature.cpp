/*
 * Checks release signatures and handles the hex text of keys and digests. Verify turns a 64-digit
 * hex public key into its 32 raw bytes, loads them as an Ed25519 key through OpenSSL's EVP
 * interface, and checks a 64-byte signature over the data in one call. IsHex64 accepts either
 * case, while HexOf always writes lower case.
 */
#include "release/release_signature.h"

#include <openssl/evp.h>

#include "handles/openssl_handles.h"

namespace release_signature {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// The text must be exactly 64 characters, each a hex digit in either case; any other length or
// character gives false.
bool IsHex64(const std::string& text) {
  if (text.size() != 64) return false;
  for (char c : text) {
    if (HexDigit(c) < 0) return false;
  }
  return true;
}

std::string HexOf(const unsigned char* bytes, size_t size) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(size * 2);
  for (size_t i = 0; i < size; ++i) {
    // The high nibble comes first, so the byte 0xA5 gives "a5".
    text.push_back(kDigits[bytes[i] >> 4]);
    text.push_back(kDigits[bytes[i] & 15]);
  }
  return text;
}

std::string PublicKeyBytes(const std::string& publicKeyHex) {
  // Checking first means HexDigit never returns -1 in the loop below and the result is always 32
  // bytes.
  if (!IsHex64(publicKeyHex)) return std::string();
  std::string bytes;
  for (size_t i = 0; i < publicKeyHex.size(); i += 2) {
    bytes.push_back(static_cast<char>(HexDigit(publicKeyHex[i]) * 16 + HexDigit(publicKeyHex[i + 1])));
  }
  return bytes;
}

bool Verify(const std::string& publicKeyHex, const std::string& data, const std::string& signature) {
  const std::string raw = PublicKeyBytes(publicKeyHex);
  // Sizes are checked before any OpenSSL object is made; a malformed key comes back empty and
  // fails here.
  if (raw.size() != kPublicKeySize || signature.size() != kSignatureSize) return false;
  EvpKey key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(raw.data()),
                                         raw.size()));
  EvpDigestContext context(EVP_MD_CTX_new());
  // If either the key or the context could not be made, the result is false.
  if (!key || !context) return false;
  // Ed25519 signs the message itself: no separate digest (null), one call.
  if (EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1) return false;
  // Only a return of exactly 1 counts as verified; 0 and negative error codes both give false.
  return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                          reinterpret_cast<const unsigned char*>(data.data()), data.size()) == 1;
}

}  // namespace release_signature
