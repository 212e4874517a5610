/*
 * Converts UTF-8 text to the bytes of a Windows code page by way of UTF-16, and refuses any text
 * the page cannot spell exactly; IsKnownCodePage screens out zero and negative numbers before
 * asking Windows.
 */
#include "tools/release-builder/code_page.h"

#include <windows.h>

bool IsKnownCodePage(int codePage) { return codePage > 0 && IsValidCodePage(static_cast<UINT>(codePage)); }

bool Utf8ToCodePage(const std::string& utf8, int codePage, std::string* bytes) {
  bytes->clear();
  // Empty text has no characters to check, so only the page itself decides the answer.
  if (utf8.empty()) return IsKnownCodePage(codePage);
  const int wideLength =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  if (wideLength <= 0) return false;
  std::wstring wide(static_cast<size_t>(wideLength), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), &wide[0], wideLength);
  BOOL usedDefault = FALSE;
  const UINT page = static_cast<UINT>(codePage);
  const int length =
      WideCharToMultiByte(page, WC_NO_BEST_FIT_CHARS, wide.data(), wideLength, nullptr, 0, nullptr, &usedDefault);
  // WC_NO_BEST_FIT_CHARS together with usedDefault makes a character the page lacks fail the
  // conversion, rather than turn into a look-alike or default character.
  if (length <= 0 || usedDefault) return false;
  bytes->assign(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(page, WC_NO_BEST_FIT_CHARS, wide.data(), wideLength, &(*bytes)[0], length, nullptr, &usedDefault);
  return !usedDefault;
}
