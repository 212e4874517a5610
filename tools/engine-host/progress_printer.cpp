/*
 * Echoes each engine progress report to the host output. The text is printed, converted from GBK
 * to UTF-8, only when it differs from the last one, and the fraction likewise. The first report
 * prints both. Attached progress lines get every report, changed or not.
 */
#include "tools/engine-host/progress_printer.h"

#include <windows.h>

#include <cstdio>
#include <vector>

// Code page 936 is GBK. Each conversion runs twice: first for the length, terminator included
// because of the -1 input length, then to fill the buffer. A failure gives an empty string.
std::string GbkToUtf8(const char* text) {
  const int wideLength = MultiByteToWideChar(936, 0, text, -1, nullptr, 0);
  if (wideLength <= 0) return std::string();
  std::vector<wchar_t> wide(static_cast<size_t>(wideLength));
  MultiByteToWideChar(936, 0, text, -1, wide.data(), wideLength);
  const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), -1, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return std::string();
  std::vector<char> utf8(static_cast<size_t>(length));
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), -1, utf8.data(), length, nullptr, nullptr);
  // Building from data() drops the terminator.
  return utf8.data();
}

void ProgressPrinter::Update(const char* gbkText, float step) {
  if (first_ || lastText_ != gbkText) {
    lastText_ = gbkText;
    out_.Line("text: " + GbkToUtf8(gbkText));
  }
  if (first_ || lastStep_ != step) {
    lastStep_ = step;
    char line[32];
    std::snprintf(line, sizeof line, "step: %.4f", static_cast<double>(step));
    out_.Line(line);
  }
  first_ = false;
  if (lines_) lines_->Look(gbkText);
}
