#include "updater/main_dlg.h"

#include <commctrl.h>

#include <utility>

#include <boost/bind/bind.hpp>

#include "store/utf_convert.h"
#include "updater/notify_center.h"
#include "updater/resource.h"
#include "updater/task_window.h"

namespace {

void CentreOnWorkArea(HWND hwnd) {
  RECT work{}, window{};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  ::GetWindowRect(hwnd, &window);
  const int width = window.right - window.left;
  const int height = window.bottom - window.top;
  ::SetWindowPos(hwnd, nullptr, work.left + (work.right - work.left - width) / 2,
                 work.top + (work.bottom - work.top - height) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HICON LoadAppIcon(int width, int height) {
  return static_cast<HICON>(::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_UPDATE),
                                         IMAGE_ICON, width, height, LR_DEFAULTCOLOR | LR_SHARED));
}

// Removes the input for window and its controls that waits in the thread's queue: keys, mouse, and the
// closes and commands that tools post. Messages sent from other threads are handled meanwhile, as in any
// peek, so a close sent during the step also meets a dialog that takes none yet.
void DropPendingInput(HWND window) {
  const std::pair<UINT, UINT> ranges[] = {
      {WM_KEYFIRST, WM_KEYLAST}, {WM_MOUSEFIRST, WM_MOUSELAST}, {WM_NCMOUSEMOVE, WM_NCXBUTTONDBLCLK},
      {WM_CLOSE, WM_CLOSE},      {WM_COMMAND, WM_COMMAND},      {WM_SYSCOMMAND, WM_SYSCOMMAND},
  };
  MSG msg;
  for (const auto& range : ranges) {
    while (::PeekMessageW(&msg, window, range.first, range.second, PM_REMOVE)) {
      // A peek hands out WM_QUIT whatever the filter: it stays for the loop.
      if (msg.message == WM_QUIT) {
        ::PostQuitMessage(static_cast<int>(msg.wParam));
        return;
      }
    }
  }
}

}  // namespace

HWND CMainDlg::Create(HWND parent) {
  return ::CreateDialogParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_MAINDLG), parent, DialogProc,
                              reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK CMainDlg::DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  CMainDlg* self = nullptr;
  if (msg == WM_INITDIALOG) {
    self = reinterpret_cast<CMainDlg*>(lParam);
    self->hwnd_ = hwnd;
    ::SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
  } else {
    self = reinterpret_cast<CMainDlg*>(::GetWindowLongPtrW(hwnd, DWLP_USER));
  }
  if (!self) return FALSE;

  if (msg == WM_NCDESTROY) {
    ::SetWindowLongPtrW(hwnd, DWLP_USER, 0);
    self->OnFinalMessage();
    return FALSE;
  }
  LRESULT result = 0;
  if (!self->ProcessWindowMessage(msg, wParam, lParam, result)) return FALSE;
  // WM_INITDIALOG answers through the return value; other handled messages through DWLP_MSGRESULT.
  if (msg == WM_INITDIALOG) return static_cast<INT_PTR>(result);
  ::SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, result);
  return TRUE;
}

BOOL CMainDlg::ProcessWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (msg) {
    case WM_INITDIALOG:
      result = OnInitDialog();
      return TRUE;
    case WM_DESTROY:
      OnDestroy();
      result = 0;
      return TRUE;
    case WM_COMMAND: {
      const WORD id = LOWORD(wParam);
      if (id != IDOK && id != IDCANCEL) return FALSE;
      OnCloseCmd(id);
      result = 0;
      return TRUE;
    }
    default:
      return FALSE;
  }
}

