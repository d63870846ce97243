// Finds this process's task window for the updater's tests.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include "updater/task_window.h"

// Message-only windows are visible across processes, and other tests running at the same time make task
// windows of their own: look only at this process's windows, starting behind `after`.
inline HWND FindOwnTaskWindow(HWND after = nullptr) {
  HWND window = after;
  while ((window = FindWindowExW(HWND_MESSAGE, window, kTaskWindowClassName, nullptr)) != nullptr) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == GetCurrentProcessId()) return window;
  }
  return nullptr;
}
