/*
 * Decodes Base64 by shifting each character's 6 bits into group and emitting three bytes per four
 * characters. Whitespace is skipped, and after a '*' only whitespace or more '*' may follow.
 * Output beyond maxBytes fails.
 */
#include "release/base_info_encoding.h"

namespace {

int SextetOf(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

bool IsSkipped(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

}  // namespace

bool DecodeBaseInfo(const std::string& text, std::string* out, size_t maxBytes) {
  std::string bytes;
  unsigned group = 0;
  int count = 0;
  bool fillSeen = false;
  for (char c : text) {
    if (IsSkipped(c)) continue;
    if (c == '*') {
      fillSeen = true;
      continue;
    }
    const int sextet = SextetOf(c);
    if (sextet < 0 || fillSeen) return false;
    group = (group << 6) | static_cast<unsigned>(sextet);
    if (++count == 4) {
      bytes += static_cast<char>(group >> 16);
      bytes += static_cast<char>(group >> 8);
      bytes += static_cast<char>(group);
      group = 0;
      count = 0;
    }
    // Checking inside the loop stops an oversized input before all of it is decoded.
    if (bytes.size() > maxBytes) return false;
  }
  if (count == 1) return false;
  // Two leftover characters hold 12 bits: one byte plus 4 spare bits. For example, "QQ" gives
  // group 0x410, and shifting by 4 yields 0x41.
  if (count == 2) bytes += static_cast<char>(group >> 4);
  if (count == 3) {
    bytes += static_cast<char>(group >> 10);
    bytes += static_cast<char>(group >> 2);
  }
  if (bytes.size() > maxBytes) return false;
  *out = bytes;
  return true;
}
