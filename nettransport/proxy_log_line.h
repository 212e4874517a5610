#pragma once
// What the programs log about a transfer that a proxy refused. Portable: no
// Windows header.
#include <string>

namespace nettransport {

// The URL as a log may show it: scheme, host (with its port) and path. A
// user name and password before the host, the query ("?phone=...&code=...")
// and the fragment are dropped: request URLs of the account services carry
// the player's contact, account and verification code there.
std::string UrlForLog(const std::string& url);

// The line for a transfer whose proxy asked for a user name and password
// (HTTP 407), the same in both programs; the URL as UrlForLog gives it.
std::string ProxyCredentialsLine(const std::string& proxy, const char* url);

}  // namespace nettransport
