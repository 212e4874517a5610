/*
 * Builds the refusal log line from the source, the address's length in wide characters and its
 * AddressForLog form.
 */
#include "settings/address_refusal.h"

#include "settings/web_address.h"

std::string AddressRefusalLine(const char* source, const std::wstring& address) {
  return std::string(source) + ": address refused (" + std::to_string(address.size()) +
         " characters): " + AddressForLog(address);
}
