/*
 * Opens an address with the shell only after IsWebAddress accepts it. A refused address is logged
 * as a warning and nothing is started.
 */
#include "settings/shell_browser.h"
#include <windows.h>
#include <shellapi.h>
#include "services/log/logger.h"
#include "settings/address_refusal.h"
#include "settings/web_address.h"

bool OpenWebPage(const std::wstring& address) {
  if (!IsWebAddress(address)) {
    if (Logger* logger = Logger::Instance()) logger->Log(AddressRefusalLine("browser", address), kLogWarning);
    return false;
  }
  const HINSTANCE done = ::ShellExecuteW(nullptr, L"open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  // ShellExecuteW signals success with a value above 32.
  return reinterpret_cast<INT_PTR>(done) > 32;
}

void OpenInSystemBrowser(const std::wstring& address) { OpenWebPage(address); }
