#include "archive/entry_name.h"

#include <type_traits>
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

// The component name[start, end) up to its first dot, blanks before the dot
// dropped as Windows drops them ("nul .txt" is the device too), compared
// with the device names in any case.
template <typename Char>
bool IsDeviceName(const std::basic_string<Char>& name, size_t start, size_t end) {
  size_t stem = start;
  while (stem < end && name[stem] != Char('.')) ++stem;
  while (stem > start && name[stem - 1] == Char(' ')) --stem;
  if (stem - start > 7) return false;  // longer than "CONOUT$"
  std::string upper;
  for (size_t i = start; i < stem; ++i) {
    // Beyond ASCII no device name matches: such a character reads as "?".
    const auto c = static_cast<unsigned long>(static_cast<std::make_unsigned_t<Char>>(name[i]));
    upper += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c < 0x80 ? static_cast<char>(c) : '?';
  }
  for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
    if (upper == device) return true;
  }
  const std::string letters = upper.substr(0, 3);
  return upper.size() == 4 && (letters == "COM" || letters == "LPT") && upper[3] >= '1' && upper[3] <= '9';
}

template <typename Char>
bool IsSpecialComponent(const std::basic_string<Char>& name, size_t start, size_t end) {
  if (end == start) return false;  // "a//b" or a folder entry's trailing separator
  if (end - start == 1 && name[start] == Char('.')) return false;
  for (size_t i = start; i < end; ++i) {
    if (name[i] == Char(':')) return true;
  }
  const Char last = name[end - 1];
  if (last == Char('.') || last == Char(' ')) return true;
  return IsDeviceName(name, start, end);
}

template <typename Char>
bool HasSpecialComponent(const std::basic_string<Char>& name) {
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = start;
    while (end < name.size() && !IsSeparator(name[end])) ++end;
    if (IsSpecialComponent(name, start, end)) return true;
    start = end + 1;
  }
  return false;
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
  return !HasSpecialComponent(name);
}

// The name's only component other than "." components, in ASCII lower case
// ("?" for other characters); empty when it has none or several (a file in
// a folder is none of the engine's).
template <typename Char>
std::string TopLevelLower(const std::basic_string<Char>& name) {
  std::string top;
  int components = 0;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = start;
    while (end < name.size() && !IsSeparator(name[end])) ++end;
    const bool dot = end - start == 1 && name[start] == Char('.');
    if (end > start && !dot) {
      ++components;
      top.clear();
      for (size_t i = start; i < end; ++i) {
        const auto c = static_cast<unsigned long>(static_cast<std::make_unsigned_t<Char>>(name[i]));
        top += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c < 0x80 ? static_cast<char>(c) : '?';
      }
    }
    start = end + 1;
  }
  return components == 1 ? top : std::string();
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The engine's files by their lower-case names; "md5filesdata" stands for
// every "md5filesdata*.dat".
constexpr const char* kOwnFiles[] = {"gameconfig.ini", "configload.ini", "configbase.ini",
                                     "launch.log",     "movedaside.txt", "md5filesdata.dat"};

bool IsOwnLongName(const std::string& lower) {
  if (lower.rfind("md5filesdata", 0) == 0 && EndsWith(lower, ".dat")) return true;
  for (const char* own : kOwnFiles) {
    if (lower == own) return true;
  }
  return false;
}

template <typename Char>
bool IsOwnFile(const std::basic_string<Char>& name) {
  const std::string lower = TopLevelLower(name);
  return !lower.empty() && IsOwnLongName(lower);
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

bool IsWindowsSpecialName(const std::string& path) { return HasSpecialComponent(path); }
bool IsWindowsSpecialName(const std::wstring& path) { return HasSpecialComponent(path); }

std::string TopLevelNameKey(const std::string& name) { return TopLevelLower(name); }
std::string TopLevelNameKey(const std::wstring& name) { return TopLevelLower(name); }

bool IsEngineOwnFile(const std::string& name) { return IsOwnFile(name); }
bool IsEngineOwnFile(const std::wstring& name) { return IsOwnFile(name); }

std::string ToBackslashes(std::string name) { return WithBackslashes(std::move(name)); }
std::wstring ToBackslashes(std::wstring name) { return WithBackslashes(std::move(name)); }

}  // namespace archive
