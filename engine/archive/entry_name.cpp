#include "entry_name.h"

#include <utility>

namespace archive {

namespace {

template <typename Char>
bool IsSeparator(Char c) {
  return c == Char('/') || c == Char('\\');
}

template <typename Char>
bool IsDotDot(const std::basic_string<Char>& name, size_t start, size_t end) {
  return end - start == 2 && name[start] == Char('.') && name[start + 1] == Char('.');
}

template <typename Char>
bool IsSafe(const std::basic_string<Char>& name) {
  if (name.empty() || IsSeparator(name[0])) return false;
  if (name.size() >= 2 && name[1] == Char(':')) return false;
  // The file system would end the name at a zero: refused rather than cut.
  if (name.find(Char('\0')) != std::basic_string<Char>::npos) return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = start;
    while (end < name.size() && !IsSeparator(name[end])) ++end;
    if (IsDotDot(name, start, end)) return false;
    start = end + 1;
  }
  return true;
}

template <typename Char>
std::basic_string<Char> WithBackslashes(std::basic_string<Char> name) {
  for (Char& c : name) {
    if (c == Char('/')) c = Char('\\');
  }
  return name;
}

}  // namespace

bool IsSafeEntryName(const std::string& name) { return IsSafe(name); }
bool IsSafeEntryName(const std::wstring& name) { return IsSafe(name); }

std::string ToBackslashes(std::string name) { return WithBackslashes(std::move(name)); }
std::wstring ToBackslashes(std::wstring name) { return WithBackslashes(std::move(name)); }

}  // namespace archive
