// Where a text shows Chinese (or Japanese, Korean) characters: for tests that
// check what a player of another language meets. Header only, no Windows
// header: the native text table test uses it too.
#pragma once
#include <cstddef>
#include <string>

namespace cjktest {

// CJK ideographs and radicals, their punctuation, kana, full-width forms.
inline bool IsCjk(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

// The first CJK character of a UTF-16 text, as its index; npos for none.
inline std::size_t FirstCjk(const std::wstring& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t c = static_cast<char16_t>(text[i]);
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size()) {
      if (IsCjk(0x10000 + ((c - 0xD800) << 10) + (static_cast<char16_t>(text[i + 1]) - 0xDC00))) return i;
      ++i;
      continue;
    }
    if (IsCjk(c)) return i;
  }
  return std::wstring::npos;
}

// The same for a UTF-8 text (byte index); npos for none.
inline std::size_t FirstCjkUtf8(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    char32_t c = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (std::size_t k = 1; k < length && i + k < text.size(); ++k)
      c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    if (IsCjk(c)) return i;
    i += length;
  }
  return std::string::npos;
}

}  // namespace cjktest
