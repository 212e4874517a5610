/*
 * Addresses are judged by their scheme prefix, matched in any letter case, and by a scan of every
 * byte for control characters. Printable masks the same bytes for log lines.
 */
#include "settings/url_rules.h"

#include <cctype>

namespace {

bool IsControl(char c) {
  const unsigned char byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7f;
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    // Only the text is lowered, so the prefix must already be lower case, as every caller here
    // passes it.
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

}  // namespace

bool IsHttpsUrl(const std::string& url) { return StartsWithNoCase(url, "https://") && IsHttpUrl(url); }

bool IsHttpUrl(const std::string& url) {
  std::size_t schemeLength = 0;
  if (StartsWithNoCase(url, "http://")) {
    schemeLength = 7;
  } else if (StartsWithNoCase(url, "https://")) {
    schemeLength = 8;
  } else {
    return false;
  }
  if (url.size() == schemeLength) return false;
  for (const char c : url) {
    if (IsControl(c)) return false;
  }
  return true;
}

std::string Printable(const std::string& text) {
  std::string out = text;
  for (char& c : out) {
    if (IsControl(c)) c = '?';
  }
  return out;
}
