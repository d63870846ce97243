/*
 * Tests the task window that runs work on the UI thread. PostToUiThread appends a task to a shared
 * list and posts WM_RUNTASKS to this process's message-only window. Each message that is handled
 * runs the whole list as one batch, so tasks added during a batch, from this thread or another,
 * wait for the next message. A destroyed window drops queued and later tasks, and after
 * QuitUiThread no further task runs. The tests dispatch messages by hand to decide where a batch
 * ends.
 */
#include "updater/task_window.h"

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "updater/tests/own_task_window.h"

namespace {

// Dispatches the next WM_RUNTASKS waiting for this thread; false when none is queued.
bool DispatchOneRunTasks() {
  MSG msg;
  // Messages other than WM_RUNTASKS are dispatched as well; the loop stops after the first
  // WM_RUNTASKS.
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    DispatchMessageW(&msg);
    if (msg.message == WM_RUNTASKS) return true;
  }
  return false;
}

int CountQueuedRunTasks() {
  int count = 0;
  while (DispatchOneRunTasks()) ++count;
  return count;
}

class TaskWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CreateTaskWindow());
    ASSERT_NE(FindOwnTaskWindow(), nullptr);
  }
  void TearDown() override {
    HWND window = FindOwnTaskWindow();
    if (window != nullptr) DestroyWindow(window);
    // Drains leftover messages so that no task from this test runs in the next one.
    CountQueuedRunTasks();
  }
  std::vector<std::string> log;
};

TEST_F(TaskWindowTest, OneMessageRunsEveryQueuedTaskInOrderAndLaterMessagesRunNothing) {
  PostToUiThread([this] { log.push_back("a"); });
  PostToUiThread([this] { log.push_back("b"); });
  ASSERT_TRUE(DispatchOneRunTasks());
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
  // Each post put its own message in the queue, even though the first message ran both tasks.
  ASSERT_TRUE(DispatchOneRunTasks());  // one message per task: the second finds the list empty
  EXPECT_EQ(log.size(), 2u);
  EXPECT_FALSE(DispatchOneRunTasks());
}

TEST_F(TaskWindowTest, TaskPostedByATaskRunsInTheNextBatch) {
  PostToUiThread([this] {
    // Queued while a batch runs, so it waits for the next message.
    PostToUiThread([this] { log.push_back("inner"); });
    log.push_back("outer done");
  });
  ASSERT_TRUE(DispatchOneRunTasks());
  EXPECT_EQ(log, (std::vector<std::string>{"outer done"}));
  ASSERT_TRUE(DispatchOneRunTasks());
  EXPECT_EQ(log, (std::vector<std::string>{"outer done", "inner"}));
}

TEST_F(TaskWindowTest, TaskFromAnotherThreadDuringABatchRunsAfterIt) {
  DWORD uiThread = GetCurrentThreadId();
  DWORD ranOn = 0;
  PostToUiThread([&] {
    // The worker posts while the UI thread is inside the batch. join waits for that post, yet the
    // task runs only in a later batch and on the UI thread.
    std::thread worker([&] {
      PostToUiThread([&] {
        ranOn = GetCurrentThreadId();
        log.push_back("worker");
      });
    });
    worker.join();
    log.push_back("batch end");
  });
  PostToUiThread([this] { log.push_back("second of batch"); });
  ASSERT_TRUE(DispatchOneRunTasks());
  EXPECT_EQ(log, (std::vector<std::string>{"batch end", "second of batch"}));
  CountQueuedRunTasks();
  EXPECT_EQ(log, (std::vector<std::string>{"batch end", "second of batch", "worker"}));
  EXPECT_EQ(ranOn, uiThread);
}

TEST_F(TaskWindowTest, EmptyTaskIsSkipped) {
  PostToUiThread([this] { log.push_back("a"); });
  // An empty task still posts a message, hence the count of 3, but runs nothing.
  PostToUiThread(UiTask());
  PostToUiThread([this] { log.push_back("c"); });
  EXPECT_EQ(CountQueuedRunTasks(), 3);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "c"}));
}

TEST_F(TaskWindowTest, SecondCreateKeepsTheOneWindow) {
  HWND first = FindOwnTaskWindow();
  EXPECT_TRUE(CreateTaskWindow());
  EXPECT_EQ(FindOwnTaskWindow(), first);
  // No second window follows the first, so Create kept the one it had made.
  EXPECT_EQ(FindOwnTaskWindow(first), nullptr);
}

TEST_F(TaskWindowTest, AfterTheWindowIsDestroyedPostsAreDroppedAndQueuedTasksNeverRun) {
  PostToUiThread([this] { log.push_back("queued before destroy"); });
  DestroyWindow(FindOwnTaskWindow());
  PostToUiThread([this] { log.push_back("after destroy"); });
  // Posts from another thread after destruction are dropped too.
  std::thread worker([this] { PostToUiThread([this] { log.push_back("worker after destroy"); }); });
  worker.join();
  CountQueuedRunTasks();
  EXPECT_TRUE(log.empty());
  // A new window can be made afterwards and works.
  ASSERT_TRUE(CreateTaskWindow());
  PostToUiThread([this] { log.push_back("new window"); });
  CountQueuedRunTasks();
  EXPECT_EQ(log, (std::vector<std::string>{"new window"}));
}

TEST_F(TaskWindowTest, QuitRunsNoTaskAfterItAndEndsTheLoopWithItsCode) {
  PostToUiThread([this] { log.push_back("queued before"); });
  PostToUiThread([this] {
    log.push_back("quits");
    QuitUiThread(7);
  });
  PostToUiThread([this] { log.push_back("same batch, after the quit"); });
  PostToUiThread([this] { log.push_back("queued behind"); });
  std::thread worker([this] { PostToUiThread([this] { log.push_back("worker"); }); });
  worker.join();
  std::optional<int> quit;
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      quit = static_cast<int>(msg.wParam);
      // Posted after WM_QUIT was read; it must never run, since only the tasks up to the quit
      // appear in the log.
      PostToUiThread([this] { log.push_back("after WM_QUIT"); });
      continue;
    }
    DispatchMessageW(&msg);
  }
  EXPECT_EQ(log, (std::vector<std::string>{"queued before", "quits"}));
  EXPECT_EQ(quit, std::optional<int>(7));
}

}  // namespace
