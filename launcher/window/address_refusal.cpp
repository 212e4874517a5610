#include "window/address_refusal.h"

std::string AddressRefusalLine(const char* source, const std::wstring& address) {
    std::string shown;
    for (std::size_t i = 0; i < address.size() && i < kLoggedAddressChars; ++i) {
        const wchar_t c = address[i];
        shown += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
    }
    if (address.size() > kLoggedAddressChars) shown += "...";
    return std::string(source) + ": address refused (" + std::to_string(address.size()) + " characters): " + shown;
}
