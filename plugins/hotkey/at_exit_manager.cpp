/*
 * Keeps a process-wide pointer to the most recently made manager. The destructor drains the queued
 * callbacks newest first while holding the lock, and swallows any exception a callback throws.
 */
#include "plugins/hotkey/at_exit_manager.h"

namespace Vesko {
namespace {

CAtExitManager* g_current = nullptr;

}  // namespace

CAtExitManager::CAtExitManager() { g_current = this; }

CAtExitManager::~CAtExitManager() {
  if (g_current != nullptr) {
    std::lock_guard<std::mutex> hold(lock_);
    while (!callbacks_.empty()) {
      std::function<void()> callback = std::move(callbacks_.back());
      callbacks_.pop_back();
      try {
        if (callback) callback();
      } catch (...) {
        // Unload goes on whatever a callback does.
      }
    }
  }
  // The pointer is cleared only when this manager is still the current one, so a manager made
  // later stays current.
  if (g_current == this) g_current = nullptr;
}

CAtExitManager* CAtExitManager::Current() { return g_current; }

}  // namespace Vesko
