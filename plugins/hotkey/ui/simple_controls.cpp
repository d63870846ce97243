// Binding steps of the wrappers that only query and hold an action.
#include "plugins/hotkey/ui/control_panel.h"
#include "plugins/hotkey/ui/text_view.h"

namespace Vesko {
namespace UI {

void CControlPanel::OnAttached() { containerAction_ = QueryActionAs<Orvo::UI::IContainerAction>(); }

void CTextView::OnAttached() { textViewAction_ = QueryActionAs<Orvo::UI::ITextViewAction>(); }

}  // namespace UI
}  // namespace Vesko
