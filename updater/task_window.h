// The hidden message-only window that runs tasks on the UI thread. Any thread may post a task; the window
// procedure, which runs on the thread that created the window, runs the tasks in posting order.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <list>
#include <mutex>

#include <boost/function.hpp>

// Private message that makes the task window run its queued tasks; both parameters are 0.
constexpr UINT WM_RUNTASKS = WM_APP + 50;

// Window class name of the task window (tests find the window by it).
extern const wchar_t kTaskWindowClassName[];

typedef boost::function<void()> UiTask;

class CLoopWin final {
 public:
  CLoopWin() = default;
  ~CLoopWin();
  CLoopWin(const CLoopWin&) = delete;
  CLoopWin& operator=(const CLoopWin&) = delete;

  // Creates the message-only window; false when the system refused it.
  bool Create();
  HWND Handle() const { return hwnd_; }

  // From any thread: appends the task and posts one WM_RUNTASKS for it; drops it once the window stopped.
  void QueueTask(const UiTask& task);
  // From now on no task runs: those queued, the rest of a batch that is running, and those posted later.
  void Stop();

  // The message map: WM_RUNTASKS in map 0 is handled here, everything else is left to DefWindowProcW.
  BOOL ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result,
                            DWORD mapId = 0);
  // Runs every task queued so far, outside the lock; tasks posted meanwhile wait for the next message.
  LRESULT OnRunTasks();
  // After the window's last message: clears the process-wide pointer and deletes this object.
  virtual void OnFinalMessage(HWND hwnd);

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

  bool Stopped();

  HWND hwnd_ = nullptr;
  std::list<UiTask> tasks;
  std::mutex tasksLock;
  bool stopped_ = false;  // guarded by tasksLock
};

// Creates the single task window on the calling (UI) thread unless it exists. Returns whether a task
// window exists afterwards, so that start-up can end the run when none could be made.
bool CreateTaskWindow();

// From any thread: hands the task to the task window, or drops it when there is none.
void PostToUiThread(const UiTask& task);

// On the UI thread: ends its message loop with exitCode, and the task window runs no task after this call.
// PostQuitMessage alone is not enough: WM_QUIT comes only once the queue is empty, so the WM_RUNTASKS
// messages already posted, and those the worker posts meanwhile, would still run their tasks.
void QuitUiThread(int exitCode);
