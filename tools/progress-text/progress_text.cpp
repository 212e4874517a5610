/*
 * Turns raw counts into the figures of a progress line: byte counts in binary units, byte rates,
 * clock-style durations, whole percentages and the time left at the rate so far. TimeLeft is built
 * on SecondsLeft and Duration, and Rate on Bytes, so every rate uses the same byte units.
 */
#include "tools/progress-text/progress_text.h"

#include <cstdio>

namespace progress_text {

namespace {

constexpr uint64_t kKiB = 1024;
constexpr uint64_t kMiB = kKiB * 1024;
constexpr uint64_t kGiB = kMiB * 1024;

std::string Scaled(double value, const char* unit, int decimals) {
  char text[48];
  std::snprintf(text, sizeof text, "%.*f %s", decimals, value, unit);
  return text;
}

}  // namespace

std::string Bytes(uint64_t bytes) {
  // Each unit starts at its own size, and the value is rounded to the decimals shown, so 2^30 - 1
  // bytes stays in MiB yet prints as "1024.0 MiB".
  if (bytes >= kGiB) return Scaled(static_cast<double>(bytes) / kGiB, "GiB", 2);
  if (bytes >= kMiB) return Scaled(static_cast<double>(bytes) / kMiB, "MiB", 1);
  if (bytes >= kKiB) return Scaled(static_cast<double>(bytes) / kKiB, "KiB", 1);
  return std::to_string(bytes) + " B";
}

std::string Rate(uint64_t bytes, uint64_t elapsedMs) {
  if (elapsedMs == 0 || bytes == 0) return "0 B/s";
  // The rate is truncated to whole bytes per second before formatting: 10 MiB in 2000 ms gives 5
  // MiB/s.
  const double perSecond = static_cast<double>(bytes) * 1000.0 / static_cast<double>(elapsedMs);
  return Bytes(static_cast<uint64_t>(perSecond)) + "/s";
}

std::string Duration(uint64_t seconds) {
  char text[48];
  const unsigned long long h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
  // Hours appear only when nonzero; minutes wrap at 60 and, after hours, are padded to two digits,
  // as seconds always are: 3723 s gives "1:02:03".
  if (h > 0) {
    std::snprintf(text, sizeof text, "%llu:%02llu:%02llu", h, m, s);
  } else {
    std::snprintf(text, sizeof text, "%llu:%02llu", m, s);
  }
  return text;
}

bool SecondsLeft(uint64_t done, uint64_t total, uint64_t elapsedMs, uint64_t* seconds) {
  if (done == 0 || elapsedMs == 0) return false;
  // Done past the total leaves nothing, so the unsigned subtraction cannot wrap.
  const uint64_t rest = total > done ? total - done : 0;
  // In floating point: rest x elapsed overflows 64 bits for tens of GiB over hours.
  const double left = static_cast<double>(rest) * static_cast<double>(elapsedMs) / static_cast<double>(done) / 1000.0;
  *seconds = static_cast<uint64_t>(left + 0.5);
  return true;
}

std::string TimeLeft(uint64_t done, uint64_t total, uint64_t elapsedMs) {
  uint64_t seconds = 0;
  if (!SecondsLeft(done, total, elapsedMs, &seconds)) return "time left unknown";
  return Duration(seconds) + " left";
}

int Percent(uint64_t done, uint64_t total) {
  if (total == 0) return 0;
  if (done >= total) return 100;
  // Truncated, not rounded: 1 of 3 gives 33.
  return static_cast<int>(static_cast<double>(done) * 100.0 / static_cast<double>(total));
}

}  // namespace progress_text
