#pragma once
// The settings every transfer of the engine starts with (the update's
// downloads, the server check, the statistics posts): the downloader's time
// limits, the CA file trusted besides the system store (HTTPS_CA_FILE), the
// proxy settings (nettransport/proxy_settings.h), applied through the shared
// set-up (nettransport/transfer_setup.h), and the bandwidth limit of the
// update's downloads (DOWNLOAD_LIMIT_KIB).
//
// They are read from the configuration files and the system at most once a
// second, not for every transfer: a repair fetches a hundred small files a
// second, and each reading opens the INI files and the registry again (about
// 2.4 ms a file under Wine, more than the transfer of a small file on a kept
// connection). A changed setting reaches the transfers that start a second
// after the change, at the latest; a change of the current folder (another
// game's files) at once.
#include <cstdint>
#include <string>

#include "nettransport/transfer_setup.h"

struct EngineTransferSettings {
  nettransport::TransferSetup setup;
  int64_t limitBytesPerSecond = 0;  // 0: no limit
};

EngineTransferSettings CurrentTransferSettings();

// Launch.log line for a transfer that the proxy refused for want of
// credentials; written once per process (the update retries without end).
void LogProxyAskedForCredentials(const std::string& proxy, const char* url);
