// A launcher log that keeps its lines, for tests that check what was logged.
#pragma once
#include <string>
#include <vector>
#include "services/log/logger.h"

class RecordingLogger : public Logger {
 public:
  void Log(const std::string& text, int level) override { lines.push_back({text, level}); }
  void Open(const std::string&, bool) override {}
  bool Has(const std::string& part) const {
    for (const auto& line : lines)
      if (line.first.find(part) != std::string::npos) return true;
    return false;
  }
  std::vector<std::pair<std::string, int>> lines;
};
