/*
 * Tests the update progress dialog by driving it the way the updater does. Each test creates the
 * dialog after registering `loop_` as this thread's loop. It then sends window messages or raises
 * channels on the shared `CNotifyCenter` singleton, and reads controls and the loop's exit code.
 * `dlg_` and the child handles are the state the tests share; tests that close the dialog rebuild
 * it through `ShownForInput` or `CreateDialogHandle`. TearDown destroys any dialog still open and
 * drains the queue before the loop is removed, so nothing queued reaches a later test.
 */
#include "updater/main_dlg.h"

#include <gtest/gtest.h>
#include <commctrl.h>

#include <optional>
#include <string>
#include <utility>

#include "testsupport/message_pump.h"
#include "updater/notify_center.h"
#include "updater/resource.h"
#include "updater/tests/dialog_fixture.h"

namespace {

std::wstring TextOf(HWND hwnd) {
  // Zero-filled, so a failed read gives an empty string; any text beyond 511 characters is cut
  // off.
  wchar_t buffer[512] = {};
  ::GetWindowTextW(hwnd, buffer, 512);
  return buffer;
}

using pravik_test::PumpMessages;

// The ways a user, or a tool acting for one, closes the dialog, as they reach its thread.
struct CloseInput {
  const char* name;
  bool toNotes;  // to the focused notes box, else to the dialog (the box keeps Enter for itself)
  UINT msg;
  WPARAM wParam;
  // The code the run is expected to end with: 1 for OK and Enter, 2 for every input that cancels.
  int exitCode;
};
// Only Esc goes to the notes box; the dialog itself still has to react to a key that arrives
// there.
const CloseInput kCloseInputs[] = {
    {"close from outside", false, WM_CLOSE, 0, 2},
    {"Cancel", false, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 2},
    {"OK", false, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 1},
    {"close box", false, WM_SYSCOMMAND, SC_CLOSE, 2},
    {"Esc", true, WM_KEYDOWN, VK_ESCAPE, 2},
    {"Enter", false, WM_KEYDOWN, VK_RETURN, 1},
};

// A tool that reads the screen for a user: the moment a text control is set to the awaited text, it posts
// one input to target.
class InputWhenTextReads {
 public:
  InputWhenTextReads(HWND control, std::wstring text, HWND target, const CloseInput& input)
      : control_(control), text_(std::move(text)), target_(target), input_(input) {
    ::SetWindowSubclass(control_, &InputWhenTextReads::Proc, 0, reinterpret_cast<DWORD_PTR>(this));
  }
  // The subclass holds `this`, so it is removed on destruction and copying is disabled.
  ~InputWhenTextReads() { ::RemoveWindowSubclass(control_, &InputWhenTextReads::Proc, 0); }
  InputWhenTextReads(const InputWhenTextReads&) = delete;
  InputWhenTextReads& operator=(const InputWhenTextReads&) = delete;

  // Public so a test can check that the input was actually posted before it waits for the loop.
  bool posted = false;

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
    // The default handling runs first, so the control already holds the new text when it is
    // compared.
    const LRESULT result = ::DefSubclassProc(hwnd, msg, wParam, lParam);
    auto* self = reinterpret_cast<InputWhenTextReads*>(data);
    // `posted` limits this to one input even if the same text is set again.
    if (msg == WM_SETTEXT && !self->posted && TextOf(hwnd) == self->text_) {
      self->posted = true;
      ::PostMessageW(self->target_, self->input_.msg, self->input_.wParam, 0);
    }
    return result;
  }

  HWND control_;
  std::wstring text_;
  HWND target_;
  CloseInput input_;
};

class MainDlgTest : public DialogFixture {
 protected:
  // `status_` is the first child of class Static, the text that error reports overwrite.
  void SetUp() override {
    AppModule().AddMessageLoop(&loop_);
    dlg_ = CreateDialogHandle();
    ASSERT_NE(dlg_, nullptr);
    progress_ = ::GetDlgItem(dlg_, IDC_PROGRESS);
    notes_ = ::GetDlgItem(dlg_, IDC_NOTES);
    status_ = ::FindWindowExW(dlg_, nullptr, L"Static", nullptr);
  }
  void TearDown() override {
    if (::IsWindow(dlg_)) ::DestroyWindow(dlg_);
    // Drains messages left by the destruction before the loop is unregistered.
    PumpMessages();
    AppModule().RemoveMessageLoop();
  }

