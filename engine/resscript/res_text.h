#pragma once
// Small text helpers of the resource scripts. Characters are single bytes;
// letter case is folded for ASCII only, whatever the locale.
#include <string>
#include <vector>

namespace resscript {

// Removes space, tab, LF and ";" from both ends.
std::string Trim(const std::string& text);
// Removes space and tab from the start only.
std::string TrimLeft(const std::string& text);
bool EqualsNoCase(const char* a, const char* b);
bool ContainsNoCase(const std::string& text, const char* word);
// text with its first count characters dropped (empty when shorter).
std::string DropFirst(const std::string& text, size_t count);
// The items of a comma-separated list, kept as written; none for a null or
// empty text.
std::vector<std::string> SplitCommaList(const char* text);

}  // namespace resscript
