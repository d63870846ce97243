#include "updater/task_window.h"

#include <utility>

const wchar_t kTaskWindowClassName[] = L"PravikUpdaterTaskWindow";

namespace {

// The single task window. Posting threads read it under the lock, so that OnFinalMessage cannot delete the
// window object while a post is using it.
CLoopWin* g_taskWindow = nullptr;
std::mutex g_taskWindowLock;

bool RegisterTaskWindowClass(WNDPROC proc) {
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = kTaskWindowClassName;
  return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

CLoopWin::~CLoopWin() = default;

bool CLoopWin::Create() {
  if (!RegisterTaskWindowClass(&CLoopWin::WindowProc)) return false;
  hwnd_ = CreateWindowExW(0, kTaskWindowClassName, L"", WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                          CW_USEDEFAULT, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (hwnd_ == nullptr) return false;
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  return true;
}

void CLoopWin::QueueTask(const UiTask& task) {
  {
    std::lock_guard<std::mutex> lock(tasksLock);
    if (stopped_) return;
    tasks.push_back(task);
  }
  PostMessageW(hwnd_, WM_RUNTASKS, 0, 0);
}

void CLoopWin::Stop() {
  std::lock_guard<std::mutex> lock(tasksLock);
  stopped_ = true;
  tasks.clear();
}

bool CLoopWin::Stopped() {
  std::lock_guard<std::mutex> lock(tasksLock);
  return stopped_;
}

BOOL CLoopWin::ProcessWindowMessage(HWND, UINT msg, WPARAM, LPARAM, LRESULT& result, DWORD mapId) {
  if (mapId == 0 && msg == WM_RUNTASKS) {
    result = OnRunTasks();
    return TRUE;
  }
  return FALSE;
}

LRESULT CLoopWin::OnRunTasks() {
  std::list<UiTask> batch;
  {
    std::lock_guard<std::mutex> lock(tasksLock);
    batch.swap(tasks);
  }
  for (const UiTask& task : batch) {
    // A task may end the loop; the tasks after it are then never run.
    if (Stopped()) break;
    if (task) task();
  }
  return 1;
}

void CLoopWin::OnFinalMessage(HWND) {
  {
    std::lock_guard<std::mutex> lock(g_taskWindowLock);
    if (g_taskWindow == this) g_taskWindow = nullptr;
  }
  delete this;
}

LRESULT CALLBACK CLoopWin::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  CLoopWin* self = reinterpret_cast<CLoopWin*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(hwnd, msg, wParam, lParam);
  LRESULT result = 0;
  if (self->ProcessWindowMessage(hwnd, msg, wParam, lParam, result, 0)) return result;
  result = DefWindowProcW(hwnd, msg, wParam, lParam);
  if (msg == WM_NCDESTROY) {
    // hwnd_ stays as it was: a post racing with the destruction fails harmlessly on the dead handle.
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    self->OnFinalMessage(hwnd);
  }
  return result;
}

bool CreateTaskWindow() {
  {
    std::lock_guard<std::mutex> lock(g_taskWindowLock);
    if (g_taskWindow != nullptr) return true;
  }
  // Created outside the lock: window creation dispatches messages, and nothing posts before start-up ends.
  CLoopWin* window = new CLoopWin();
  if (!window->Create()) {
    delete window;
    return false;
  }
  std::lock_guard<std::mutex> lock(g_taskWindowLock);
  g_taskWindow = window;
  return true;
}

void PostToUiThread(const UiTask& task) {
  std::lock_guard<std::mutex> lock(g_taskWindowLock);
  if (g_taskWindow != nullptr) g_taskWindow->QueueTask(task);
}

void QuitUiThread(int exitCode) {
  {
    std::lock_guard<std::mutex> lock(g_taskWindowLock);
    if (g_taskWindow != nullptr) g_taskWindow->Stop();
  }
  PostQuitMessage(exitCode);
}
