/*
 * Builds the log text for transfers that a proxy refused. UrlForLog drops the query, the fragment
 * and any user part before the host, and the credentials line embeds that shortened URL.
 */
#include "nettransport/proxy_log_line.h"

namespace nettransport {

std::string UrlForLog(const std::string& url) {
  std::string shown = url.substr(0, url.find_first_of("?#"));
  const size_t schemeEnd = shown.find("://");
  const size_t hostStart = schemeEnd == std::string::npos ? 0 : schemeEnd + 3;
  const size_t pathStart = shown.find('/', hostStart);
  const size_t at = shown.rfind('@', pathStart == std::string::npos ? std::string::npos : pathStart);
  if (at != std::string::npos && at >= hostStart && (pathStart == std::string::npos || at < pathStart)) {
    shown.erase(hostStart, at + 1 - hostStart);
  }
  return shown;
}

// A null URL shows as empty.
std::string ProxyCredentialsLine(const std::string& proxy, const char* url) {
  return "proxy " + proxy +
         " asks for a user name and password (HTTP 407), which are not supported: " + UrlForLog(url ? url : "") +
         " failed; let the proxy pass this host without credentials, or set PROXY in " + "configbase.ini";
}

}  // namespace nettransport
