// The log line of an address the launcher refused to hand to the browser (a
// page button's setting, a link of the verification dialog). Portable.
#pragma once
#include <string>

// "<source>: address refused (<n> characters): <address>", the address as
// AddressForLog shows it (cut, control characters masked): a setting or a
// page can neither fill the log nor write lines of its own into it.
std::string AddressRefusalLine(const char* source, const std::wstring& address);
