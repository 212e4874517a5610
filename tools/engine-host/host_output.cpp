#include "tools/engine-host/host_output.h"

#include <chrono>
#include <utility>

namespace {

std::uint64_t SteadyMilliseconds() {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

}  // namespace

HostOutput::HostOutput(std::FILE* out, bool timestamps, Clock clock)
    : out_(out), timestamps_(timestamps), clock_(clock ? std::move(clock) : Clock(&SteadyMilliseconds)) {
  start_ = clock_();
}

void HostOutput::StartClock() { start_ = clock_(); }

void HostOutput::Line(const std::string& line) {
  if (timestamps_) {
    // The moment of printing: a progress change shows here at most one timer
    // tick after the engine handled it.
    std::fprintf(out_, "%llu %s\n", static_cast<unsigned long long>(clock_() - start_), line.c_str());
  } else {
    std::fprintf(out_, "%s\n", line.c_str());
  }
  std::fflush(out_);
}
