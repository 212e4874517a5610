#pragma once
// The host's standard output: one line per call, flushed at once, optionally
// prefixed with the milliseconds since the host called GameStart.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

class HostOutput {
 public:
  using Clock = std::function<std::uint64_t()>;  // milliseconds on any steady scale

  // Without a clock the process's steady clock is used.
  HostOutput(std::FILE* out, bool timestamps, Clock clock = Clock());

  // Zero of the timestamps; the host calls it right before GameStart.
  void StartClock();
  // Writes "<line>\n", or "<ms> <line>\n" with timestamps on.
  void Line(const std::string& line);

 private:
  std::FILE* out_;
  bool timestamps_;
  Clock clock_;
  std::uint64_t start_ = 0;
};
