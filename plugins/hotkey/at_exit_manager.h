// Callbacks run when the library unloads. Making a manager makes it the library's current one.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace Vesko {

class CAtExitManager {
 public:
  CAtExitManager();
  // Runs the queued callbacks, newest first, under the lock.
  ~CAtExitManager();
  CAtExitManager(const CAtExitManager&) = delete;
  CAtExitManager& operator=(const CAtExitManager&) = delete;

  // The library's current manager, or null.
  static CAtExitManager* Current();

 private:
  std::vector<std::function<void()>> callbacks_;
  std::mutex lock_;
};

}  // namespace Vesko
