/*
 * Parses, formats and compares four-component versions held in c[0..3].
 */
#include "release/version.h"

#include <cstdio>
#include <cstdlib>

void CVersion::Parse(const char* text) {
  if (!text) return;
  for (const char* p = text; *p; ++p) {
    // The whole text is checked before any component is written, so a refused text leaves all four
    // components unchanged.
    if (*p != '.' && (*p < '0' || *p > '9')) return;
  }
  int index = 0;
  const char* p = text;
  while (*p && index < 4) {
    while (*p == '.') ++p;
    if (!*p) break;
    // strtol reads the digits up to the next dot; "1..2" sets c0 to 1, skips both dots, then sets
    // c1 to 2.
    c[index++] = static_cast<int>(std::strtol(p, nullptr, 10));
    while (*p && *p != '.') ++p;
  }
}

std::string CVersion::Format() const {
  char text[64];
  std::snprintf(text, sizeof text, "%d.%d.%d.%d", c[0], c[1], c[2], c[3]);
  return text;
}

bool CVersion::IsLess(const CVersion& a, const CVersion& b) {
  for (int i = 0; i < 4; ++i) {
    if (a.c[i] != b.c[i]) return a.c[i] < b.c[i];
  }
  return false;
}

bool CVersion::IsAtLeastEach(const CVersion& a, const CVersion& b) {
  for (int i = 0; i < 4; ++i) {
    // One lower component is enough for false, whatever the components before it.
    if (a.c[i] < b.c[i]) return false;
  }
  return true;
}
