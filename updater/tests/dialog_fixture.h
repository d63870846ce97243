// A fixture for the updater's tests that show its progress dialog, and a stand-in for the user at it.
#pragma once

#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "updater/message_loop.h"

// Registers the progress bar's window class once per suite, as the program does when it starts: without
// it the dialog cannot be made.
class DialogFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_BAR_CLASSES};
    ::InitCommonControlsEx(&controls);
  }
};

// The user, as a message loop meets one: at the loop's first idle call after it was added, when everything
// queued before has been read, it notes what the dialog shows and then gives one input, posted to target.
// Added after the dialog, so that the dialog's own idle handler has run in the same round.
class UserAtIdle : public CIdleHandler {
 public:
  UserAtIdle(HWND dialog, HWND target, UINT msg, WPARAM wParam)
      : dialog_(dialog), target_(target), msg_(msg), wParam_(wParam) {}

  BOOL OnIdle() override {
    if (acted_) return FALSE;
    acted_ = true;
    if (::IsWindow(dialog_)) {
      wchar_t text[256] = {};
      ::GetWindowTextW(::FindWindowExW(dialog_, nullptr, L"Static", nullptr), text, 256);
      statusSeen = text;
      closeBoxGreyedSeen =
          (::GetMenuState(::GetSystemMenu(dialog_, FALSE), SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED) != 0;
    }
    ::PostMessageW(target_, msg_, wParam_, 0);
    return FALSE;
  }

  std::optional<std::wstring> statusSeen;  // empty when the dialog was gone, or the loop never went idle
  bool closeBoxGreyedSeen = false;

 private:
  HWND dialog_;
  HWND target_;
  UINT msg_;
  WPARAM wParam_;
  bool acted_ = false;
};

// Runs the loop until WM_QUIT and returns its code; a loop that nothing ends returns -1 after a few seconds.
inline int RunLoopBounded(CMessageLoop& loop) {
  const UINT_PTR timer =
      ::SetTimer(nullptr, 0, 5000, [](HWND, UINT, UINT_PTR, DWORD) { ::PostQuitMessage(-1); });
  const int code = loop.Run();
  ::KillTimer(nullptr, timer);
  return code;
}
