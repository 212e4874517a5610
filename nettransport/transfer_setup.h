#pragma once
// The one place where a libcurl easy handle gets its network options, for
// every transfer of the engine and of the launcher: TLS verification, time
// limits, redirections, no signals. A caller sets what belongs to its request
// (URL, body, range, headers, write and progress functions) and nothing of
// the network. Proxy settings will be added here, and only here.
//
// TLS is always verified, peer and host name, against the Windows certificate
// store plus an optional CA file (PEM) whose certificates are trusted as well
// (test environments, private deployments). Nothing turns verification off.
#include <curl/curl.h>

#include <string>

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
};

// A redirection loop ends with CURLE_TOO_MANY_REDIRECTS after this many.
constexpr long kMaxRedirections = 10;

// Applies the setup to the handle. The handle keeps a copy of the CA file's
// path, so the setup may go away afterwards.
void ApplyTransferSetup(CURL* easy, const TransferSetup& setup);

}  // namespace nettransport
