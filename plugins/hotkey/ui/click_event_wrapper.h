// The click handler handed to a host button: forwards each click to a function of the plug-in.
#pragma once

#include <functional>

#include "plugins/common/mini_com.h"
#include "plugins/hotkey/ui/host_control_interfaces.h"

namespace Vesko {
namespace UI {

class CClickEventWrapper final : public CBaseMiniComImplT<CClickEventWrapper, Orvo::UI::IGuiNotifyEvent> {
 public:
  explicit CClickEventWrapper(std::function<void()> action);

  // Both integers are ignored; an empty action does nothing. Nothing escapes into the host.
  void OnGuiNotify(int first, int second) override;

 private:
  friend class pravik::CDestroySelfT<CClickEventWrapper, Orvo::UI::IGuiNotifyEvent>;
  ~CClickEventWrapper() = default;

  std::function<void()> action_;
};

}  // namespace UI
}  // namespace Vesko
