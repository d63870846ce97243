/*
 * Forwards each host window event the listener implements to its owning form wrapper, mapping
 * listener slots to form operations numbered differently: slot 9 goes to FormSlot7, slot 16 to
 * FormSlot5. Every call dereferences owner_ without a check, so the form must remove the listener
 * before it goes away.
 */
#include "plugins/hotkey/ui/dummy_window_listener.h"

#include "plugins/hotkey/ui/xml_form.h"

namespace Vesko {
namespace UI {

void CDummyNativeWindowListener::OnListenerSlot9() { owner_->FormSlot7(); }
void CDummyNativeWindowListener::OnListenerSlot10() { owner_->FormSlot9(); }
void CDummyNativeWindowListener::OnListenerSlot11(int value) { owner_->FormSlot4(value); }
void CDummyNativeWindowListener::OnListenerSlot12() { owner_->FormSlot8(); }
void CDummyNativeWindowListener::OnWindowDestroyed() { owner_->OnWindowDestroyed(); }
void CDummyNativeWindowListener::OnListenerSlot15() { owner_->FormSlot10(); }
void CDummyNativeWindowListener::OnListenerSlot16(int value) { owner_->FormSlot5(value); }

void CDummyNativeWindowListener::OnWindowKeyDown(const Orvo::UI::NativeKeyEvent& event, int value) {
  owner_->OnWindowKeyDown(event, value);
}

}  // namespace UI
}  // namespace Vesko
