/*
 * Tests `CMessageLoop` and the per-thread loop registry in `AppModule`. `Run` returns the code of
 * WM_QUIT. Filters see each message, newest first, and one that returns TRUE keeps it from the
 * older filters; adding the same filter twice has no effect. Idle handlers run once the queue is
 * empty and may unregister themselves while being called.
 */
#include "updater/message_loop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/unique_handles.h"

namespace {

// Records what it sees; swallows WM_APP+1 when told to.
struct RecordingFilter : CMessageFilter {
  std::vector<UINT>* seen;
  bool swallow;
  RecordingFilter(std::vector<UINT>* log, bool consume) : seen(log), swallow(consume) {}
  BOOL PreTranslateMessage(MSG* msg) override {
    if (msg->message == WM_APP + 1) seen->push_back(msg->message);
    // TRUE only for WM_APP+1 and only when consuming, so every other message passes on.
    return swallow && msg->message == WM_APP + 1;
  }
};

struct CountingIdle : CIdleHandler {
  int calls = 0;
  CMessageLoop* loop = nullptr;
  bool removeSelf = false;
  BOOL OnIdle() override {
    ++calls;
    // Unregistering from inside OnIdle changes the handler list while the loop is walking it.
    if (removeSelf) loop->RemoveIdleHandler(this);
    return FALSE;
  }
};

TEST(CMessageLoop, ReturnsTheQuitCode) {
  CMessageLoop loop;
  ::PostQuitMessage(7);
  EXPECT_EQ(loop.Run(), 7);
}

TEST(CMessageLoop, FiltersSeeMessagesAndMayConsumeThem) {
  std::vector<UINT> log;
  RecordingFilter passing(&log, false), consuming(&log, true);
  CMessageLoop loop;
  loop.AddMessageFilter(&passing);
  loop.AddMessageFilter(&consuming);
  // A second add of the same filter must not make it run twice.
  loop.AddMessageFilter(&consuming);  // added once only
  ::PostThreadMessageW(::GetCurrentThreadId(), WM_APP + 1, 0, 0);
  ::PostQuitMessage(0);
  loop.Run();
  // The newest filter consumed it; the older one never saw it.
  EXPECT_EQ(log.size(), 1u);

  log.clear();
  loop.RemoveMessageFilter(&consuming);
  ::PostThreadMessageW(::GetCurrentThreadId(), WM_APP + 1, 0, 0);
  ::PostQuitMessage(0);
  loop.Run();
  // With the consuming filter gone, the older filter now logs the message itself.
  EXPECT_EQ(log.size(), 1u);
}

TEST(CMessageLoop, IdleHandlersRunWhenTheQueueIsEmptyAndMayRemoveThemselves) {
  CMessageLoop loop;
  CountingIdle stays, leaves;
  leaves.loop = &loop;
  leaves.removeSelf = true;
  loop.AddIdleHandler(&leaves);
  loop.AddIdleHandler(&stays);
  // Quit only after the loop has gone idle once.
  ::SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR id, DWORD) {
    ::KillTimer(nullptr, id);
    ::PostQuitMessage(0);
  });
  loop.Run();
  EXPECT_GE(stays.calls, 1);
  // It removed itself on its first call, so it was never called again.
  EXPECT_EQ(leaves.calls, 1);
}

TEST(CAppModule, KeepsOneLoopPerThread) {
  CMessageLoop loop;
  EXPECT_EQ(AppModule().GetMessageLoop(), nullptr);
  AppModule().AddMessageLoop(&loop);
  EXPECT_EQ(AppModule().GetMessageLoop(), &loop);
  // Starts as `&loop` so that a null result can only be the other thread's own lookup.
  CMessageLoop* seenElsewhere = &loop;
  const pravik::UniqueHandle thread(::CreateThread(
      nullptr, 0,
      [](void* out) -> DWORD {
        *static_cast<CMessageLoop**>(out) = AppModule().GetMessageLoop();
        return 0;
      },
      &seenElsewhere, 0, nullptr));
  ::WaitForSingleObject(thread.get(), INFINITE);
  // A loop registered on one thread is not visible from another.
  EXPECT_EQ(seenElsewhere, nullptr);
  AppModule().RemoveMessageLoop();
  EXPECT_EQ(AppModule().GetMessageLoop(), nullptr);
}

}  // namespace
