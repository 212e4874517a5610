#pragma once
// The figures of a progress line as people read them: byte counts, rates,
// durations and the time left at the rate so far. Shared by the tools'
// progress lines (the release builder, the engine host). Portable.
#include <cstdint>
#include <string>

namespace progress_text {

// "812 B", "12.0 KiB", "66.0 MiB", "4.50 GiB" (binary units; GiB with two
// decimals, as the largest files are a few GiB).
std::string Bytes(uint64_t bytes);
// Bytes per second in the same units: "85.3 MiB/s"; "0 B/s" when nothing moved.
std::string Rate(uint64_t bytes, uint64_t elapsedMs);
// "0:07", "12:03", "1:02:03".
std::string Duration(uint64_t seconds);
// The seconds the rest takes at the rate so far (done units in elapsedMs);
// false when there is no rate yet (nothing done, or no time passed).
bool SecondsLeft(uint64_t done, uint64_t total, uint64_t elapsedMs, uint64_t* seconds);
// "0:07 left", or "time left unknown" when SecondsLeft has no answer.
std::string TimeLeft(uint64_t done, uint64_t total, uint64_t elapsedMs);
// Whole percent of done in total, at most 100; 0 when total is 0.
int Percent(uint64_t done, uint64_t total);

}  // namespace progress_text
