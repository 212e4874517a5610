#pragma once
// What every benchmark program prints: its own elapsed time and the peak
// working set, one "key=value" line each, for the driver script to read.
#include <cstdint>

namespace bench {

// Milliseconds since an arbitrary start (QueryPerformanceCounter).
double NowMs();

// GetProcessMemoryInfo's PeakWorkingSetSize of this process, in bytes.
uint64_t PeakWorkingSetBytes();

// Prints "elapsed_ms=...", "peak_working_set=..." and "result=ok|failed"
// and gives the exit code (0 when ok).
int Report(bool ok, double elapsedMs);

}  // namespace bench
