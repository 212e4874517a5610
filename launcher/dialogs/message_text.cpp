/*
 * Fills the first placeholder of a table text with a value, by plain search and replace.
 */
#include "dialogs/message_text.h"

namespace {
std::wstring ReplaceFirst(const std::wstring& pattern, const wchar_t* placeholder, const std::wstring& value) {
  const std::wstring::size_type at = pattern.find(placeholder);
  if (at == std::wstring::npos) return pattern;
  std::wstring result = pattern;
  // Two characters, the length of "%s" and "%d": "Wait %d s" with 5 becomes "Wait 5 s".
  result.replace(at, 2, value);
  return result;
}
}  // namespace

std::wstring FillPlaceholder(const std::wstring& pattern, const std::wstring& value) {
  return ReplaceFirst(pattern, L"%s", value);
}

std::wstring FillNumber(const std::wstring& pattern, int value) {
  return ReplaceFirst(pattern, L"%d", std::to_wstring(value));
}
