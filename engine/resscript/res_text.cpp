/*
 * Implements the single-byte text helpers: trimming, ASCII case-insensitive compare and search,
 * prefix dropping and comma splitting.
 */
#include "resscript/res_text.h"

#include "codecs/ascii_case.h"

namespace resscript {
namespace {
bool IsTrimmed(char c) { return c == ' ' || c == '\t' || c == '\n' || c == ';'; }
}  // namespace

std::string Trim(const std::string& text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsTrimmed(text[begin])) ++begin;
  while (end > begin && IsTrimmed(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

std::string TrimLeft(const std::string& text) {
  size_t begin = 0;
  while (begin < text.size() && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
  return text.substr(begin);
}

bool EqualsNoCase(const char* a, const char* b) {
  // Two nulls compare equal, and a null never equals a non-null text.
  if (!a || !b) return a == b;
  for (; *a && *b; ++a, ++b) {
    if (AsciiLower(*a) != AsciiLower(*b)) return false;
  }
  // Equal only if both strings ended together: "ab" against "abc" stops at the terminator of "ab"
  // and fails.
  return *a == *b;
}

bool ContainsNoCase(const std::string& text, const char* word) {
  // Both sides are lower-cased copies, so word must not be null.
  return AsciiLower(text).find(AsciiLower(std::string(word))) != std::string::npos;
}

std::string DropFirst(const std::string& text, size_t count) {
  return count >= text.size() ? std::string() : text.substr(count);
}

std::vector<std::string> SplitCommaList(const char* text) {
  std::vector<std::string> items;
  if (!text || !*text) return items;
  const std::string list = text;
  size_t start = 0;
  for (size_t comma = list.find(','); comma != std::string::npos; comma = list.find(',', start)) {
    items.push_back(list.substr(start, comma - start));
    start = comma + 1;
  }
  // The text after the last comma is always added, so "1,,2" gives "1", "" and "2", and a trailing
  // comma gives an empty last item. Items keep their spaces.
  items.push_back(list.substr(start));
  return items;
}

}  // namespace resscript
