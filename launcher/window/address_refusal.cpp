/*
 * Builds the refused-address log line from the source, the address length and the log-safe
 * address.
 */
#include "window/address_refusal.h"

#include "window/web_address.h"

std::string AddressRefusalLine(const char* source, const std::wstring& address) {
  return std::string(source) + ": address refused (" + std::to_string(address.size()) +
         " characters): " + AddressForLog(address);
}
