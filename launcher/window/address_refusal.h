// The log line of an address the launcher refused to hand to the browser (a
// page button's setting, a link of the verification dialog, a web page's
// request). Portable.
#pragma once
#include <cstddef>
#include <string>

// The most characters of a refused address the line shows.
constexpr std::size_t kLoggedAddressChars = 200;

// "<source>: address refused (<n> characters): <address>", the address cut
// to kLoggedAddressChars characters and every character that is not
// printable ASCII written as "?": a setting or a page can neither fill the log
// nor write lines of its own into it.
std::string AddressRefusalLine(const char* source, const std::wstring& address);
