/*
 * Converts text between UTF-8, UTF-16 and the platform's wide strings without system calls.
 * Utf8ToUtf16 and Utf16ToUtf8 do the decoding and encoding, the latter through AppendUtf8 and the
 * surrogate tests. The wide functions go through UTF-16: Utf8ToWide joins surrogate pairs into
 * whole characters when wchar_t is wider than 16 bits, and WideToUtf8 splits large values into
 * pairs before handing them to Utf16ToUtf8.
 */
#include "services/text/utf_conversion.h"

std::u16string Utf8ToUtf16(const std::string& text) {
  std::u16string out;
  std::size_t i = 0;
  while (i < text.size() && text[i] != '\0') {
    const auto lead = static_cast<unsigned char>(text[i++]);
    if (lead < 0x80) {
      out += static_cast<char16_t>(lead);
      continue;
    }
    int ones = 0;
    while (ones < 8 && (lead & (0x80 >> ones))) ++ones;
    const int continuations = ones - 1;
    // The bits left under the mask start the value. For 0xE2, which has three leading ones, the
    // mask is 0x0F, giving 2 with two continuation bytes to follow. Leads with seven or eight ones
    // contribute no bits.
    unsigned long value = ones >= 7 ? 0 : (lead & (0x7Fu >> ones));
    int read = 0;
    while (read < continuations && i < text.size() && text[i] != '\0') {
      value = (value << 6) | (static_cast<unsigned char>(text[i++]) & 0x3Fu);
      ++read;
    }
    if (read < continuations) break;  // cut short by the end of the text
    if (value < 0x10000) {
      out += static_cast<char16_t>(value);
    } else if (value <= 0x10FFFF) {  // beyond U+FFFF: a surrogate pair
      // Example: U+1F600 minus 0x10000 is 0xF600, whose top ten bits 0x3D and low ten bits 0x200
      // give the pair D83D DE00.
      value -= 0x10000;
      out += static_cast<char16_t>(0xD800 | (value >> 10));
      out += static_cast<char16_t>(0xDC00 | (value & 0x3FFu));
    } else {
      out += static_cast<char16_t>(0xFFFD);  // no such character
    }
  }
  return out;
}

namespace {

bool IsHighSurrogate(unsigned unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(unsigned unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

void AppendUtf8(std::string& out, unsigned long value) {
  if (value < 0x80) {
    out += static_cast<char>(value);
  } else if (value < 0x800) {
    out += static_cast<char>(0xC0 | (value >> 6));
    out += static_cast<char>(0x80 | (value & 0x3F));
  } else if (value < 0x10000) {
    // U+20AC takes this branch: 0xE0|2, 0x80|0x02 and 0x80|0x2C, that is E2 82 AC.
    out += static_cast<char>(0xE0 | (value >> 12));
    out += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (value & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (value >> 18));
    out += static_cast<char>(0x80 | ((value >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (value & 0x3F));
  }
}

}  // namespace

std::string Utf16ToUtf8(const std::u16string& text) {
  const unsigned long kReplacement = 0xFFFD;
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned unit = text[i];
    // A high half counts as a pair only when a low half follows it; the index then skips over the
    // low half.
    if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      const unsigned low = text[++i];
      AppendUtf8(out, 0x10000 + ((static_cast<unsigned long>(unit - 0xD800) << 10) | (low - 0xDC00)));
    } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
      AppendUtf8(out, kReplacement);
    } else {
      AppendUtf8(out, unit);
    }
  }
  return out;
}

std::wstring Utf8ToWide(const std::string& text) {
  const std::u16string units = Utf8ToUtf16(text);
  // With a 16-bit wchar_t the units are copied one for one, pairs included.
  if (sizeof(wchar_t) == sizeof(char16_t)) return std::wstring(units.begin(), units.end());
  std::wstring out;
  for (std::size_t i = 0; i < units.size(); ++i) {
    const unsigned unit = units[i];
    if (IsHighSurrogate(unit) && i + 1 < units.size() && IsLowSurrogate(units[i + 1])) {
      const unsigned low = units[++i];
      out.push_back(
          static_cast<wchar_t>(0x10000 + ((static_cast<unsigned long>(unit - 0xD800) << 10) | (low - 0xDC00))));
    } else {
      // A surrogate half without its partner keeps its own value here.
      out.push_back(static_cast<wchar_t>(unit));
    }
  }
  return out;
}

std::string WideToUtf8(const std::wstring& text) {
  std::u16string units;
  units.reserve(text.size());
  for (const wchar_t c : text) {
    const unsigned long value = static_cast<unsigned long>(c);
    // With a 16-bit wchar_t no value exceeds 0xFFFF, so every unit takes the last branch and
    // Utf16ToUtf8 joins the pairs.
    if (value > 0x10FFFF) {
      units.push_back(u'\xFFFD');
    } else if (value > 0xFFFF) {
      units.push_back(static_cast<char16_t>(0xD800 + ((value - 0x10000) >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 + ((value - 0x10000) & 0x3FF)));
    } else {
      units.push_back(static_cast<char16_t>(value));
    }
  }
  return Utf16ToUtf8(units);
}
