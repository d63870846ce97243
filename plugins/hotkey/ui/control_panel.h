// Container wrappers. The panel only holds its container action; children are found through the control.
#pragma once

#include "plugins/hotkey/ui/base_control.h"

namespace Vesko {
namespace UI {

template <class T>
class CBaseContainerControlT : public CBaseControlT<T> {};

class CControlPanel : public CBaseContainerControlT<CControlPanel> {
 public:
  Orvo::UI::IContainerAction* GetContainerAction() const { return containerAction_; }

  // Binding step: queries "IContainerAction".
  void OnAttached();

 private:
  Orvo::UI::IContainerAction* containerAction_ = nullptr;
};

}  // namespace UI
}  // namespace Vesko
