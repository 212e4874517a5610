/*
 * Wraps MultiByteToWideChar and WideCharToMultiByte in two helpers. Each sizes its output with a
 * first call and fills it with a second, so texts of any length convert whole. The public
 * functions only choose the code page and flags.
 */
#include "services/text/system_text_conversion.h"

#include <windows.h>

namespace {

std::wstring ToWide(UINT codePage, DWORD flags, const std::string& text) {
  // Empty input returns at once, since a zero length makes the sizing call fail.
  if (text.empty()) return std::wstring();
  const int length = static_cast<int>(text.size());
  const int units = MultiByteToWideChar(codePage, flags, text.data(), length, nullptr, 0);
  // A failed sizing call gives an empty result rather than an error.
  if (units <= 0) return std::wstring();
  std::wstring wide(static_cast<std::size_t>(units), L'\0');
  MultiByteToWideChar(codePage, flags, text.data(), length, &wide[0], units);
  return wide;
}

std::string ToMultiByte(UINT codePage, const std::wstring& text) {
  if (text.empty()) return std::string();
  const int length = static_cast<int>(text.size());
  const int bytes = WideCharToMultiByte(codePage, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return std::string();
  std::string out(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(codePage, 0, text.data(), length, &out[0], bytes, nullptr, nullptr);
  return out;
}

}  // namespace

// MB_PRECOMPOSED asks for precomposed characters where they exist.
std::wstring GbkToUtf16(const std::string& gbk) { return ToWide(936, MB_PRECOMPOSED, gbk); }

std::string Utf16ToUtf8System(const std::wstring& text) { return ToMultiByte(CP_UTF8, text); }

std::wstring AnsiToUtf16(const std::string& ansi) { return ToWide(CP_ACP, 0, ansi); }

std::string Utf16ToAnsi(const std::wstring& text) { return ToMultiByte(CP_ACP, text); }
