/*
 * Keeps the host's exit and settings events subscribed for the runtime's lifetime. The exit
 * handler and the destructor both unsubscribe, and because UnsubscribeEvent clears the slot, the
 * second call finds it empty.
 */
#include "plugins/hotkey/plugin_runtime.h"

#include "plugins/hotkey/host_access.h"
#include "plugins/hotkey/host_events.h"
#include "plugins/hotkey/notify_item.h"

PluginRuntime::PluginRuntime() : exitManager_(std::make_shared<Vesko::CAtExitManager>()) {
  GetNotificationService();
  // The handler captures this, so exitItem_ must be unsubscribed before the runtime goes.
  SubscribeEvent(
      HostEvents::kAppOnExit, [this](intptr_t) { OnAppExit(); }, exitItem_);
  SubscribeEvent(
      HostEvents::kSystemSetting, [](intptr_t param) { OnSystemSettingForm(param); }, settingItem_);
}

PluginRuntime::~PluginRuntime() {
  UnsubscribeEvent(settingItem_);
  UnsubscribeEvent(exitItem_);
  exitManager_.reset();
}

void PluginRuntime::OnAppExit() {
  UnsubscribeEvent(exitItem_);
  UnsubscribeEvent(settingItem_);
}
