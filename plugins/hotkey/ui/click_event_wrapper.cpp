#include "plugins/hotkey/ui/click_event_wrapper.h"

#include <utility>

namespace Vesko {
namespace UI {

CClickEventWrapper::CClickEventWrapper(std::function<void()> action) : action_(std::move(action)) {}

void CClickEventWrapper::OnGuiNotify(int, int) {
  if (!action_) return;
  try {
    action_();
  } catch (...) {
    // A callback into the host must not throw; the click simply has no effect.
  }
}

}  // namespace UI
}  // namespace Vesko
