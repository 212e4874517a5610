/*
 * Builds the settings each transfer starts from and caches them in one locked snapshot, rereading
 * the INI files, the proxy settings and the download limit when the copy is a second old or the
 * current folder has changed. Two atomic flags keep each proxy note in Launch.log to one line per
 * process.
 */
#include "transfer/transfer_settings.h"

#include <windows.h>

#include <atomic>

#include "config/engine_config.h"
#include "handles/win_handles.h"
#include "config/launch_log.h"
#include "nettransport/proxy_settings.h"

namespace {

constexpr long kConnectTimeoutSeconds = 15;
constexpr long kLowSpeedBytesPerSecond = 1;
constexpr long kLowSpeedSeconds = 8;

std::atomic<bool> g_autoConfigLogged{false};
std::atomic<bool> g_credentialsLogged{false};

nettransport::TransferSetup ReadTransferSetup() {
  nettransport::TransferSetup setup;
  setup.connectTimeoutSeconds = kConnectTimeoutSeconds;
  setup.lowSpeedBytesPerSecond = kLowSpeedBytesPerSecond;
  setup.lowSpeedSeconds = kLowSpeedSeconds;
  setup.caFile = engine_config::ReadHttpsCaFile();
  const nettransport::ProxySettingsRead proxy = nettransport::ReadProxySettings();
  // exchange(true) returns the old value, so only the first reading that sees an ignored script
  // writes the note, even with threads racing.
  if (proxy.autoConfigIgnored && !g_autoConfigLogged.exchange(true)) {
    WriteLaunchLog(proxy.settings.enabled
                       ? "proxy: the system names an automatic configuration script, which is not supported; "
                         "its fixed proxy server is used"
                       : "proxy: the system names an automatic configuration script, which is not supported; "
                         "transfers connect directly");
  }
  setup.proxy = proxy.settings;
  return setup;
}

constexpr DWORD kSettingsFreshMs = 1000;

struct Snapshot {
  CriticalSection lock;
  EngineTransferSettings settings;
  std::string folder;  // the INI files are read from the current folder
  DWORD readAt = 0;
  bool read = false;
};

Snapshot& TheSnapshot() {
  static Snapshot snapshot;
  return snapshot;
}

}  // namespace

EngineTransferSettings CurrentTransferSettings() {
  Snapshot& snapshot = TheSnapshot();
  CsLock hold(snapshot.lock);
  const DWORD now = GetTickCount();
  char folder[MAX_PATH] = "";
  GetCurrentDirectoryA(sizeof folder, folder);
  // DWORD subtraction stays right across GetTickCount's wrap: readAt 0xFFFFFF00 and now 0x00000100
  // give 0x200, 512 ms, so the copy is still fresh.
  if (!snapshot.read || now - snapshot.readAt >= kSettingsFreshMs || snapshot.folder != folder) {
    snapshot.folder = folder;
    snapshot.settings.setup = ReadTransferSetup();
    // The setting is in KiB: 512 gives 524288 bytes a second, and 0 stays 0, no limit.
    snapshot.settings.limitBytesPerSecond = engine_config::ReadDownloadLimitKib() * 1024;
    snapshot.readAt = now;
    snapshot.read = true;
  }
  // Returned by value, so a caller's copy is not changed by a later reread.
  return snapshot.settings;
}

void LogProxyAskedForCredentials(const std::string& proxy, const char* url) {
  // exchange(true) lets only the first call through, however often the update retries.
  if (g_credentialsLogged.exchange(true)) return;
  WriteLaunchLog(nettransport::ProxyCredentialsLine(proxy, url).c_str());
  FlushLaunchLog();
}
