#include "nettransport/proxy_settings.h"

#include <windows.h>

#include <vector>

#include "handles/win_handles.h"

namespace nettransport {
namespace {

// A text value of the key, "" when it is missing or not text. Host names and
// lists are ASCII; anything else is kept as UTF-8.
std::string ReadText(HKEY key, const wchar_t* name) {
  DWORD type = 0, bytes = 0;
  if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS) return std::string();
  if ((type != REG_SZ && type != REG_EXPAND_SZ) || bytes == 0) return std::string();
  std::vector<wchar_t> text(bytes / sizeof(wchar_t) + 1, L'\0');
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &bytes) != ERROR_SUCCESS) {
    return std::string();
  }
  text.back() = L'\0';
  const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), -1, nullptr, 0, nullptr, nullptr);
  if (length <= 1) return std::string();
  std::string result(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), -1, &result[0], length, nullptr, nullptr);
  result.resize(static_cast<size_t>(length - 1));
  return result;
}

// ProxyEnable is a DWORD; some tools write it as text ("1").
bool ReadEnabled(HKEY key) {
  DWORD type = 0, value = 0, bytes = sizeof value;
  if (RegQueryValueExW(key, L"ProxyEnable", nullptr, &type, reinterpret_cast<BYTE*>(&value), &bytes) == ERROR_SUCCESS &&
      type == REG_DWORD) {
    return value != 0;
  }
  const std::string text = ReadText(key, L"ProxyEnable");
  return !text.empty() && text != "0";
}

}  // namespace

ProxySettingsRead ReadSystemProxySettings() {
  ProxySettingsRead read;
  RegKey key;
  if (!key.Open(HKEY_CURRENT_USER, kInternetSettingsKey, KEY_QUERY_VALUE)) return read;
  read.autoConfigIgnored = !ReadText(key.get(), L"AutoConfigURL").empty();
  read.settings.servers = ReadText(key.get(), L"ProxyServer");
  read.settings.bypass = ReadText(key.get(), L"ProxyOverride");
  read.settings.enabled = ReadEnabled(key.get()) && !read.settings.servers.empty();
  return read;
}

ProxySettingsRead ReadProxySettings(const char* configFile) {
  // A default no value can have tells a missing key from an empty one.
  static const char kMissing[] = "\x01";
  char value[512] = {};
  GetPrivateProfileStringA("OPTION", "PROXY", kMissing, value, sizeof value, configFile);
  if (std::string(value) != kMissing) {
    ProxySettingsRead read;
    read.fromConfigFile = true;
    read.settings.servers = value;
    read.settings.enabled = value[0] != '\0';
    return read;
  }
  return ReadSystemProxySettings();
}

}  // namespace nettransport
