/*
 * Binds a wrapper to a host edit control. Attaching queries the edit action and registers a fresh
 * text callback owned by this view. Its events land in OnTextChanged, OnKeyDown and OnEditEvent,
 * which run the handlers the owner set. Before a callback is dropped, on reattach or destruction,
 * its owner is set to null, so later host calls on it reach no view.
 */
#include "plugins/hotkey/ui/edit_view.h"

#include <utility>

#include "plugins/hotkey/ui/text_changed_callback.h"

namespace Vesko {
namespace UI {

namespace {

// No exception may leave a callback into the host.
template <class F>
void RunGuarded(F&& f) {
  try {
    f();
  } catch (...) {
  }
}

}  // namespace

CEditView::~CEditView() {
  if (callback_ != nullptr) {
    callback_->SetOwner(nullptr);
    callback_.reset();
  }
  // The handlers and then the base's callback references go with the members.
}

void CEditView::OnAttached() {
  editAction_ = QueryActionAs<Orvo::UI::IEditViewAction>();
  // Without an edit action the return keeps any earlier callback registered and still owned by
  // this view.
  if (editAction_ == nullptr) return;

  // The exchange puts the new callback in place first, so callback_ never holds the one being cut
  // loose.
  pravik::RefPtr<TextChangedCallbackImpl> previous =
      std::exchange(callback_, pravik::RefPtr<TextChangedCallbackImpl>(new TextChangedCallbackImpl()));
  if (previous != nullptr) {
    previous->SetOwner(nullptr);
    previous.reset();
  }
  callback_->SetOwner(this);
  editAction_->SetTextChangedCallback(callback_.get());
}

void CEditView::OnTextChanged(int) {
  if (textChangedHandler) RunGuarded([&] { textChangedHandler(); });
}

void CEditView::OnKeyDown(int keyValue, bool* handled) {
  if (keyDownHandler) RunGuarded([&] { keyDownHandler(keyValue, handled); });
}

void CEditView::OnEditEvent(int value) {
  if (editEventHandler) RunGuarded([&] { editEventHandler(value); });
}

std::wstring CEditView::GetText() const {
  if (control_ == nullptr) return std::wstring();
  const wchar_t* text = control_->GetText();
  return text == nullptr ? std::wstring() : std::wstring(text);
}

}  // namespace UI
}  // namespace Vesko
