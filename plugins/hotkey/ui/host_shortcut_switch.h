// The host's switch for its own keyboard shortcuts, reached through the UI root. Plain interface: the
// pointer is borrowed and asked for afresh at each use.
#pragma once

#include "base/slots.h"
#include "plugins/common/mini_com.h"
#include "plugins/hotkey/ui/host_control_interfaces.h"

namespace Orvo {
namespace UI {

class IShortcutSwitch {
 public:
  PRAVIK_DESTRUCTOR_SLOT;  // 0
  PRAVIK_UNUSED_SLOTS(1, 5);
  virtual void SetEnabled(bool enabled) = 0;  // 6: any result is ignored

 protected:
  ~IShortcutSwitch() = default;
};

}  // namespace UI
}  // namespace Orvo
