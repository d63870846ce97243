/*
 * Drives a Windows message loop that runs idle handlers while the queue is empty and offers each
 * message to filters before it is translated and dispatched. Each round walks a copy of its list
 * and re-checks membership, so handlers may change the lists mid-round. CAppModule maps thread ids
 * to loops under a mutex; RunMessageLoop registers a stack loop for the calling thread only while
 * it runs.
 */
#include "updater/message_loop.h"

#include <algorithm>

namespace {

// Null and already-listed items are ignored, so each pointer appears at most once.
template <class T>
void AddOnce(std::vector<T*>& list, T* item) {
  if (item && std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

template <class T>
void RemoveItem(std::vector<T*>& list, T* item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

template <class T>
bool StillListed(const std::vector<T*>& list, T* item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

void CMessageLoop::AddMessageFilter(CMessageFilter* filter) { AddOnce(filters_, filter); }
void CMessageLoop::RemoveMessageFilter(CMessageFilter* filter) { RemoveItem(filters_, filter); }
void CMessageLoop::AddIdleHandler(CIdleHandler* handler) { AddOnce(idleHandlers_, handler); }
void CMessageLoop::RemoveIdleHandler(CIdleHandler* handler) { RemoveItem(idleHandlers_, handler); }

bool CMessageLoop::PreTranslate(MSG* msg) {
  // Newest first: the most recently opened window gets the first look.
  const std::vector<CMessageFilter*> round(filters_.rbegin(), filters_.rend());
  for (CMessageFilter* filter : round) {
    // A filter removed by an earlier one in this round is skipped, and the first filter that
    // consumes the message ends the round.
    if (StillListed(filters_, filter) && filter->PreTranslateMessage(msg)) return true;
  }
  return false;
}

bool CMessageLoop::RunIdleHandlers() {
  const std::vector<CIdleHandler*> round = idleHandlers_;
  bool again = false;
  for (CIdleHandler* handler : round) {
    // Every listed handler runs even after one asks for more; again is true if any of them did.
    if (StillListed(idleHandlers_, handler) && handler->OnIdle()) again = true;
  }
  return again;
}

int CMessageLoop::Run() {
  MSG msg{};
  bool idle = true;
  for (;;) {
    // Idle rounds repeat while the queue stays empty and some handler returns true; a round where
    // none does stops idling until a non-timer message arrives.
    while (idle && !::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      if (!RunIdleHandlers()) idle = false;
    }
    const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
    if (got == -1) continue;  // only for bad arguments; nothing to dispatch
    if (!got) break;
    if (!PreTranslate(&msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
    // A timer tick alone is no reason for another idle round.
    if (msg.message != WM_TIMER) idle = true;
  }
  // msg still holds the WM_QUIT that ended the loop, so this is the code given to PostQuitMessage.
  return static_cast<int>(msg.wParam);
}

void CAppModule::Init(HINSTANCE instance) { instance_ = instance; }

void CAppModule::Term() {
  std::lock_guard<std::mutex> guard(lock_);
  loops_.clear();
}

void CAppModule::AddMessageLoop(CMessageLoop* loop) {
  std::lock_guard<std::mutex> guard(lock_);
  // A second loop added on the same thread replaces the first in the map.
  loops_[::GetCurrentThreadId()] = loop;
}

void CAppModule::RemoveMessageLoop() {
  std::lock_guard<std::mutex> guard(lock_);
  loops_.erase(::GetCurrentThreadId());
}

CMessageLoop* CAppModule::GetMessageLoop() const {
  std::lock_guard<std::mutex> guard(lock_);
  const auto it = loops_.find(::GetCurrentThreadId());
  return it == loops_.end() ? nullptr : it->second;
}

CAppModule& AppModule() {
  static CAppModule module;
  return module;
}

int RunMessageLoop() {
  CMessageLoop loop;
  AppModule().AddMessageLoop(&loop);
  const int code = loop.Run();
  AppModule().RemoveMessageLoop();
  return code;
}
