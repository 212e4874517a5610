/*
 * Loads, makes and uses the release signing key through OpenSSL's EVP interface, and hashes files
 * with SHA-256. LoadSigningKey reads the PEM file into memory and parses it from a memory BIO, so
 * a key never comes from an unbounded read. The EVP_PKEY it yields is what SignBytes and
 * PublicKeyHex take. WriteKeyPair generates and encodes the key before it creates any file, then
 * writes the private file and only after it the public one. Failures come back as false with a
 * message, or as an empty string.
 */
#include "tools/release-builder/release_signing.h"

#include <openssl/pem.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "handles/file_handles.h"
#include "tools/release-builder/private_file.h"
#include "release/release_signature.h"
#include "tools/release-builder/utf8_file.h"

namespace {

// Upper bound on a key file; an Ed25519 PEM is far smaller.
constexpr size_t kMaxKeyFileSize = 64 * 1024;

// A single fread of one byte more than the cap tells a full-size file from an oversize one: 65536
// bytes give got 65536 and are accepted, while 65537 give got 65537 and are refused. A shorter
// file simply returns fewer bytes, and ferror separates a read error from end of file.
bool ReadSmallFile(const std::string& path, std::string* bytes) {
  const StdioFile file(OpenUtf8File(path, "rb"));
  if (!file) return false;
  std::vector<char> buffer(kMaxKeyFileSize + 1);
  const size_t got = std::fread(buffer.data(), 1, buffer.size(), file.get());
  if (std::ferror(file.get()) || got > kMaxKeyFileSize) return false;
  bytes->assign(buffer.data(), got);
  return true;
}

// No passphrase is ever asked for on a terminal: an encrypted key is refused.
int NoPassphrase(char*, int, int, void*) { return 0; }

}  // namespace

bool LoadSigningKey(const std::string& path, EvpKey* key, std::string* error) {
  std::string pem;
  if (!ReadSmallFile(path, &pem)) {
    *error = "cannot read the signing key \"" + path + "\"";
    return false;
  }
  MemoryBio bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
  // With a passphrase callback that returns 0, an encrypted key fails to decrypt and yields null,
  // as does a failed BIO; both get the message below.
  EvpKey loaded(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, &NoPassphrase, nullptr) : nullptr);
  // A readable PEM key of another type, such as RSA, parses but is refused here.
  if (!loaded || EVP_PKEY_get_id(loaded.get()) != EVP_PKEY_ED25519) {
    *error = "the signing key \"" + path +
             "\" is not an Ed25519 private key in PEM form without a passphrase (make one with "
             "\"release-builder keygen\")";
    return false;
  }
  *key = std::move(loaded);
  return true;
}

std::string SignBytes(EVP_PKEY* key, const std::string& bytes) {
  EvpDigestContext context(EVP_MD_CTX_new());
  // Ed25519 signs with no separate digest, hence the null digest and the one-shot EVP_DigestSign
  // below.
  if (!context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key) != 1) return std::string();
  std::string signature(release_signature::kSignatureSize, '\0');
  // In and out: the buffer's capacity going in, the bytes written coming out; anything but the
  // exact signature size counts as failure.
  size_t length = signature.size();
  if (EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(&signature[0]), &length,
                     reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) != 1 ||
      length != release_signature::kSignatureSize) {
    return std::string();
  }
  return signature;
}

std::string PublicKeyHex(EVP_PKEY* key) {
  unsigned char raw[release_signature::kPublicKeySize];
  size_t length = sizeof raw;
  if (EVP_PKEY_get_raw_public_key(key, raw, &length) != 1 || length != sizeof raw) return std::string();
  return release_signature::HexOf(raw, length);
}

// An empty file gives the SHA-256 of empty input. The read loop ends on end of file and on error
// alike, so ferror is checked after it.
bool Sha256OfFile(const std::string& path, std::string* hex) {
  const StdioFile file(OpenUtf8File(path, "rb"));
  EvpDigestContext context(EVP_MD_CTX_new());
  if (!file || !context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) return false;
  std::vector<unsigned char> buffer(1 << 16);
  size_t got;
  while ((got = std::fread(buffer.data(), 1, buffer.size(), file.get())) > 0) {
    if (EVP_DigestUpdate(context.get(), buffer.data(), got) != 1) return false;
  }
  unsigned char value[EVP_MAX_MD_SIZE];
  unsigned length = 0;
  if (std::ferror(file.get()) || EVP_DigestFinal_ex(context.get(), value, &length) != 1) return false;
  *hex = release_signature::HexOf(value, length);
  return true;
}

bool WriteKeyPair(const std::string& privatePath, const std::string& publicPath, std::string* publicHex,
                  std::string* error) {
  std::error_code ec;
  // Both paths are checked before any key is generated. On a filesystem error, exists reports
  // false, so such a path is not refused here.
  for (const std::string& path : {privatePath, publicPath}) {
    if (std::filesystem::exists(Utf8Path(path), ec)) {
      *error = "\"" + path + "\" exists already: a key file is never overwritten";
      return false;
    }
  }
  EvpKeyContext context(EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr));
  EvpKey key;
  if (!context || EVP_PKEY_keygen_init(context.get()) != 1 || EVP_PKEY_keygen(context.get(), key.out()) != 1) {
    *error = "the key pair could not be made";
    return false;
  }
  MemoryBio pem(BIO_new(BIO_s_mem()));
  char* pemBytes = nullptr;
  long pemSize = 0;
  // No cipher and no passphrase: the PEM is unencrypted PKCS#8, the only form LoadSigningKey
  // accepts. pemBytes points into the BIO's memory and stays valid while pem lives.
  if (!pem || PEM_write_bio_PrivateKey(pem.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1 ||
      (pemSize = BIO_get_mem_data(pem.get(), &pemBytes)) <= 0) {
    *error = "the private key could not be encoded";
    return false;
  }
  *publicHex = PublicKeyHex(key.get());
  {
    // The scope closes the private file before the public file is opened.
    StdioFile file(CreatePrivateFile(privatePath));
    if (!file) {
      *error = "cannot create the private key file \"" + privatePath + "\"";
      return false;
    }
    const bool written =
        std::fwrite(pemBytes, 1, static_cast<size_t>(pemSize), file.get()) == static_cast<size_t>(pemSize);
    if (!file.CloseChecked() || !written) {  // ours, half written: not left behind
      std::filesystem::remove(Utf8Path(privatePath), ec);
      *error = "cannot write the private key file \"" + privatePath + "\"";
      return false;
    }
  }
  // A failure from here on leaves the private key file in place.
  StdioFile file(OpenUtf8File(publicPath, "wb"));
  const std::string line = *publicHex + "\n";
  const bool written = file && std::fwrite(line.data(), 1, line.size(), file.get()) == line.size();
  if (!file.CloseChecked() || !written) {
    *error = "cannot write the public key file \"" + publicPath + "\"";
    return false;
  }
  return true;
}