BOOL CMainDlg::OnInitDialog() {
  CentreOnWorkArea(hwnd_);
  notes_ = ::GetDlgItem(hwnd_, IDC_NOTES);
  progress_ = ::GetDlgItem(hwnd_, IDC_PROGRESS);
  // The status text has no identifier of its own; it is the dialog's only static control.
  status_ = ::FindWindowExW(hwnd_, nullptr, L"Static", nullptr);

  ::SendMessageW(
      hwnd_, WM_SETICON, ICON_BIG,
      reinterpret_cast<LPARAM>(LoadAppIcon(::GetSystemMetrics(SM_CXICON), ::GetSystemMetrics(SM_CYICON))));
  ::SendMessageW(hwnd_, WM_SETICON, ICON_SMALL,
                 reinterpret_cast<LPARAM>(
                     LoadAppIcon(::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON))));

  if (CMessageLoop* loop = AppModule().GetMessageLoop()) {
    loop->AddMessageFilter(this);
    loop->AddIdleHandler(this);
  }
  ::SendMessageW(progress_, PBM_SETRANGE, 0, MAKELPARAM(0, 100));

  using namespace boost::placeholders;
  CNotifyCenter& hub = CNotifyCenter::GetInstance();
  fileDoneConnection_ = hub.FileDoneNotify.Connect(boost::bind(&CMainDlg::OnFileDone, this, _1));
  progressConnection_ =
      hub.ProgressNotify.Connect(boost::bind(&CMainDlg::OnDownloadProgress, this, _1, _2, _3));
  finishConnection_ = hub.FinishNotify.Connect(boost::bind(&CMainDlg::OnFinish, this));
  errorConnection_ = hub.ErrorNotify.Connect(boost::bind(&CMainDlg::OnUpdateError, this, _1));
  notesConnection_ = hub.NotesNotify.Connect(boost::bind(&CMainDlg::OnNotes, this, _1));
  applyConnection_ = hub.ApplyNotify.Connect(boost::bind(&CMainDlg::OnApply, this));
  return TRUE;
}

void CMainDlg::OnDestroy() {
  if (CMessageLoop* loop = AppModule().GetMessageLoop()) {
    loop->RemoveMessageFilter(this);
    loop->RemoveIdleHandler(this);
  }
}

void CMainDlg::OnCloseCmd(WORD id) {
  // Enter, Esc, the close box and WM_CLOSE all arrive here.
  if (closable_) CloseDialog(id);
}

void CMainDlg::SetClosable(bool closable) {
  closable_ = closable;
  ::EnableMenuItem(::GetSystemMenu(hwnd_, FALSE), SC_CLOSE,
                   MF_BYCOMMAND | (closable ? MF_ENABLED : MF_GRAYED));
  // The finishing step keeps the UI thread busy: the caption is drawn now, not after it.
  ::RedrawWindow(hwnd_, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
}

void CMainDlg::CloseDialog(int exitCode) {
  // The object may be gone once the window is: nothing of it is touched after DestroyWindow.
  ::DestroyWindow(hwnd_);
  QuitUiThread(exitCode);
}

void CMainDlg::OnFinalMessage() { delete this; }

BOOL CMainDlg::PreTranslateMessage(MSG* msg) { return ::IsDialogMessageW(hwnd_, msg); }

BOOL CMainDlg::OnIdle() { return FALSE; }

void CMainDlg::OnFileDone(const std::string&) { ::SendMessageW(progress_, PBM_SETPOS, 100, 0); }

int CMainDlg::ProgressPercent(int received, int total) {
  return static_cast<int>(static_cast<int64_t>(received) * 100 / total);
}

void CMainDlg::OnDownloadProgress(const std::string&, int received, int total) {
  if (total == 0) {
    ::SendMessageW(progress_, PBM_STEPIT, 0, 0);
  } else {
    ::SendMessageW(progress_, PBM_SETPOS, static_cast<WPARAM>(ProgressPercent(received, total)), 0);
  }
}

void CMainDlg::OnFinish() {
  ::SetWindowTextW(status_, L"Finish.");
  CloseDialog(0);
}

std::wstring CMainDlg::ErrorText(int code) {
  switch (code) {
    case 1:
      return L"Copy File Error.";
    case 2:
      return L"Version File Error.";
    case 3:
      return L"Download File Error.";
    default:
      return L"";
  }
}

void CMainDlg::OnUpdateError(int code) {
  // A failed finishing step has ended, but it held the UI thread: whatever the user gave meanwhile is still
  // queued, and is dropped before the error can be read, so that every close given after that is taken.
  const bool stepFailed = !closable_;
  if (stepFailed) DropPendingInput(hwnd_);
  ::SetWindowTextW(status_, ErrorText(code).c_str());
  if (stepFailed) SetClosable(true);
}

void CMainDlg::OnApply() { SetClosable(false); }

void CMainDlg::OnNotes(const std::string& text) { ::SetWindowTextW(notes_, Utf8ToUtf16(text).c_str()); }
