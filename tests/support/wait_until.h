#pragma once
#include <chrono>
#include <thread>

namespace tessaria::test {

// Asks the predicate every 50 ms until it holds or timeoutMs milliseconds
// have passed (it is asked once more at the end): whether it held. For what
// a test can only see by looking again (a file, a window, a counter of
// another process or thread).
template <typename Predicate>
bool WaitUntil(Predicate predicate, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!predicate()) {
    if (std::chrono::steady_clock::now() >= deadline) return predicate();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

}  // namespace tessaria::test
