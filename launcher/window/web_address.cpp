#include "window/web_address.h"
#include <cwctype>

namespace {
bool StartsWithNoCase(const std::wstring& text, const wchar_t* prefix) {
    size_t i = 0;
    for (; prefix[i] != 0; ++i)
        if (i >= text.size() || static_cast<wchar_t>(std::towlower(text[i])) != prefix[i]) return false;
    return true;
}
}  // namespace

bool IsWebAddress(const std::wstring& address) {
    size_t rest = 0;
    if (StartsWithNoCase(address, L"http://")) rest = 7;
    else if (StartsWithNoCase(address, L"https://")) rest = 8;
    else return false;
    if (rest >= address.size() || address[rest] == L'/' || address[rest] == L'\\') return false;
    for (wchar_t c : address)
        if (c <= 0x20 || c == 0x7F) return false;
    return true;
}
