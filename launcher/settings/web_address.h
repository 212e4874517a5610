// Which addresses the launcher hands to the system browser.
#pragma once
#include <string>

// True for an http:// or https:// address (scheme in any letter case) with
// a host part and no control characters or blanks; everything else (files,
// other schemes, programs) is refused.
bool IsWebAddress(const std::wstring& address);

// An address for a log line: UTF-8, control characters masked, cut after 200
// bytes.
std::string AddressForLog(const std::wstring& address);
