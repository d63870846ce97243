// The stand-in host's control factory and shortcut switch. Both are handed to the stand-in UI root
// (services_test_api.h) by IUiStandIn::Connect.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "base/destroy_self.h"
#include "plugins/hotkey/ui/host_control_interfaces.h"
#include "plugins/hotkey/ui/host_shortcut_switch.h"

namespace OskenarUi {

class StandInSwitch final : public pravik::CNeverDestroySelfT<StandInSwitch, Orvo::UI::IShortcutSwitch> {
 public:
  void SetEnabled(bool enabled) override;

  std::vector<int> calls;               // 0 off, 1 on
  std::vector<int> liveControlsAtCall;  // stand-in controls alive at each call
};

class StandInFactory final : public pravik::CNeverDestroySelfT<StandInFactory, Orvo::UI::IControlFactory> {
 public:
  // A new row by the mode, with the count 0: it lives as long as the caller counts it.
  Orvo::UI::INativeControl* CreateFromLayout(const char* layoutPath) override;

  int mode = 0;
  std::map<std::string, int> calls;
};

}  // namespace OskenarUi
