// Wrapper of a host button. Its click handler sits in the base's second callback reference.
#pragma once

#include <functional>

#include "plugins/hotkey/ui/base_control.h"

namespace Vesko {
namespace UI {

class CButton : public CBaseControlT<CButton> {
 public:
  // Makes a click handler running `action`, keeps one reference on it in place of the one held before and
  // registers it with the control (when there is a control).
  void BindClick(std::function<void()> action);

  IMiniComBase* GetClickHandler() const { return GetCallback(kClickHandlerSlot); }
};

}  // namespace UI
}  // namespace Vesko
