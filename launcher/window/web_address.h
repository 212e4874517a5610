// Which addresses the launcher hands to the system browser.
#pragma once
#include <string>

// True for an http:// or https:// address (scheme in any letter case) with
// a host part and no control characters or blanks; everything else (files,
// other schemes, programs) is refused.
bool IsWebAddress(const std::wstring& address);
