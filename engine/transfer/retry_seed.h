#pragma once
// A seed for the jitter of retry pauses that differs between processes and
// between states of one process: clients that failed at the same moment must
// not draw the same pauses.
#include <windows.h>

#include <cstdint>
#include <random>

inline uint32_t RetrySeed(const void* owner) {
  uint32_t seed =
      GetTickCount() ^ (GetCurrentProcessId() << 16) ^ static_cast<uint32_t>(reinterpret_cast<uintptr_t>(owner));
  try {
    seed ^= std::random_device()();
  } catch (...) {
    // no system source of randomness: the tick count and process id still differ
  }
  return seed;
}
