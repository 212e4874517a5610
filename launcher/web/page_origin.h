// The origin of a web address: what decides whether a page may call the
// launcher through window.external.
#pragma once
#include <string>

// "scheme://host:port" of an http(s) address, scheme and host in lower case,
// the port written out (80 and 443 when the address names none) and any
// "user@" part dropped; empty for anything that is no web address
// (IsWebAddress) or whose port is no number.
std::wstring WebOrigin(const std::wstring& address);
