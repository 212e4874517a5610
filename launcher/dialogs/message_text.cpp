#include "dialogs/message_text.h"

std::wstring FillPlaceholder(const std::wstring& pattern, const std::wstring& value) {
    const std::wstring::size_type at = pattern.find(L"%s");
    if (at == std::wstring::npos) return pattern;
    std::wstring result = pattern;
    result.replace(at, 2, value);
    return result;
}
