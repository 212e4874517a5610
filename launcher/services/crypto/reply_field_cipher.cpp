#include "services/crypto/reply_field_cipher.h"

#include <cstdint>
#include <vector>

#include "services/crypto/aes.h"
#include "codecs/base64.h"
#include "services/crypto/cipher_settings.h"

namespace {

// The rotation the digits write, or false when it exceeds limit (the digits
// may be arbitrarily many; the value is never allowed to overflow).
bool ReadRotation(const std::string& digits, std::size_t limit, std::size_t* rotation) {
  std::size_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') continue;
    value = value * 10 + static_cast<std::size_t>(c - '0');
    if (value > limit) return false;
  }
  *rotation = value;
  return true;
}

void RemovePadding(std::vector<std::uint8_t>* bytes) {
  if (bytes->empty()) return;
  const int pad = static_cast<std::int8_t>(bytes->back());
  if (pad < 1 || static_cast<std::size_t>(pad) > bytes->size()) return;
  for (std::size_t i = bytes->size() - static_cast<std::size_t>(pad); i < bytes->size(); ++i) {
    if ((*bytes)[i] != pad) {
      bytes->clear();
      return;
    }
  }
  bytes->resize(bytes->size() - static_cast<std::size_t>(pad));
}

}  // namespace

bool DecryptReplyField(const std::string& cipherText, const std::string& rotationDigits, std::string* plainText) {
  if (cipherText.empty() || rotationDigits.empty()) return false;
  std::size_t rotation = 0;
  if (!ReadRotation(rotationDigits, cipherText.size(), &rotation)) return false;
  const std::string rotated =
      cipherText.substr(cipherText.size() - rotation) + cipherText.substr(0, cipherText.size() - rotation);
  const std::string decoded = Base64Decode(rotated);

  const CipherSettings& keys = CurrentCipherSettings();
  AES aes;
  aes.MakeKey(reinterpret_cast<const std::uint8_t*>(keys.replyAesKey.data()),
              reinterpret_cast<const std::uint8_t*>(keys.replyAesIv.data()), 32, 16);
  // A length that is not a whole number of blocks deciphers to nothing: the
  // zero-filled output gives an empty text.
  std::vector<std::uint8_t> bytes(decoded.size(), 0);
  aes.Decrypt(reinterpret_cast<const std::uint8_t*>(decoded.data()), bytes.data(), bytes.size(), AES::kCbc);
  RemovePadding(&bytes);

  std::string text;
  for (std::uint8_t b : bytes) {
    if (b == 0) break;
    text += static_cast<char>(b);
  }
  *plainText = text;
  return true;
}
