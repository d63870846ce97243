#include "plugins/hotkey/ui/button.h"

#include <utility>

#include "plugins/hotkey/ui/click_event_wrapper.h"

namespace Vesko {
namespace UI {

void CButton::BindClick(std::function<void()> action) {
  // Count 0 at construction: the callback slot takes the wrapper's one reference.
  auto* handler = new CClickEventWrapper(std::move(action));
  SetCallback(kClickHandlerSlot, handler);
  if (control_ != nullptr) control_->SetClickHandler(handler);
}

}  // namespace UI
}  // namespace Vesko
