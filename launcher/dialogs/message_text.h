// Message texts from the UI table that carry one placeholder for a value.
#pragma once
#include <string>

// The table's texts are data, never a printf format: the first "%s" of
// `pattern` is replaced by `value`, everything else stays as written (a
// pattern without "%s" is returned unchanged).
std::wstring FillPlaceholder(const std::wstring& pattern, const std::wstring& value);

// The same for a number: the first "%d" of `pattern` is replaced by `value`
// in decimal.
std::wstring FillNumber(const std::wstring& pattern, int value);
