// Opens a web page in the system's default browser.
#pragma once
#include <string>

// Hands the address to the shell's "open" verb, but only an http(s) address
// (IsWebAddress): anything else could start a program or open a file.
// False when the address is refused or the shell fails.
bool OpenWebPage(const std::wstring& address);
// The same without a result, for LayerServices::openAddress.
void OpenInSystemBrowser(const std::wstring& address);
