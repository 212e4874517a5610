#pragma once
// Prints each change of the engine's progress text (GBK, shown as UTF-8) and
// fraction on one line.
#include <string>

#include "host_output.h"

std::string GbkToUtf8(const char* text);

class ProgressPrinter {
 public:
  explicit ProgressPrinter(HostOutput& out) : out_(out) {}
  void Update(const char* gbkText, float step);

 private:
  HostOutput& out_;
  std::string lastText_;
  float lastStep_ = 0.0f;
  bool first_ = true;
};
