#pragma once
// The network set-up of every transfer of the engine (the update's downloads,
// the server check, the statistics posts): the downloader's time limits, the
// CA file trusted besides the system store (HTTPS_CA_FILE) and the proxy
// settings (nettransport/proxy_settings.h), read from the configuration and
// the system when each transfer is set up, applied through the shared set-up
// (nettransport/transfer_setup.h).
#include <string>

#include "nettransport/transfer_setup.h"

nettransport::TransferSetup EngineTransferSetup();

// Launch.log line for a transfer that the proxy refused for want of
// credentials; written once per process (the update retries without end).
void LogProxyAskedForCredentials(const std::string& proxy, const char* url);
