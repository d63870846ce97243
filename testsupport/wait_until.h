// Test helper shared by every subsystem's tests: waits for something another thread or process brings
// about, looking again at short intervals, without ever waiting past a limit.
#pragma once

#include <chrono>
#include <thread>

namespace pravik_test {

// Asks condition until it holds; false when limit passes first. The condition is asked at least once.
template <typename Condition>
bool WaitUntil(Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(15),
               std::chrono::milliseconds pause = std::chrono::milliseconds(10)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(pause);
  }
  return true;
}

}  // namespace pravik_test
