/*
 * Turns the host form's listener events into the wrapper's operations, and forwards those
 * operations to the counted host form. The constructor registers a listener bound to the wrapper.
 * When the window is destroyed, the listener is removed and the form released before the wrapper
 * ends. Forwarding operations check the form first, since ReleaseForm may have cleared it.
 */
#include "plugins/hotkey/ui/xml_form.h"

#include "plugins/hotkey/host_access.h"
#include "plugins/hotkey/ui/dummy_window_listener.h"

namespace Vesko {
namespace UI {

namespace {

constexpr int32_t kVirtualKeyEscape = 27;

}  // namespace

CXmlForm::CXmlForm(Orvo::UI::INativeForm* form) : form_(form) {
  // Without a form no listener is made, so the destructor and DetachFromForm find nothing to
  // remove.
  if (form_ == nullptr) return;
  form_->SetOwner(this);
  listener_.reset(new CDummyNativeWindowListener(this));
  form_->AddWindowListener(listener_.get());
}

CXmlForm::~CXmlForm() {
  listener_.reset();
  ReleaseForm();
}

int CXmlForm::FormSlot1(int) { return 0; }

void CXmlForm::Init() { OnInit(); }

void CXmlForm::DetachFromForm() {
  if (form_ != nullptr && listener_ != nullptr) form_->RemoveWindowListener(listener_.get());
  ReleaseForm();
}

void CXmlForm::OnWindowDestroyed() {
  DetachFromForm();
  // Flag 1 frees the memory as well, so this must stay the last step of the call.
  DestroySelf(1);
}

void CXmlForm::FormSlot4(int) {}
void CXmlForm::FormSlot5(int) {}

void CXmlForm::OnWindowKeyDown(const Orvo::UI::NativeKeyEvent& event, int) {
  if (!closeOnEsc_ || event.virtualKey != kVirtualKeyEscape) return;
  if (event.shift || event.ctrl || event.alt) return;
  Orvo::UI::IUIRoot* root = HostUIRoot();
  // Without a UI root the main form is null, so any live form differs from it and Esc closes that
  // form.
  Orvo::UI::INativeForm* mainForm = root == nullptr ? nullptr : root->GetMainForm();
  if (form_.get() != mainForm) CloseForm();
}

void CXmlForm::FormSlot7() {}
void CXmlForm::FormSlot8() {}
void CXmlForm::FormSlot9() {}
void CXmlForm::FormSlot10() {}
void CXmlForm::FormSlot11() { FormSlot17(0); }
void CXmlForm::FormSlot12() { FormSlot18(0); }

void CXmlForm::CloseForm() {
  if (form_ != nullptr) form_->CloseWindow(1);
}

void CXmlForm::FormSlot14(int value) {
  if (form_ != nullptr) form_->FormSlot9(value);
}

void CXmlForm::FormSlot15() {
  if (form_ == nullptr) return;
  if (form_->FormSlot34() == 0) {
    form_->FormSlot33(1);
  } else {
    FormSlot12();
  }
  // The call above may have released the form.
  if (form_ != nullptr) form_->FormSlot46();
}

void CXmlForm::FormSlot16() {
  if (form_ != nullptr) form_->FormSlot46();
}

void CXmlForm::FormSlot17(int) {
  if (form_ != nullptr) form_->FormSlot7();
}

void CXmlForm::FormSlot18(int) {
  if (form_ != nullptr) form_->FormSlot8();
}

void CXmlForm::ReleaseForm() { form_.reset(); }

void CXmlForm::FormSlot20(int) {}
void CXmlForm::OnInit() {}
void CXmlForm::FormSlot22() {}

}  // namespace UI
}  // namespace Vesko
