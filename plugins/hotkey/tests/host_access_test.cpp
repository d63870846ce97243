// Host service access in this process: the cached UI root, posted tasks and hints, localised texts, event
// items and the at-exit manager. The library caches services for the whole process, so the services are
// installed once for this program and the tests keep to an order that the caches allow.
#include <gtest/gtest.h>

#include <memory>

#include "host/raw_slot_call.h"
#include "host/services_test_api.h"
#include "plugins/common/tests/counted_from_zero.h"
#include "plugins/hotkey/at_exit_manager.h"
#include "plugins/hotkey/host_access.h"
#include "plugins/hotkey/notify_item.h"
#include "plugins/hotkey/plugin_runtime.h"
#include "plugins/hotkey/task_wrapper.h"

namespace {

class HostAccessTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    OskenarInstallNotificationService(true);
    OskenarInstallLanguageService(true);
  }
  static void TearDownTestSuite() { OskenarClearServices(); }

  void SetUp() override {
    OskenarInstallUiLibService(true);
    OskenarClearHints();
  }
  void TearDown() override { OskenarRunTasks(); }
};

// Runs first: nothing in this process has cached the root yet.
TEST_F(HostAccessTest, UiRootIsAskedForUntilTheHostGivesOne) {
  OskenarSetUiParts(kOskenarUiAll & ~kOskenarUiRoot);
  EXPECT_EQ(nullptr, HostUIRoot());
  EXPECT_EQ(nullptr, HostUIRoot());
  EXPECT_EQ(2, OskenarUiRootRequests());
  OskenarSetUiParts(kOskenarUiAll);
  Orvo::UI::IUIRoot* root = HostUIRoot();
  ASSERT_NE(nullptr, root);
  EXPECT_EQ(root, HostUIRoot());
  EXPECT_EQ(3, OskenarUiRootRequests());
  // Kept even when the host later has none to give.
  OskenarInstallUiLibService(false);
  EXPECT_EQ(root, HostUIRoot());
}

TEST_F(HostAccessTest, PostedHintShowsWhenTheQueueRuns) {
  std::wstring text = L"Combination taken";
  PostHintText(text);
  text.clear();  // the posted hint holds its own copy
  EXPECT_EQ(0, OskenarHintCount());
  EXPECT_EQ(1, OskenarPendingTasks());
  EXPECT_EQ(1, OskenarRunTasks());
  ASSERT_EQ(1, OskenarHintCount());
  EXPECT_STREQ(L"Combination taken", OskenarHint(0));
  ShowHintNow(L"now");
  ASSERT_EQ(2, OskenarHintCount());
  EXPECT_STREQ(L"now", OskenarHint(1));
}

TEST_F(HostAccessTest, PostUiTaskWithoutAQueueDropsTheTaskUnrun) {
  struct Case {
    unsigned parts;
    bool posted;
  };
  const Case cases[] = {
      {kOskenarUiAll, true},
      {kOskenarUiAll & ~kOskenarUiTaskQueue, false},
      {kOskenarUiAll & ~kOskenarUiEnvironment, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parts);
    OskenarSetUiParts(c.parts);
    auto alive = std::make_shared<int>(0);
    int runs = 0;
    const int32_t result = PostUiTask([alive, &runs] { ++runs; });
    EXPECT_EQ(c.posted, result != 0);
    // The task's copy of the function lives exactly as long as the queue holds the task.
    EXPECT_EQ(c.posted ? 2 : 1, alive.use_count());
    OskenarRunTasks();
    EXPECT_EQ(c.posted ? 1 : 0, runs);
    EXPECT_EQ(1, alive.use_count());
  }
}

TEST_F(HostAccessTest, HintsWithoutAPresenterAreDropped) {
  OskenarSetUiParts(kOskenarUiAll & ~kOskenarUiHints);
  PostHintText(L"lost");
  ShowHintNow(L"lost too");
  OskenarRunTasks();
  OskenarSetUiParts(kOskenarUiAll & ~kOskenarUiEnvironment);
  ShowHintNow(L"lost as well");
  EXPECT_EQ(0, OskenarHintCount());
}

TEST_F(HostAccessTest, TaskWrapperRunsOnceAndCounts) {
  auto* empty = new Vesko::CTaskWrapper(nullptr);
  EXPECT_FALSE(empty->IsDone());
  CallSlot<void>(empty, 4);  // Run
  EXPECT_TRUE(empty->IsDone());
  ExpectCountedFromZero(empty);

  auto* throwing = new Vesko::CTaskWrapper([] { throw 1; });
  throwing->AddRef();
  throwing->Run();
  EXPECT_TRUE(throwing->IsDone());
  throwing->Release();
}

TEST_F(HostAccessTest, LocalizedTextsComeFromTheLanguageService) {
  OskenarSetLocalizedText("hotkey.title", L"Shortcuts");
  EXPECT_STREQ(L"Shortcuts", LocalizedText("hotkey.title"));
  EXPECT_STREQ(L"", LocalizedText("unknown.key"));
}

TEST_F(HostAccessTest, SubscribedItemsLiveByTheServiceReference) {
  Orvo::IPlatformNotifyItem* slot = nullptr;
  intptr_t seen = 0;
  SubscribeEvent(
      "test.first", [&seen](intptr_t param) { seen = param; }, slot);
  ASSERT_NE(nullptr, slot);
  EXPECT_EQ(1, OskenarSubscriptionCount("test.first"));
  EXPECT_EQ(1, OskenarFireEvent("test.first", 42));
  EXPECT_EQ(42, seen);

  // A new subscription into the same slot ends the one it replaces.
  SubscribeEvent("test.second", NotifyFunction(), slot);
  EXPECT_EQ(0, OskenarSubscriptionCount("test.first"));
  EXPECT_EQ(1, OskenarFireEvent("test.second", 7));  // an empty function ignores the event
  EXPECT_EQ(42, seen);
  UnsubscribeEvent(slot);
  EXPECT_EQ(nullptr, slot);
  EXPECT_EQ(0, OskenarSubscriptionCount("test.second"));
  UnsubscribeEvent(slot);  // nothing left to end
}

TEST_F(HostAccessTest, RuntimeEndsItsSubscriptionsOnce) {
  const std::string before = OskenarNotificationLog();
  {
    PluginRuntime runtime;
    EXPECT_NE(nullptr, Vesko::CAtExitManager::Current());
    EXPECT_EQ(1, OskenarSubscriptionCount("app.onexit"));
    EXPECT_EQ(1, OskenarFireEvent("app.onexit", 0));
    EXPECT_EQ(0, OskenarSubscriptionCount("core.ui.systemsetting"));
    runtime.OnAppExit();  // a second exit finds nothing to end
  }
  EXPECT_EQ(nullptr, Vesko::CAtExitManager::Current());
  EXPECT_EQ(before + (before.empty() ? "" : ";") +
                "+app.onexit;+core.ui.systemsetting;-app.onexit;-core.ui.systemsetting",
            OskenarNotificationLog());
}

}  // namespace
