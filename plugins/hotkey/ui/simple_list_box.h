// Wrapper of a host list box; the page adds and removes its rows through the list action.
#pragma once

#include "plugins/hotkey/ui/base_control.h"

namespace Vesko {
namespace UI {

class CSimpleListBoxWrapper : public CBaseControlT<CSimpleListBoxWrapper> {
 public:
  // Queries "ISimpleListBoxAction" and holds the result (null without a control or such an action).
  virtual void QueryListAction();

  Orvo::UI::ISimpleListBoxAction* GetListAction() const { return listAction_; }

  // Both do nothing without a list action.
  void AddListItem(Orvo::UI::INativeControl* row);
  void RemoveAllItems();

  // Binding step.
  void OnAttached() { QueryListAction(); }

 private:
  Orvo::UI::ISimpleListBoxAction* listAction_ = nullptr;
};

}  // namespace UI
}  // namespace Vesko
