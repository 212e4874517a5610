#pragma once
// The proxy settings in force for the transfers of both programs, read anew
// whenever a transfer is set up (a player who changes the system proxy while
// the engine retries gets it on the next attempt):
//
// 1. [OPTION] PROXY of "./configbase.ini" when the key is present: its value
//    in the forms of proxy_choice.h, with no bypass list; an empty value means
//    a direct connection for every transfer.
// 2. Else the current user's system proxy as browsers use it: the values
//    ProxyEnable (DWORD, non-zero: on), ProxyServer and ProxyOverride of
//    HKCU\Software\Microsoft\Windows\CurrentVersion\Internet Settings.
//
// These registry values are read directly, not through
// WinHttpGetIEProxyConfigForCurrentUser: Windows' own settings dialog writes
// them, and they read the same under Wine, where the WinHTTP call answers
// from the binary DefaultConnectionSettings record instead (as far as we
// know; not relied on). Automatic configuration
// (a script named by AutoConfigURL) is not supported: it is reported through
// autoConfigIgnored, and the fixed proxy (if ProxyEnable is on) still applies.
#include <string>

#include "nettransport/proxy_choice.h"

namespace nettransport {

inline constexpr char kProxyConfigFile[] = "./configbase.ini";
inline constexpr wchar_t kInternetSettingsKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";

struct ProxySettingsRead {
  ProxySettings settings;
  bool fromConfigFile = false;     // the PROXY key decided
  bool autoConfigIgnored = false;  // the system names a configuration script
};

ProxySettingsRead ReadSystemProxySettings();
ProxySettingsRead ReadProxySettings(const char* configFile = kProxyConfigFile);

}  // namespace nettransport
