#pragma once
// ASCII letter case, whatever the locale or code page: only A-Z change, every
// other byte (GBK lead and trail bytes included) stays as it is.
#include <string>

inline char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string AsciiLower(std::string text) {
  for (char& c : text) c = AsciiLower(c);
  return text;
}
