// The progress dialog: a modeless dialog from template 129 that shows the package progress, the release
// notes and one status text. It hears the engine only through the notification hub. It owns itself: it is
// allocated with new, and deletes itself once its window has been destroyed.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <string>

#include <boost/signals2/connection.hpp>

#include "updater/message_loop.h"

class CMainDlg final : public CMessageFilter, public CIdleHandler {
 public:
  CMainDlg() = default;
  CMainDlg(const CMainDlg&) = delete;
  CMainDlg& operator=(const CMainDlg&) = delete;

  // Creates the dialog window from template 129 of this program. Null when the system refused it; the
  // object is then still the caller's to delete.
  HWND Create(HWND parent);
  HWND Handle() const { return hwnd_; }

  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnIdle() override;

  // Status text for an engine error code; empty for codes the dialog does not know.
  static std::wstring ErrorText(int code);
  // Progress bar position for a progress report with an announced length (total > 0).
  static int ProgressPercent(int received, int total);

 private:
  static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  BOOL ProcessWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);

  BOOL OnInitDialog();
  void OnDestroy();
  void OnCloseCmd(WORD id);
  void OnFinalMessage();

  void OnFileDone(const std::string& uri);
  void OnDownloadProgress(const std::string& uri, int received, int total);
  void OnFinish();
  void OnUpdateError(int code);
  void OnNotes(const std::string& text);
  void OnApply();

  // Whether OK, Cancel and the caption's close box end the dialog; the close box is greyed while not.
  void SetClosable(bool closable);

  // Destroys the window and ends the message loop with exitCode; no UI-thread task runs after it.
  void CloseDialog(int exitCode);

  HWND hwnd_ = nullptr;
  HWND notes_ = nullptr;
  HWND progress_ = nullptr;
  HWND status_ = nullptr;
  boost::signals2::scoped_connection fileDoneConnection_;
  boost::signals2::scoped_connection progressConnection_;
  boost::signals2::scoped_connection finishConnection_;
  boost::signals2::scoped_connection errorConnection_;
  boost::signals2::scoped_connection notesConnection_;
  boost::signals2::scoped_connection applyConnection_;
  bool closable_ = true;  // false while the engine applies the update
};
