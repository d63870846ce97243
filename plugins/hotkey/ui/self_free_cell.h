// Base of the list cells: unlike the other wrappers it counts its control, so a cell keeps the row control
// it was built on alive for as long as the cell lives.
#pragma once

#include "plugins/hotkey/ui/base_control.h"

namespace Vesko {
namespace UI {

template <class T>
class CBaseControlSelfFreeCellT : public CBaseControlT<T> {
 public:
  ~CBaseControlSelfFreeCellT() override { ReleaseHeld(); }

  // Counts the new control, releases the one held before, then runs the cell's binding step.
  void Attach(Orvo::UI::INativeControl* control) override {
    if (control != nullptr) control->AddRef();
    ReleaseHeld();
    heldControl_ = control;
    this->control_ = control;
    static_cast<T*>(this)->OnAttached();
  }

 private:
  void ReleaseHeld() {
    Orvo::UI::INativeControl* held = heldControl_;
    heldControl_ = nullptr;
    if (held != nullptr) held->Release();
  }

  Orvo::UI::INativeControl* heldControl_ = nullptr;
};

}  // namespace UI
}  // namespace Vesko