  static HWND CreateDialogHandle() {
    CMainDlg* dlg = new CMainDlg;
    HWND hwnd = dlg->Create(nullptr);
    // The object is deleted here only when no window was made; on success the test keeps just the
    // handle.
    if (!hwnd) delete dlg;
    return hwnd;
  }
  int Position() const { return static_cast<int>(::SendMessageW(progress_, PBM_GETPOS, 0, 0)); }
  bool CloseBoxGreyed() const {
    return (::GetMenuState(::GetSystemMenu(dlg_, FALSE), SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED) != 0;
  }

  // The dialog shown with the focus on its notes box, made anew when an earlier input closed it; returns
  // where input goes.
  HWND ShownForInput(const CloseInput& input) {
    // An earlier input may have destroyed the dialog; a fresh one is made, and its child handles
    // are looked up again.
    if (!::IsWindow(dlg_)) {
      dlg_ = CreateDialogHandle();
      notes_ = ::GetDlgItem(dlg_, IDC_NOTES);
      status_ = ::FindWindowExW(dlg_, nullptr, L"Static", nullptr);
    }
    ::ShowWindow(dlg_, SW_SHOW);
    ::SetFocus(notes_);
    // Esc must go to the focused notes box; every other input goes to the dialog.
    return input.toNotes ? notes_ : dlg_;
  }

  CMessageLoop loop_;
  HWND dlg_ = nullptr;
  HWND progress_ = nullptr;
  HWND notes_ = nullptr;
  HWND status_ = nullptr;
};

TEST_F(MainDlgTest, BuildsTheWindowFromTemplate129) {
  EXPECT_EQ(TextOf(dlg_), L"Update");
  EXPECT_EQ(TextOf(status_), L"Updating...");
  const LONG style = ::GetWindowLongW(dlg_, GWL_STYLE);
  EXPECT_TRUE(style & WS_CAPTION);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  EXPECT_EQ(::GetParent(dlg_), nullptr);
  EXPECT_TRUE(::GetWindowLongW(notes_, GWL_STYLE) & ES_READONLY);
  // Passing FALSE asks for the upper limit and TRUE for the lower one, so the range is 0 to 100.
  EXPECT_EQ(::SendMessageW(progress_, PBM_GETRANGE, FALSE, 0), 100);
  EXPECT_EQ(::SendMessageW(progress_, PBM_GETRANGE, TRUE, 0), 0);
  EXPECT_NE(::SendMessageW(dlg_, WM_GETICON, ICON_BIG, 0), 0);
  EXPECT_NE(::SendMessageW(dlg_, WM_GETICON, ICON_SMALL, 0), 0);
}

TEST_F(MainDlgTest, ProgressFollowsTheReports) {
  CNotifyCenter& hub = CNotifyCenter::GetInstance();
  struct Step {
    int received;
    int total;  // -1: the package is done
    int position;
  } steps[] = {
      {0, 50000000, 0},
      {25000000, 50000000, 50},
      {2000000000, 2100000000, 95},  // the product needs 64 bits
      {5001, 5000, 100},             // the control clamps
      {0, -1, 100},
      {0, 4096, 0},  // a second package starts again from 0
      {1024, 4096, 25},
  };
  // The position is received*100/total, computed in 64 bits. For example, 2000000000*100 would
  // overflow an int, but gives 95 here. 5001/5000 would give 100.02, which is held at 100. A
  // finished file sets 100, and the next package starts again from 0.
  for (const Step& s : steps) {
    if (s.total < 0) {
      hub.FileDoneNotify.Notify("http://h/p");
    } else {
      hub.ProgressNotify.Notify("http://h/p", s.received, s.total);
    }
    EXPECT_EQ(Position(), s.position) << s.received << "/" << s.total;
  }
}

TEST_F(MainDlgTest, UnannouncedLengthStepsByTenAndWraps) {
  CNotifyCenter& hub = CNotifyCenter::GetInstance();
  // A total of 0 means the length is unknown, so each report steps by 10 whatever `received` is:
  // three reports give 30.
  for (int i = 1; i <= 3; ++i) hub.ProgressNotify.Notify("u", i * 100, 0);
  EXPECT_EQ(Position(), 30);
  // Eight more steps would reach 110, so the position must have wrapped below 100.
  for (int i = 0; i < 8; ++i) hub.ProgressNotify.Notify("u", 1, 0);
  EXPECT_LT(Position(), 100);  // passed the end and started over
  hub.FileDoneNotify.Notify("u");
  EXPECT_EQ(Position(), 100);
}

TEST_F(MainDlgTest, ErrorsShowTheirTextAndLeaveTheRestAlone) {
  CNotifyCenter& hub = CNotifyCenter::GetInstance();
  hub.ProgressNotify.Notify("u", 40, 100);
  const struct {
    int code;
    const wchar_t* text;
  } cases[] = {{1, L"Copy File Error."},
               {2, L"Version File Error."},
               {3, L"Download File Error."},
               {0, L""},
               {4, L""},
               {-1, L""}};
  // Codes 1 to 3 have their own text; any other code, negative included, leaves the status empty.
  for (const auto& c : cases) {
    hub.ErrorNotify.Notify(c.code);
    EXPECT_EQ(TextOf(status_), c.text) << c.code;
  }
  // The progress set before the errors is kept, and no quit was posted.
  EXPECT_EQ(Position(), 40);
  EXPECT_TRUE(::IsWindow(dlg_));
  EXPECT_FALSE(PumpMessages().has_value());  // an error ends nothing
}

TEST_F(MainDlgTest, NotesArriveAsUtf8AndReplaceTheBox) {
  CNotifyCenter& hub = CNotifyCenter::GetInstance();
  hub.NotesNotify.Notify("old");
  hub.NotesNotify.Notify("4.2:\r\n\xC3\x84nderung \xE2\x82\xAC\r\n\r\n");
  // Each UTF-8 sequence becomes one UTF-16 character, and "old" is replaced rather than appended
  // to.
  EXPECT_EQ(TextOf(notes_), L"4.2:\r\n\u00c4nderung \u20ac\r\n\r\n");
}

TEST_F(MainDlgTest, CommandsCloseWithTheirIdentifier) {
  ::SendMessageW(dlg_, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  EXPECT_FALSE(::IsWindow(dlg_));
  // OK closes with 1 and Cancel with 2, and the window is already gone when the send returns.
  EXPECT_EQ(PumpMessages(), std::optional<int>(1));

  dlg_ = CreateDialogHandle();
  ::SendMessageW(dlg_, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  EXPECT_FALSE(::IsWindow(dlg_));
  EXPECT_EQ(PumpMessages(), std::optional<int>(2));

  // Neither dialog hears the hub any more.
  CNotifyCenter& hub = CNotifyCenter::GetInstance();
  // Both dialogs are destroyed, so none of these reports may post a quit or touch a window.
  hub.ProgressNotify.Notify("u", 1, 2);
  hub.ErrorNotify.Notify(3);
  hub.FinishNotify.Notify();
  EXPECT_FALSE(PumpMessages().has_value());
}

TEST_F(MainDlgTest, CaptionCloseBoxCancels) {
  // The dialog manager turns the close box into a posted IDCANCEL.
  ::SendMessageW(dlg_, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_EQ(PumpMessages(), std::optional<int>(2));
  EXPECT_FALSE(::IsWindow(dlg_));
}

// Finish destroys the dialog at once, and the run ends with 0 rather than an OK or Cancel code.
TEST_F(MainDlgTest, FinishClosesAndQuitsWithZero) {
  CNotifyCenter::GetInstance().FinishNotify.Notify();
  EXPECT_FALSE(::IsWindow(dlg_));
  EXPECT_EQ(PumpMessages(), std::optional<int>(0));
}

// While the update is applied, the close box is greyed and every closing input is ignored; only
// Finish ends the run.
TEST_F(MainDlgTest, NothingClosesTheDialogWhileTheUpdateIsApplied) {
  CNotifyCenter& hub = CNotifyCenter::GetInstance();
  hub.ApplyNotify.Notify();
  EXPECT_TRUE(CloseBoxGreyed());
  const struct {
    const char* name;
    UINT msg;
    WPARAM wParam;
  } closes[] = {
      {"Enter", WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED)},
      {"Esc", WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED)},
      {"close box", WM_SYSCOMMAND, SC_CLOSE},
      {"close from outside", WM_CLOSE, 0},
  };
  for (const auto& c : closes) {
    ::SendMessageW(dlg_, c.msg, c.wParam, 0);
    EXPECT_TRUE(::IsWindow(dlg_)) << c.name;
    EXPECT_FALSE(PumpMessages().has_value()) << c.name;
  }
  hub.FinishNotify.Notify();
  EXPECT_FALSE(::IsWindow(dlg_));
  EXPECT_EQ(PumpMessages(), std::optional<int>(0));
}

TEST_F(MainDlgTest, AFailedApplyLeavesTheDialogToTheUser) {
  CNotifyCenter& hub = CNotifyCenter::GetInstance();
  hub.ApplyNotify.Notify();
  hub.ErrorNotify.Notify(1);
  EXPECT_EQ(TextOf(status_), L"Copy File Error.");
  UserAtIdle user(dlg_, dlg_, WM_SYSCOMMAND, SC_CLOSE);
  loop_.AddIdleHandler(&user);
  // The error report lifts the lock: the close box, given at idle, cancels with 2 and is never
  // seen greyed.
  EXPECT_EQ(RunLoopBounded(loop_), 2);
  loop_.RemoveIdleHandler(&user);
  EXPECT_FALSE(user.closeBoxGreyedSeen);
  EXPECT_FALSE(::IsWindow(dlg_));
}

// The finishing step holds the UI thread, so what the user gives meanwhile is read only after it. Given
// once more after the failed step, the same input closes the dialog as usual.
TEST_F(MainDlgTest, InputGivenWhileAFailedApplyRanIsDropped) {
  CNotifyCenter& hub = CNotifyCenter::GetInstance();
  for (const CloseInput& input : kCloseInputs) {
    SCOPED_TRACE(input.name);
    const HWND target = ShownForInput(input);
    hub.ApplyNotify.Notify();
    ::PostMessageW(target, input.msg, input.wParam, 0);
    hub.ErrorNotify.Notify(1);

    // The same input is given again at idle, and that second one must end the run with its usual
    // code.
    UserAtIdle user(dlg_, target, input.msg, input.wParam);
    loop_.AddIdleHandler(&user);
    EXPECT_EQ(RunLoopBounded(loop_), input.exitCode);
    loop_.RemoveIdleHandler(&user);
    EXPECT_EQ(user.statusSeen, std::optional<std::wstring>(L"Copy File Error."));
    EXPECT_FALSE(user.closeBoxGreyedSeen);
    EXPECT_FALSE(::IsWindow(dlg_));
  }
}

// Only what was given while the step ran is dropped: a close that comes the moment the error can be read
// is the user's answer to it.
TEST_F(MainDlgTest, CloseGivenAsTheErrorOfAFailedApplyShowsEndsTheRun) {
  CNotifyCenter& hub = CNotifyCenter::GetInstance();
  for (const CloseInput& input : kCloseInputs) {
    SCOPED_TRACE(input.name);
    const HWND target = ShownForInput(input);
    // The tool posts the input inside ErrorNotify, at the moment the status shows the error, so it
    // arrives after the failed step.
    InputWhenTextReads tool(status_, L"Copy File Error.", target, input);
    hub.ApplyNotify.Notify();
    hub.ErrorNotify.Notify(1);
    // Without the post, nothing would end the bounded run.
    ASSERT_TRUE(tool.posted);
    EXPECT_EQ(RunLoopBounded(loop_), input.exitCode);
    EXPECT_FALSE(::IsWindow(dlg_));
  }
}

TEST_F(MainDlgTest, EscapeThroughTheLoopsFilterCancels) {
  ::ShowWindow(dlg_, SW_SHOW);
  ::SetFocus(notes_);
  ::PostMessageW(notes_, WM_KEYDOWN, VK_ESCAPE, 0);
  // `Run` passes the key through the loop's filters, where the dialog sees it, and cancels with 2.
  EXPECT_EQ(loop_.Run(), 2);
  EXPECT_FALSE(::IsWindow(dlg_));
}

}  // namespace
