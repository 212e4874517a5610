// The launcher's font file: made available to this process only, and its
// family name, so the window font can be created from it.
#pragma once
#include <string>

// Registers the file for the process (once per path) and answers the font's
// family name; empty when the file cannot be used.
std::wstring RegisterPrivateFontFile(const std::wstring& path);
