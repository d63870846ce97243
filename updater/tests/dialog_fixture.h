// A fixture for the updater's tests that show its progress dialog.
#pragma once

#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

// Registers the progress bar's window class once per suite, as the program does when it starts: without
// it the dialog cannot be made.
class DialogFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_BAR_CLASSES};
    ::InitCommonControlsEx(&controls);
  }
};
