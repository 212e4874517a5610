#pragma once
// The one place where a libcurl easy handle gets its network options, for
// every transfer of the engine and of the launcher: TLS verification, time
// limits, redirections, no signals. A caller sets what belongs to its request
// (body, range, headers, write and progress functions) and nothing of the
// network; it sets its URL with SetTransferUrl, which also chooses the proxy
// for that URL (proxy_settings.h, proxy_choice.h).
//
// TLS is always verified, peer and host name, against the Windows certificate
// store plus an optional CA file (PEM) whose certificates are trusted as well
// (test environments, private deployments). Nothing turns verification off.
//
// One redirection rule for every transfer: only http and https at all (the
// address given and every redirection; never ftp, file or another scheme),
// and an https transfer stays https (scheme in any case: "Https://" is
// https too). A redirection the rule refuses ends the transfer with
// CURLE_UNSUPPORTED_PROTOCOL; nothing of the other address is received.
#include <curl/curl.h>

#include <string>

#include "nettransport/proxy_choice.h"
#include "nettransport/proxy_log_line.h"

namespace nettransport {

struct TransferSetup {
  // Giving up connecting after this long; 0 keeps libcurl's limit (300 s).
  long connectTimeoutSeconds = 0;
  // The whole transfer may take this long; 0: no limit.
  long timeoutSeconds = 0;
  // A transfer slower than lowSpeedBytesPerSecond for lowSpeedSeconds is
  // aborted; lowSpeedSeconds 0: never.
  long lowSpeedBytesPerSecond = 1;
  long lowSpeedSeconds = 0;
  // Follows redirections (at most kMaxRedirections of them).
  bool followRedirects = true;
  // The CA file trusted besides the system store; empty for none.
  std::string caFile;
  // The proxy settings (ReadProxySettings); by default every transfer
  // connects directly.
  ProxySettings proxy;
};

// A redirection loop ends with CURLE_TOO_MANY_REDIRECTS after this many.
constexpr long kMaxRedirections = 10;

// Applies the setup to the handle. The handle keeps a copy of the CA file's
// path, so the setup may go away afterwards.
// No proxy yet: SetTransferUrl chooses it.
void ApplyTransferSetup(CURL* easy, const TransferSetup& setup);

// Sets the URL of the transfer and the proxy that setup.proxy names for it
// (an HTTP proxy; https is tunnelled with CONNECT and verified against the
// real host as without a proxy), or a direct connection. Returns the proxy
// chosen ("http://host:port"), "" for a direct connection. Redirections are
// followed over the same connection choice, by the rule above: a plain http
// address may be redirected to http or https, an https one only to https.
// (ApplyTransferSetup alone allows redirections to https only.)
std::string SetTransferUrl(CURL* easy, const TransferSetup& setup, const char* url);

// Whether `url` starts with "https://" in any case.
bool IsHttpsAddress(const char* url);

// After a transfer through a proxy: the proxy answered 407, it asks for a
// user name and password. None are ever sent, so the transfer failed.
bool ProxyAskedForCredentials(CURL* easy);

}  // namespace nettransport
