#pragma once
// Which proxy a transfer takes, from proxy settings written the way Windows
// stores the current user's (the "ProxyServer" and "ProxyOverride" values of
// the Internet Settings, which browsers use) or the way the PROXY setting of
// configbase.ini gives them. Portable: no Windows header.
//
// Proxy list ("servers"): entries separated by ";" (or blanks). An entry
// "scheme=server" applies to URLs of that scheme only ("http=p1:8080;https=
// p2:8443"); an entry without "=" applies to every scheme. A server is
// "host", "host:port", "[v6 address]:port" or "http://host:port"; without a
// port it is port 80. Only HTTP proxies are spoken to (https goes through them
// with CONNECT); an entry for another kind ("socks=...", "https://...") is
// not usable, and a URL whose scheme has no usable entry connects directly.
// A user name and password in a server ("user:pw@host") are dropped: they are
// never sent.
//
// Bypass list: entries separated by ";" (or blanks), each a host name or
// address with "*" wildcards, compared without regard to case; an entry with
// ":port" also compares the port; "<local>" stands for every host name
// without a dot.
#include <string>

namespace nettransport {

struct ProxySettings {
  bool enabled = false;  // false: every transfer connects directly
  std::string servers;
  std::string bypass;
};

// The proxy for a transfer to url, as libcurl takes it ("http://host:port"),
// or "" when the transfer connects directly.
std::string ProxyForUrl(const ProxySettings& settings, const std::string& url);

// The parts of ProxyForUrl, for tests and callers that already know them.
// The proxy of the list for a URL scheme ("http", "https"), "" for none.
std::string ProxyServerForScheme(const std::string& servers, const std::string& scheme);
// True when a transfer to host:port must not use the proxy.
bool BypassesProxy(const std::string& bypass, const std::string& host, int port);

}  // namespace nettransport
