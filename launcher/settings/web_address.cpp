#include "settings/web_address.h"
#include "services/text/utf_conversion.h"
#include "settings/url_rules.h"

bool IsWebAddress(const std::wstring& address) {
  const std::string utf8 = WideToUtf8(address);
  if (!IsHttpUrl(utf8)) return false;
  // Stricter for the shell than for a download address: a host must follow
  // the scheme, and a blank could end the address early.
  const std::string::size_type host = utf8.find("//") + 2;
  if (host >= utf8.size() || utf8[host] == '/' || utf8[host] == '\\') return false;
  return utf8.find(' ') == std::string::npos;
}

std::string AddressForLog(const std::wstring& address) {
  std::string utf8 = WideToUtf8(address);
  if (utf8.size() > 200) utf8 = utf8.substr(0, 200) + "...";
  return Printable(utf8);
}
