// Binding steps of the wrappers that only query and hold an action.
#include "plugins/hotkey/ui/control_panel.h"
#include "plugins/hotkey/ui/text_view.h"

namespace Vesko {
namespace UI {

void CControlPanel::OnAttached() {
  containerAction_ =
      control_ == nullptr
          ? nullptr
          : static_cast<Orvo::UI::IContainerAction*>(control_->QueryAction("IContainerAction"));
}

void CTextView::OnAttached() {
  textViewAction_ = control_ == nullptr
                        ? nullptr
                        : static_cast<Orvo::UI::ITextViewAction*>(control_->QueryAction("ITextViewAction"));
}

}  // namespace UI
}  // namespace Vesko
