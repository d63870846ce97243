// Test helper shared by every subsystem's tests: runs what is queued for the calling thread, as a message
// loop would, without waiting for more.
#pragma once

#include <windows.h>

#include <optional>

namespace pravik_test {

// Translates and dispatches every queued message; returns the quit code when WM_QUIT came along (the last
// one's, when several did).
inline std::optional<int> PumpMessages() {
  MSG msg;
  std::optional<int> quit;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      quit = static_cast<int>(msg.wParam);
      continue;
    }
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
  return quit;
}

}  // namespace pravik_test
