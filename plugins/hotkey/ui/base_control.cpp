/*
 * Releases the callback references a wrapper holds: all of them, from the last slot down to the
 * first, when the wrapper is destroyed, or one slot when it is replaced.
 */
#include "plugins/hotkey/ui/base_control.h"

namespace Vesko {
namespace UI {

CBaseControl::~CBaseControl() {
  for (int i = kCallbackSlots - 1; i >= 0; --i) callbacks_[i].reset();
}

void CBaseControl::SetCallback(int index, IMiniComBase* callback) { callbacks_[index].reset(callback); }

}  // namespace UI
}  // namespace Vesko
