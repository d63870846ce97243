// The loaded library as the host meets it: registration, the two event subscriptions and their end, the
// table as host strings, and the listener's references.
#include "plugins/hotkey/tests/support/tramble_host.h"

#include <vector>

#include "host/raw_slot_call.h"
#include "plugins/common/tests/counted_from_zero.h"

namespace tramble_test {
namespace {

const char kPluginId[] = "com.pravik.app.tramble";
const char kNotificationId[] = "com.pravik.plugins.IPlatformUINotificationService";
const char kExit[] = "app.onexit";
const char kSetting[] = "core.ui.systemsetting";

class PluginEventsTest : public TrambleHostTest {
 protected:
  void TearDown() override {
    OskenarSetSubscribeHook(nullptr);
    TrambleHostTest::TearDown();
  }
};

// What the kernel had registered under the plug-in id at each subscription.
std::vector<int> g_registrationsAtSubscribe;

void RecordRegistrations(const char*) {
  g_registrationsAtSubscribe.push_back(OskenarRegistrationCount(kPluginId));
}

TEST_F(PluginEventsTest, LoadSubscribesBothEventsAndRegisters) {
  const int registrations = OskenarRegistrationCount(kPluginId);
  Load();
  EXPECT_EQ(registrations + 1, OskenarRegistrationCount(kPluginId));
  EXPECT_EQ(1, OskenarSubscriptionCount(kExit));
  EXPECT_EQ(1, OskenarSubscriptionCount(kSetting));
  EXPECT_STREQ("+app.onexit;+core.ui.systemsetting", OskenarNotificationLog());
  // The kernel's reference and the library's cached one.
  EXPECT_EQ(2, OskenarShortcutServiceRefs(kNotificationId));
}

// The start-up subscribes before the library registers, so no plug-in object can exist before it.
TEST_F(PluginEventsTest, SubscriptionsComeBeforeRegistration) {
  const int registrations = OskenarRegistrationCount(kPluginId);
  g_registrationsAtSubscribe.clear();
  OskenarSetSubscribeHook(&RecordRegistrations);
  Load();
  EXPECT_EQ((std::vector<int>{registrations, registrations}), g_registrationsAtSubscribe);
  EXPECT_EQ(registrations + 1, OskenarRegistrationCount(kPluginId));
}

// With the kernel's reference gone the library's cached one is the last: the unsubscriptions at unload
// must reach the service before that reference is released.
TEST_F(PluginEventsTest, CachedServiceOutlivesTheUnloadUnsubscriptions) {
  Load();
  OskenarInstallNotificationService(false);
  ASSERT_EQ(1, OskenarShortcutServiceRefs(kNotificationId));
  Unload();
  EXPECT_EQ(-1, OskenarShortcutServiceRefs(kNotificationId));
  EXPECT_STREQ("+app.onexit;+core.ui.systemsetting;-core.ui.systemsetting;-app.onexit",
               OskenarFinalNotificationLog());
}

TEST_F(PluginEventsTest, UnloadUnsubscribesSettingFirstAndReleasesTheService) {
  Load();
  Unload();
  EXPECT_STREQ("+app.onexit;+core.ui.systemsetting;-core.ui.systemsetting;-app.onexit",
               OskenarNotificationLog());
  EXPECT_EQ(0, OskenarSubscriptionCount(kExit));
  EXPECT_EQ(0, OskenarSubscriptionCount(kSetting));
  EXPECT_EQ(1, OskenarShortcutServiceRefs(kNotificationId));
}

TEST_F(PluginEventsTest, AppExitEndsBothSubscriptions) {
  Load();
  EXPECT_EQ(1, OskenarFireEvent(kExit, 0));
  EXPECT_STREQ("+app.onexit;+core.ui.systemsetting;-app.onexit;-core.ui.systemsetting",
               OskenarNotificationLog());
  EXPECT_EQ(0, OskenarFireEvent(kSetting, 0));
  EXPECT_EQ(0, OskenarFireEvent(kExit, 0));
  // The plug-in object keeps working after the host's exit event.
  EXPECT_EQ("[]", LoadedTableText());
  Unload();
  EXPECT_STREQ("+app.onexit;+core.ui.systemsetting;-app.onexit;-core.ui.systemsetting",
               OskenarNotificationLog());
  EXPECT_EQ(1, OskenarShortcutServiceRefs(kNotificationId));
}

TEST_F(PluginEventsTest, SettingEventWithoutAFormIsIgnored) {
  Load();
  EXPECT_EQ(1, OskenarFireEvent(kSetting, 0));
  EXPECT_EQ(1, OskenarSubscriptionCount(kSetting));
}

TEST_F(PluginEventsTest, PluginObjectsAreCountedFromZero) {
  Load();
  OskenarPluginFactory factory = OskenarFindFactory(kPluginId);
  ASSERT_NE(nullptr, factory);
  IMiniComBase* plugin = factory();
  ASSERT_NE(nullptr, plugin);
  ExpectCountedFromZero(plugin);
}

TEST_F(PluginEventsTest, EveryTableRequestMakesANewHostString) {
  WriteDefaults(R"([{"function":"f","window":"w","view":"v","key":"F2"}])");
  Load();
  IMiniComBase* plugin = CreatePlugin();
  ASSERT_NE(nullptr, plugin);
  const int live = OskenarLiveDllStrings();
  IMiniComBase* first = nullptr;
  IMiniComBase* second = nullptr;
  CallSlot<void>(plugin, 5, &first);
  CallSlot<void>(plugin, 5, &second);
  ASSERT_NE(nullptr, first);
  ASSERT_NE(nullptr, second);
  EXPECT_NE(first, second);
  EXPECT_EQ(live + 2, OskenarLiveDllStrings());
  EXPECT_STREQ(R"([{"function": "f", "key": "F2", "view": "v", "window": "w"}])",
               OskenarDllStringText(first));
  EXPECT_STREQ(OskenarDllStringText(first), OskenarDllStringText(second));
  // The caller owns exactly one reference to each.
  EXPECT_EQ(0, OskenarReleaseObject(first));
  EXPECT_EQ(0, OskenarReleaseObject(second));
  EXPECT_EQ(live, OskenarLiveDllStrings());
  OskenarReleaseObject(plugin);
}

TEST_F(PluginEventsTest, ListenerReferences) {
  Load();
  IMiniComBase* plugin = CreatePlugin();
  ASSERT_NE(nullptr, plugin);
  CountingListener first;
  CountingListener second;
  SetListener(plugin, first.AsBase());
  EXPECT_EQ(1, first.refs());
  SetListener(plugin, first.AsBase());  // the same one again stays alive
  EXPECT_EQ(1, first.refs());
  EXPECT_EQ(0, first.timesFreed());
  SetListener(plugin, second.AsBase());
  EXPECT_EQ(0, first.refs());
  EXPECT_EQ(1, second.refs());
  SetListener(plugin, nullptr);
  EXPECT_EQ(0, second.refs());
  SetListener(plugin, first.AsBase());
  OskenarReleaseObject(plugin);
  EXPECT_EQ(1, first.refs());  // held by the table, not by the plug-in object
  Unload();
  EXPECT_EQ(0, first.refs());
  EXPECT_EQ(2, first.timesFreed());
  // Nothing reports a change on its own.
  EXPECT_TRUE(first.calls().empty());
  EXPECT_TRUE(second.calls().empty());
}

}  // namespace
}  // namespace tramble_test
