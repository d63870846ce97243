/*
 * Holds the list box's action from the binding step and forwards row operations to it; each call
 * is skipped while no action was found.
 */
#include "plugins/hotkey/ui/simple_list_box.h"

namespace Vesko {
namespace UI {

void CSimpleListBoxWrapper::QueryListAction() {
  listAction_ = QueryActionAs<Orvo::UI::ISimpleListBoxAction>();
}

void CSimpleListBoxWrapper::AddListItem(Orvo::UI::INativeControl* row) {
  if (listAction_ != nullptr) listAction_->AddListItem(row);
}

void CSimpleListBoxWrapper::RemoveAllItems() {
  if (listAction_ != nullptr) listAction_->RemoveAllItems();
}

}  // namespace UI
}  // namespace Vesko
