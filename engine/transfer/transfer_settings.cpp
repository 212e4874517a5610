#include "transfer_settings.h"

#include <atomic>

#include "engine_config.h"
#include "launch_log.h"
#include "nettransport/proxy_settings.h"

namespace {

constexpr long kConnectTimeoutSeconds = 15;
constexpr long kLowSpeedBytesPerSecond = 1;
constexpr long kLowSpeedSeconds = 8;

std::atomic<bool> g_autoConfigLogged{false};
std::atomic<bool> g_credentialsLogged{false};

}  // namespace

nettransport::TransferSetup EngineTransferSetup() {
  nettransport::TransferSetup setup;
  setup.connectTimeoutSeconds = kConnectTimeoutSeconds;
  setup.lowSpeedBytesPerSecond = kLowSpeedBytesPerSecond;
  setup.lowSpeedSeconds = kLowSpeedSeconds;
  setup.caFile = engine_config::ReadHttpsCaFile();
  const nettransport::ProxySettingsRead proxy = nettransport::ReadProxySettings();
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

void LogProxyAskedForCredentials(const std::string& proxy, const char* url) {
  if (g_credentialsLogged.exchange(true)) return;
  WriteLaunchLog(nettransport::ProxyCredentialsLine(proxy, url).c_str());
  FlushLaunchLog();
}
