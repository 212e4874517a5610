#pragma once
// Prints each change of the engine's progress text (GBK, shown as UTF-8) and
// fraction on one line; with progress lines, also those of the download and
// the scan (progress_lines.h).
#include <string>

#include "tools/engine-host/host_output.h"
#include "tools/engine-host/progress_lines.h"

std::string GbkToUtf8(const char* text);

class ProgressPrinter {
 public:
  explicit ProgressPrinter(HostOutput& out, ProgressLines* lines = nullptr) : out_(out), lines_(lines) {}
  void Update(const char* gbkText, float step);

 private:
  HostOutput& out_;
  ProgressLines* lines_;
  std::string lastText_;
  float lastStep_ = 0.0f;
  bool first_ = true;
};
