/*
 * Gives the benchmark programs a millisecond clock from the performance counter, this process's
 * peak working set, and the closing key=value report whose ok flag becomes the exit code.
 */
#include "bench/bench_support.h"

#include <windows.h>
// after windows.h, which it needs
#include <psapi.h>

#include <cstdio>

namespace bench {

double NowMs() {
  LARGE_INTEGER frequency, now;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&now);
  // Scaling by 1000 before dividing keeps fractions of a millisecond; only differences between two
  // calls mean anything.
  return static_cast<double>(now.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

uint64_t PeakWorkingSetBytes() {
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof counters;
  // A failed query reports a peak of 0.
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
  return counters.PeakWorkingSetSize;
}

int Report(bool ok, double elapsedMs) {
  std::printf("elapsed_ms=%.1f\n", elapsedMs);
  std::printf("peak_working_set=%llu\n", static_cast<unsigned long long>(PeakWorkingSetBytes()));
  std::printf("result=%s\n", ok ? "ok" : "failed");
  std::fflush(stdout);
  return ok ? 0 : 1;
}

}  // namespace bench
