#pragma once
#include <string>

// Text conversions through the system's code page functions. Each converts
// the whole text, whatever its length, into its result.
std::wstring GbkToUtf16(const std::string& gbk);          // code page 936, precomposed
std::string Utf16ToUtf8System(const std::wstring& text);  // CP_UTF8
std::wstring AnsiToUtf16(const std::string& ansi);        // the ANSI code page (CP_ACP)
std::string Utf16ToAnsi(const std::wstring& text);        // the ANSI code page (CP_ACP)
