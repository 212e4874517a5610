/*
 * Converts entry names between bytes and UTF-16 with the Windows code-page functions. Each
 * conversion runs twice: first to measure the length, then to fill the buffer.
 */
#include "archive/wide_name.h"

#include <windows.h>

namespace archive {

bool WidenName(const std::string& bytes, bool utf8, std::wstring* wide) {
  wide->clear();
  // A zero-length input would make MultiByteToWideChar return 0, which reads as failure, so an
  // empty name succeeds here.
  if (bytes.empty()) return true;
  const UINT codePage = utf8 ? CP_UTF8 : CP_ACP;
  // Because of MB_ERR_INVALID_CHARS, bytes that are invalid in the code page return 0, and the
  // name counts as unreadable.
  const int length =
      MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  if (length <= 0) return false;
  wide->resize(static_cast<size_t>(length));
  return MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()), &(*wide)[0],
                             length) == length;
}

std::string CodePageName(const std::wstring& wide) {
  if (wide.empty()) return std::string();
  const int length =
      WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  // On failure the name becomes empty.
  if (length <= 0) return std::string();
  std::string bytes(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), &bytes[0], length, nullptr, nullptr);
  return bytes;
}

}  // namespace archive
