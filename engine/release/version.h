#pragma once
// Four-component version number, "%d.%d.%d.%d", most significant first.
#include <string>

class CVersion {
 public:
  CVersion() = default;
  explicit CVersion(const char* text) { Parse(text); }
  virtual ~CVersion() = default;

  // Only "." and digits are accepted; anything else leaves the version as it
  // was. Up to four pieces between dots set c0..c3 in order (empty pieces are
  // skipped; components without a piece keep their values).
  void Parse(const char* text);
  std::string Format() const;
  bool IsZero() const { return c[0] == 0 && c[1] == 0 && c[2] == 0 && c[3] == 0; }

  // a before b, comparing c0..c3 in turn.
  static bool IsLess(const CVersion& a, const CVersion& b);
  // Every component of a is at least the same component of b.
  static bool IsAtLeastEach(const CVersion& a, const CVersion& b);

  int c[4] = {0, 0, 0, 0};
};
