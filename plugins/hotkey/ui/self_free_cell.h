// Base of the list cells: unlike the other wrappers it counts its control, so a cell keeps the row control
// it was built on alive for as long as the cell lives.
#pragma once

#include "base/ref_ptr.h"
#include "plugins/hotkey/ui/base_control.h"

namespace Vesko {
namespace UI {

template <class T>
class CBaseControlSelfFreeCellT : public CBaseControlT<T> {
 public:
  // Counts the new control, releases the one held before, then runs the cell's binding step.
  void Attach(Orvo::UI::INativeControl* control) override {
    heldControl_.reset(control);
    this->control_ = control;
    static_cast<T*>(this)->OnAttached();
  }

 private:
  // Released when the cell goes, before the base releases its callback references.
  pravik::RefPtr<Orvo::UI::INativeControl> heldControl_;
};

}  // namespace UI
}  // namespace Vesko
