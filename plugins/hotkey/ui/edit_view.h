// Wrapper of a host edit control. Attaching registers a text callback with the control's edit action;
// the owner (a key cell) sets the handlers that the callback's events run.
#pragma once

#include <functional>
#include <string>

#include "base/ref_ptr.h"
#include "plugins/hotkey/ui/base_control.h"
#include "plugins/hotkey/ui/text_changed_callback.h"

namespace Vesko {
namespace UI {

class CEditView : public CBaseControlT<CEditView> {
 public:
  using TextChangedHandler = std::function<void()>;
  using KeyDownHandler = std::function<void(int keyValue, bool* handled)>;
  using EditEventHandler = std::function<void(int value)>;

  CEditView() = default;
  // Detaches the callback first, so that host calls still made on it do nothing.
  ~CEditView() override;

  // Each runs its handler when set; an empty handler leaves everything (the handled flag too) as it was.
  virtual void OnTextChanged(int value);
  virtual void OnKeyDown(int keyValue, bool* handled);
  virtual void OnEditEvent(int value);

  // The control's text; empty without a control or for a null text.
  std::wstring GetText() const;

  Orvo::UI::IEditViewAction* GetEditAction() const { return editAction_; }
  TextChangedCallbackImpl* GetTextCallback() const { return callback_.get(); }

  // Binding step: queries "IEditViewAction" and, when there is one, registers a new text callback.
  void OnAttached();

  TextChangedHandler textChangedHandler;
  KeyDownHandler keyDownHandler;
  EditEventHandler editEventHandler;

 private:
  Orvo::UI::IEditViewAction* editAction_ = nullptr;
  pravik::RefPtr<TextChangedCallbackImpl> callback_;
};

}  // namespace UI
}  // namespace Vesko
