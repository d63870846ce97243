// The UI thread's message loop, with the hooks a modeless dialog needs: message filters see each message
// before it is dispatched (keyboard handling of the dialog manager), idle handlers run when the queue has
// run dry. The module keeps one loop per thread so a window can find the loop of the thread it runs on.
#pragma once

#include <windows.h>

#include <map>
#include <mutex>
#include <vector>

class CMessageFilter {
 public:
  // True when the message was consumed and must not be dispatched.
  virtual BOOL PreTranslateMessage(MSG* msg) = 0;

 protected:
  ~CMessageFilter() = default;
};

class CIdleHandler {
 public:
  // True asks for another idle call before the loop waits again.
  virtual BOOL OnIdle() = 0;

 protected:
  ~CIdleHandler() = default;
};

class CMessageLoop {
 public:
  void AddMessageFilter(CMessageFilter* filter);
  void RemoveMessageFilter(CMessageFilter* filter);
  void AddIdleHandler(CIdleHandler* handler);
  void RemoveIdleHandler(CIdleHandler* handler);

  // Runs until WM_QUIT and returns its exit code. Handlers may add or remove themselves (and others)
  // while they run: each round works on a copy of the lists and skips entries removed meanwhile.
  int Run();

 private:
  bool PreTranslate(MSG* msg);
  bool RunIdleHandlers();

  std::vector<CMessageFilter*> filters_;
  std::vector<CIdleHandler*> idleHandlers_;
};

// The window module: the program's instance and the message loop of each thread that runs one.
class CAppModule {
 public:
  void Init(HINSTANCE instance);
  void Term();
  HINSTANCE GetInstance() const { return instance_; }

  // A loop registered for the calling thread; the caller keeps it alive until it removes it.
  void AddMessageLoop(CMessageLoop* loop);
  void RemoveMessageLoop();
  // The calling thread's loop, or null when it runs none.
  CMessageLoop* GetMessageLoop() const;

 private:
  HINSTANCE instance_ = nullptr;
  mutable std::mutex lock_;
  std::map<DWORD, CMessageLoop*> loops_;
};

// The process's one module.
CAppModule& AppModule();

// Runs a CMessageLoop registered with the module for the calling thread; returns the quit code.
int RunMessageLoop();
