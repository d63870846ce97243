#include "plugins/hotkey/ui/base_control.h"

namespace Vesko {
namespace UI {

CBaseControl::~CBaseControl() {
  for (int i = kCallbackSlots - 1; i >= 0; --i) {
    if (callbacks_[i] != nullptr) {
      IMiniComBase* callback = callbacks_[i];
      callbacks_[i] = nullptr;
      callback->Release();
    }
  }
}

void CBaseControl::SetCallback(int index, IMiniComBase* callback) {
  if (callback != nullptr) callback->AddRef();
  IMiniComBase* previous = callbacks_[index];
  callbacks_[index] = callback;
  if (previous != nullptr) previous->Release();
}

}  // namespace UI
}  // namespace Vesko
