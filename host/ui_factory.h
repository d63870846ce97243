// The stand-in host's control factory and shortcut switch. Both are handed to the stand-in UI root
// (services_test_api.h) by IUiStandIn::Connect.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "plugins/hotkey/ui/host_control_interfaces.h"
#include "plugins/hotkey/ui/host_shortcut_switch.h"

namespace OskenarUi {

class StandInSwitch final : public Orvo::UI::IShortcutSwitch {
 public:
  void* DestroySelf(unsigned int) override { return this; }
  void SetEnabled(bool enabled) override;

  std::vector<int> calls;               // 0 off, 1 on
  std::vector<int> liveControlsAtCall;  // stand-in controls alive at each call
};

class StandInFactory final : public Orvo::UI::IControlFactory {
 public:
  void* DestroySelf(unsigned int) override { return this; }
  // A new row by the mode, with the count 0: it lives as long as the caller counts it.
  Orvo::UI::INativeControl* CreateFromLayout(const char* layoutPath) override;

  int mode = 0;
  std::map<std::string, int> calls;
};

}  // namespace OskenarUi
