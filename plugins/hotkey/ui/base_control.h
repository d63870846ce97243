// The base of the control wrappers. A wrapper is a plain member of its owner (form, page or cell): not
// counted, not copyable. It borrows its host control and keeps counted references to the callback objects
// it hands to that control.
#pragma once

#include "base/ref_ptr.h"
#include "plugins/common/mini_com.h"
#include "plugins/hotkey/ui/host_control_interfaces.h"

namespace Vesko {
namespace UI {

class CBaseControl {
 public:
  // Index of the callback reference that holds a button's click handler. The others are never set.
  static constexpr int kClickHandlerSlot = 1;
  static constexpr int kCallbackSlots = 10;

  CBaseControl() = default;
  CBaseControl(const CBaseControl&) = delete;
  CBaseControl& operator=(const CBaseControl&) = delete;
  // Releases the callback references from the last down to the first.
  virtual ~CBaseControl();

  // Borrowed; null until attached, or when a null control was attached.
  Orvo::UI::INativeControl* GetControl() const { return control_; }

 protected:
  // Takes a reference to the new callback (if any), then releases the one held in that place before.
  void SetCallback(int index, IMiniComBase* callback);
  IMiniComBase* GetCallback(int index) const { return callbacks_[index].get(); }
  // The control's action interface Action, or null without a control or such an action. Borrowed: valid
  // as long as the control.
  template <class Action>
  Action* QueryActionAs() const {
    return control_ == nullptr ? nullptr : static_cast<Action*>(control_->QueryAction(Action::kActionName));
  }

  pravik::RefPtr<IMiniComBase> callbacks_[kCallbackSlots];
  Orvo::UI::INativeControl* control_ = nullptr;
};

// Attach stores the control, then runs the concrete wrapper's binding step, OnAttached.
template <class T>
class CBaseControlT : public CBaseControl {
 public:
  virtual void Attach(Orvo::UI::INativeControl* control) {
    control_ = control;
    static_cast<T*>(this)->OnAttached();
  }

 protected:
  void OnAttached() {}
};

}  // namespace UI
}  // namespace Vesko
