#pragma once
// Prints each change of the engine's progress text (GBK, shown as UTF-8) and
// fraction on one line.
#include <cstdio>
#include <string>

std::string GbkToUtf8(const char* text);

class ProgressPrinter {
 public:
  explicit ProgressPrinter(std::FILE* out) : out_(out) {}
  void Update(const char* gbkText, float step);

 private:
  std::FILE* out_;
  std::string lastText_;
  float lastStep_ = 0.0f;
  bool first_ = true;
};
