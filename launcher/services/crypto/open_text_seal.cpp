/*
 * Seals registration text: a big-endian length header plus the zero-terminated text are packed
 * into little-endian 32-bit words. These are enciphered with XXTEA under the current open-text key
 * and Base64-encoded; unsealing reverses each step.
 */
#include "services/crypto/open_text_seal.h"

#include <cstdint>
#include <vector>

#include "codecs/base64.h"
#include "services/crypto/cipher_settings.h"
#include "services/crypto/xxtea.h"

namespace {

// The sixteen key bytes are read as four little-endian words.
void KeyWords(std::uint32_t key[4]) {
  const auto& bytes = CurrentCipherSettings().openTextKey;
  for (int i = 0; i < 4; ++i) {
    key[i] = std::uint32_t(bytes[i * 4]) | std::uint32_t(bytes[i * 4 + 1]) << 8 |
             std::uint32_t(bytes[i * 4 + 2]) << 16 | std::uint32_t(bytes[i * 4 + 3]) << 24;
  }
}

// Bytes beyond the last whole word are dropped.
std::vector<std::uint32_t> ToWords(const std::string& bytes) {
  std::vector<std::uint32_t> words(bytes.size() / 4);
  for (std::size_t i = 0; i < words.size(); ++i) {
    words[i] = std::uint32_t(std::uint8_t(bytes[i * 4])) | std::uint32_t(std::uint8_t(bytes[i * 4 + 1])) << 8 |
               std::uint32_t(std::uint8_t(bytes[i * 4 + 2])) << 16 |
               std::uint32_t(std::uint8_t(bytes[i * 4 + 3])) << 24;
  }
  return words;
}

std::string FromWords(const std::vector<std::uint32_t>& words) {
  std::string bytes;
  for (std::uint32_t w : words) {
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>(w >> (8 * i));
  }
  return bytes;
}

}  // namespace

std::string SealOpenText(const std::string& text) {
  const std::size_t withZero = text.size() + 1;
  // Example: "abc" gives withZero 4 and 8 bytes: 00 00 00 04, then a, b, c and a zero. Even an
  // empty text yields two words, so XXTEA never skips.
  std::string plain(4 + (withZero + 3) / 4 * 4, '\0');
  const auto count = static_cast<std::uint32_t>(withZero);
  plain[0] = static_cast<char>(count >> 24);
  plain[1] = static_cast<char>(count >> 16);
  plain[2] = static_cast<char>(count >> 8);
  plain[3] = static_cast<char>(count);
  // The zero terminator and padding are already in place from the zero fill.
  plain.replace(4, text.size(), text);

  std::uint32_t key[4];
  KeyWords(key);
  std::vector<std::uint32_t> words = ToWords(plain);
  XxteaEncrypt(words.data(), words.size(), key);
  return Base64Encode(FromWords(words));
}

std::string UnsealOpenText(const std::string& sealed) {
  std::vector<std::uint32_t> words = ToWords(Base64Decode(sealed));
  // Under two words XXTEA would leave the data unchanged, so an empty text is returned instead.
  if (words.size() < 2) return std::string();
  std::uint32_t key[4];
  KeyWords(key);
  XxteaDecrypt(words.data(), words.size(), key);
  const std::string plain = FromWords(words);
  // The length header is not read; the text runs from byte 4 to its first zero.
  const std::size_t end = plain.find('\0', 4);
  return plain.substr(4, end == std::string::npos ? std::string::npos : end - 4);
}
