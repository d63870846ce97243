// The library's tie to the host's events: built once at load (subscribes "app.onexit" and
// "core.ui.systemsetting"), destroyed at unload.
#pragma once

#include <cstdint>
#include <memory>

#include "plugins/hotkey/at_exit_manager.h"
#include "plugins/hotkey/host_notification.h"

class PluginRuntime {
 public:
  // Makes the at-exit manager, fetches the notification service and subscribes both events.
  PluginRuntime();
  // Unsubscribes what is still subscribed (the settings item first), then drops the at-exit manager.
  ~PluginRuntime();
  PluginRuntime(const PluginRuntime&) = delete;
  PluginRuntime& operator=(const PluginRuntime&) = delete;

  // "app.onexit": ends both subscriptions; the library hears no more events.
  void OnAppExit();

 private:
  std::shared_ptr<Vesko::CAtExitManager> exitManager_;
  Orvo::IPlatformNotifyItem* exitItem_ = nullptr;     // held by the service, not counted here
  Orvo::IPlatformNotifyItem* settingItem_ = nullptr;  // held by the service, not counted here
};

// "core.ui.systemsetting": param is the host's settings form; builds the shortcut settings form on it.
void OnSystemSettingForm(intptr_t param);
