#pragma once
#include <string>

// An address that outside input (a service's reply, an INI file) may hand to
// the launcher or the engine: "http://" or "https://" (scheme in any case)
// followed by at least one character, and no control character (below 0x20
// or 0x7f) anywhere.
bool IsHttpUrl(const std::string& url);

// IsHttpUrl with the scheme "https://": the only kind of address a password
// or a key may be sent to.
bool IsHttpsUrl(const std::string& url);

// The text with every control character replaced by "?", for a log line.
std::string Printable(const std::string& text);
