#include "window/web_address.h"
#include "services/utf_conversion.h"
#include "settings/url_rules.h"

bool IsWebAddress(const std::wstring& address) {
    const std::string utf8 = Utf16ToUtf8(std::u16string(address.begin(), address.end()));
    if (!IsHttpUrl(utf8)) return false;
    // Stricter for the shell than for a download address: a host must follow
    // the scheme, and a blank could end the address early.
    const std::string::size_type host = utf8.find("//") + 2;
    if (host >= utf8.size() || utf8[host] == '/' || utf8[host] == '\\') return false;
    return utf8.find(' ') == std::string::npos;
}
