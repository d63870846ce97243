// The text callback handed to a host edit control. It forwards to its CEditView through a plain
// back-pointer, which the view clears when it goes away: the host may keep and call the callback longer.
#pragma once

#include "plugins/common/mini_com.h"
#include "plugins/hotkey/ui/host_control_interfaces.h"

namespace Vesko {
namespace UI {

class CEditView;

class TextChangedCallbackImpl final
    : public CBaseMiniComImplT<TextChangedCallbackImpl, Orvo::UI::ITextChangedCallback> {
 public:
  TextChangedCallbackImpl() = default;

  void SetOwner(CEditView* owner) { owner_ = owner; }
  CEditView* GetOwner() const { return owner_; }

  // Each forwards to the owner when there is one, and does nothing otherwise.
  void OnTextChanged(int value) override;
  void OnKeyDown(int keyValue, bool* handled) override;
  void OnEditEvent(int value) override;

 private:
  friend class pravik::CDestroySelfT<TextChangedCallbackImpl, Orvo::UI::ITextChangedCallback>;
  ~TextChangedCallbackImpl() = default;

  CEditView* owner_ = nullptr;
};

}  // namespace UI
}  // namespace Vesko
