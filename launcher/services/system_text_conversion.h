#pragma once
#include <string>

// Text conversions through the system's code page functions.
//
// The launcher once converted ANSI text into a 200-unit buffer; these convert
// whole texts (every text the launcher converts is shorter, and a longer one
// is no longer cut).
std::wstring GbkToUtf16(const std::string& gbk);           // code page 936, precomposed
std::string Utf16ToUtf8System(const std::wstring& text);   // CP_UTF8
std::wstring AnsiToUtf16(const std::string& ansi);         // the ANSI code page (CP_ACP)
std::string Utf16ToAnsi(const std::wstring& text);         // the ANSI code page (CP_ACP)
