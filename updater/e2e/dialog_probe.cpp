// Test tool of the end-to-end tests: watches and drives update.exe's progress dialog.
//   updater_e2e_dialog_probe EXE status TEXT SECONDS   waits until the dialog shows the status TEXT
//   updater_e2e_dialog_probe EXE progress MIN SECONDS  waits until the progress bar stands at MIN or more
//   updater_e2e_dialog_probe EXE close ok|cancel       sends the dialog's OK or Cancel command
//   updater_e2e_dialog_probe - display                 checks that top-level windows can be made
// EXE is the path of the update.exe whose dialog is meant: other tests may show dialogs of the same
// title at the same time. The waiting modes print the dialog's state (status, progress, notes) and exit
// 0, or 1 on time-out.
#include <windows.h>
#include <commctrl.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "base/unique_handles.h"
#include "store/utf_convert.h"
#include "testsupport/wait_until.h"
#include "updater/process_control.h"

namespace {

std::wstring g_owner;  // the update.exe whose dialog is looked for

std::wstring ProcessImage(DWORD pid) {
  const pravik::UniqueHandle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
  if (!process) return L"";
  wchar_t path[MAX_PATH] = {};
  DWORD size = MAX_PATH;
  if (!::QueryFullProcessImageNameW(process.get(), 0, path, &size)) return L"";
  return std::wstring(path, size);
}

BOOL CALLBACK MatchDialog(HWND hwnd, LPARAM found) {
  wchar_t cls[16] = {}, title[16] = {};
  ::GetClassNameW(hwnd, cls, 16);
  ::GetWindowTextW(hwnd, title, 16);
  if (std::wstring(cls) != L"#32770" || std::wstring(title) != L"Update") return TRUE;
  DWORD pid = 0;
  ::GetWindowThreadProcessId(hwnd, &pid);
  if (!IsSameFile(ProcessImage(pid), g_owner)) return TRUE;
  *reinterpret_cast<HWND*>(found) = hwnd;
  return FALSE;
}

HWND FindDialog() {
  HWND found = nullptr;
  ::EnumWindows(MatchDialog, reinterpret_cast<LPARAM>(&found));
  return found;
}

// A message to the dialog's process, given up after a second so that a busy dialog never stalls the probe.
LRESULT Ask(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  DWORD_PTR result = 0;
  if (!::SendMessageTimeoutW(hwnd, msg, wParam, lParam, SMTO_ABORTIFHUNG, 1000, &result)) return 0;
  return static_cast<LRESULT>(result);
}

// Asked with WM_GETTEXT: GetWindowText does not ask controls of other processes.
std::wstring TextOf(HWND hwnd) {
  const LRESULT length = Ask(hwnd, WM_GETTEXTLENGTH, 0, 0);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  const LRESULT copied =
      Ask(hwnd, WM_GETTEXT, static_cast<WPARAM>(length + 1), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(copied));
  return text;
}

struct DialogState {
  std::wstring status;
  int progress = 0;
  std::wstring notes;
};

bool ReadState(DialogState* state) {
  HWND dialog = FindDialog();
  if (!dialog) return false;
  state->status = TextOf(::FindWindowExW(dialog, nullptr, L"Static", nullptr));
  state->progress = static_cast<int>(Ask(::GetDlgItem(dialog, 1000), PBM_GETPOS, 0, 0));
  state->notes = TextOf(::GetDlgItem(dialog, 1001));
  return true;
}

void Print(const DialogState& state) {
  std::printf("status=%s\nprogress=%d\nnotes=%s\n", Utf16ToUtf8(state.status).c_str(), state.progress,
              Utf16ToUtf8(state.notes).c_str());
}

template <class Done>
int WaitFor(double seconds, Done done) {
  DialogState state;
  bool seen = false;
  const bool reached = pravik_test::WaitUntil(
      [&] {
        if (!ReadState(&state)) return false;
        seen = true;
        return done(state);
      },
      std::chrono::milliseconds(static_cast<long long>(seconds * 1000)));
  if (seen) Print(state);
  if (reached) return 0;
  std::printf("timeout\n");
  return 1;
}

int CheckDisplay() {
  HWND hwnd = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  if (!hwnd) return 1;
  ::DestroyWindow(hwnd);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return 2;
  g_owner = argv[1];
  const std::wstring mode = argv[2];
  if (mode == L"status" && argc == 5) {
    const std::wstring expected = argv[3];
    return WaitFor(_wtof(argv[4]), [&](const DialogState& s) { return s.status == expected; });
  }
  if (mode == L"progress" && argc == 5) {
    const int minimum = _wtoi(argv[3]);
    return WaitFor(_wtof(argv[4]), [&](const DialogState& s) { return s.progress >= minimum; });
  }
  if (mode == L"close" && argc == 4) {
    HWND dialog = FindDialog();
    if (!dialog) return 1;
    const WPARAM id = std::wstring(argv[3]) == L"ok" ? IDOK : IDCANCEL;
    return ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0) ? 0 : 1;
  }
  if (mode == L"display") return CheckDisplay();
  std::fprintf(
      stderr,
      "usage: EXE status TEXT SECONDS | EXE progress MIN SECONDS | EXE close ok|cancel | - display\n");
  return 2;
}
