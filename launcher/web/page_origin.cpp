/*
 * Reduces an http(s) address to its origin, the string CNewsPageGate compares to decide which
 * pages window.external answers.
 */
#include "web/page_origin.h"

#include <cwctype>

#include "settings/web_address.h"

namespace {
std::wstring Lower(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
  return text;
}
}  // namespace

std::wstring WebOrigin(const std::wstring& address) {
  if (!IsWebAddress(address)) return std::wstring();
  const std::wstring::size_type schemeEnd = address.find(L"://");
  const std::wstring scheme = Lower(address.substr(0, schemeEnd));
  const std::wstring::size_type start = schemeEnd + 3;
  // The browser ends the authority at a backslash as well as at "/?#".
  std::wstring::size_type end = address.find_first_of(L"/\\?#", start);
  if (end == std::wstring::npos) end = address.size();
  std::wstring authority = address.substr(start, end - start);
  const std::wstring::size_type at = authority.rfind(L'@');
  if (at != std::wstring::npos) authority = authority.substr(at + 1);
  std::wstring host = authority;
  std::wstring port = scheme == L"https" ? L"443" : L"80";
  const std::wstring::size_type bracket = authority.rfind(L']');
  const std::wstring::size_type colon = authority.rfind(L':');
  if (colon != std::wstring::npos && (bracket == std::wstring::npos || colon > bracket)) {
    host = authority.substr(0, colon);
    const std::wstring named = authority.substr(colon + 1);
    if (!named.empty()) {
      // At most five digits keeps stoi in range, and an empty port after the colon keeps the
      // default.
      if (named.size() > 5 || named.find_first_not_of(L"0123456789") != std::wstring::npos) return std::wstring();
      const int number = std::stoi(named);
      if (number > 65535) return std::wstring();
      port = std::to_wstring(number);
    }
  }
  if (host.empty()) return std::wstring();
  return scheme + L"://" + Lower(host) + L":" + port;
}
