/*
 * Each host callback goes on to the owning CEditView; once the view clears the back-pointer, later
 * calls from the host are dropped instead of reaching the view that went away.
 */
#include "plugins/hotkey/ui/text_changed_callback.h"

#include "plugins/hotkey/ui/edit_view.h"

namespace Vesko {
namespace UI {

void TextChangedCallbackImpl::OnTextChanged(int value) {
  if (owner_ != nullptr) owner_->OnTextChanged(value);
}

void TextChangedCallbackImpl::OnKeyDown(int keyValue, bool* handled) {
  if (owner_ != nullptr) owner_->OnKeyDown(keyValue, handled);
}

void TextChangedCallbackImpl::OnEditEvent(int value) {
  if (owner_ != nullptr) owner_->OnEditEvent(value);
}

}  // namespace UI
}  // namespace Vesko
