#include "nettransport/proxy_choice.h"

#include <cctype>
#include <cstdlib>
#include <vector>

namespace nettransport {
namespace {

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return std::string();
  const size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// Entries of a list separated by ";", "," or blanks; empty ones dropped.
std::vector<std::string> ListEntries(const std::string& list) {
  std::vector<std::string> entries;
  std::string entry;
  for (char c : list) {
    if (c == ';' || c == ',' || c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      if (!entry.empty()) entries.push_back(entry);
      entry.clear();
    } else {
      entry += c;
    }
  }
  if (!entry.empty()) entries.push_back(entry);
  return entries;
}

// Host and port of an authority "[user@]host[:port]" or "[user@][v6]:port";
// false when there is no host or the port is no number from 1 to 65535.
bool SplitAuthority(std::string authority, int defaultPort, std::string* host, int* port) {
  // The last '@' ends the user part, so "u:p@ss@host:8080" leaves "host:8080".
  const size_t at = authority.rfind('@');
  if (at != std::string::npos) authority = authority.substr(at + 1);
  std::string portText;
  // A bracketed IPv6 host keeps its brackets: "[::1]:3128" gives host "[::1]" and port 3128.
  if (!authority.empty() && authority[0] == '[') {
    const size_t close = authority.find(']');
    if (close == std::string::npos) return false;
    *host = authority.substr(0, close + 1);
    const std::string rest = authority.substr(close + 1);
    if (!rest.empty()) {
      if (rest[0] != ':') return false;
      portText = rest.substr(1);
    }
  } else {
    const size_t colon = authority.find(':');
    *host = authority.substr(0, colon);
    if (colon != std::string::npos) portText = authority.substr(colon + 1);
  }
  if (host->empty()) return false;
  *port = defaultPort;
  if (portText.empty()) return true;
  // Five digits at most keeps atoi from overflowing; "99999" passes this check and then fails the
  // range test.
  if (portText.size() > 5 || portText.find_first_not_of("0123456789") != std::string::npos) return false;
  *port = std::atoi(portText.c_str());
  return *port >= 1 && *port <= 65535;
}

// libcurl's form of one proxy server of the list, or "" when it is not an
// HTTP proxy we can use.
std::string HttpProxyUrl(std::string server) {
  const size_t schemeEnd = server.find("://");
  if (schemeEnd != std::string::npos) {
    if (Lower(server.substr(0, schemeEnd)) != "http") return std::string();
    server = server.substr(schemeEnd + 3);
  }
  const size_t slash = server.find('/');
  if (slash != std::string::npos) server = server.substr(0, slash);
  std::string host;
  int port = 0;
  if (!SplitAuthority(server, 80, &host, &port)) return std::string();
  return "http://" + host + ":" + std::to_string(port);
}

// "*" matches any run of characters (also none); both texts lower case.
bool WildcardMatch(const std::string& pattern, const std::string& text) {
  // The search backtracks to the last '*', letting it swallow one more character each time a later
  // character fails; "*.corp" matches "a.b.corp" after the star takes "a.b".
  size_t p = 0, t = 0, star = std::string::npos, resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (star != std::string::npos) {
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

struct UrlParts {
  std::string scheme;
  std::string host;
  int port = 0;
};

bool ParseUrl(const std::string& url, UrlParts* parts) {
  const size_t schemeEnd = url.find("://");
  if (schemeEnd == std::string::npos) return false;
  parts->scheme = Lower(url.substr(0, schemeEnd));
  // Every scheme but https defaults to port 80.
  const int defaultPort = parts->scheme == "https" ? 443 : 80;
  const size_t start = schemeEnd + 3;
  const size_t end = url.find_first_of("/?#", start);
  const std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
  if (!SplitAuthority(authority, defaultPort, &parts->host, &parts->port)) return false;
  parts->host = Lower(parts->host);
  return true;
}

}  // namespace

std::string ProxyServerForScheme(const std::string& servers, const std::string& scheme) {
  const std::string wanted = Lower(scheme);
  std::string forScheme, forAll;
  for (const std::string& entry : ListEntries(servers)) {
    const size_t equals = entry.find('=');
    if (equals == std::string::npos) {
      // Only the first usable entry of each kind counts; an unusable one yields "" and leaves room
      // for a later entry.
      if (forAll.empty()) forAll = HttpProxyUrl(entry);
    } else if (Lower(Trim(entry.substr(0, equals))) == wanted && forScheme.empty()) {
      forScheme = HttpProxyUrl(Trim(entry.substr(equals + 1)));
    }
  }
  return forScheme.empty() ? forAll : forScheme;
}

bool BypassesProxy(const std::string& bypass, const std::string& host, int port) {
  const std::string name = Lower(host);
  const std::string withPort = name + ":" + std::to_string(port);
  for (std::string entry : ListEntries(bypass)) {
    entry = Lower(entry);
    if (entry == "<local>") {
      if (name.find('.') == std::string::npos && name.find(':') == std::string::npos) return true;
      continue;
    }
    const size_t schemeEnd = entry.find("://");
    if (schemeEnd != std::string::npos) entry = entry.substr(schemeEnd + 3);
    // "host:port" (not a bare IPv6 address, which has several colons).
    const size_t colon = entry.rfind(':');
    // With exactly one colon, such as "host:8080", the entry is matched against "host:port";
    // "fe80::1" has several colons and is matched against the bare name.
    const bool hasPort = colon != std::string::npos && entry.find(':') == colon && entry[0] != '[';
    const bool hasV6Port = entry[0] == '[' && entry.find("]:") != std::string::npos;
    if (WildcardMatch(entry, hasPort || hasV6Port ? withPort : name)) return true;
  }
  return false;
}

std::string ProxyForUrl(const ProxySettings& settings, const std::string& url) {
  if (!settings.enabled) return std::string();
  UrlParts parts;
  if (!ParseUrl(url, &parts)) return std::string();
  // The bypass list is checked before the server list, so a bypassed host connects directly even
  // when a proxy is set.
  if (BypassesProxy(settings.bypass, parts.host, parts.port)) return std::string();
  return ProxyServerForScheme(settings.servers, parts.scheme);
}

}  // namespace nettransport
