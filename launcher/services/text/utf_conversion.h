#pragma once
#include <string>

// The launcher's own UTF-8 / UTF-16 conversions (no system call involved).
//
// Utf8ToUtf16: each lead byte's further leading 1-bits give the number of
// continuation bytes, each adding its low 6 bits (marker bits are not checked);
// a byte below 0x80 stands for itself; a character beyond U+FFFF becomes a
// surrogate pair (cutting it to 16 bits turned U+1F600 into U+F600), and a
// value beyond U+10FFFF (a five- or six-byte form) becomes U+FFFD.
// Conversion stops at a zero byte or at the end of the input; a sequence cut
// short by either is dropped.
//
// These functions convert whole texts, whatever their length, into their
// result: no shared buffer, so they may run on any thread.
std::u16string Utf8ToUtf16(const std::string& text);

// Utf16ToUtf8: below 0x80 one byte, below 0x800 two bytes, else three bytes;
// a surrogate pair (a character beyond U+FFFF) is one four-byte sequence, and
// a surrogate half without its partner becomes U+FFFD (three bytes).
std::string Utf16ToUtf8(const std::u16string& text);

// The same conversions for the system's wide texts (std::wstring). On
// Windows a wchar_t is one UTF-16 unit and the text passes through as it is;
// where a wchar_t holds a whole character, a surrogate pair becomes that one
// character and a character beyond U+10FFFF becomes U+FFFD.
std::wstring Utf8ToWide(const std::string& text);
std::string WideToUtf8(const std::wstring& text);
